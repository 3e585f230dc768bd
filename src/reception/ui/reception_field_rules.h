#pragma once

#include <QList>
#include <functional>

class ReceptionHeaderPanel;
class ReceptionLinePanel;

// The reception form's field rules, in one place: the step that runs when a field is left, the
// pick list PageDown or Insert opens in it, the field each arrow key reaches from it (as the
// fields sit on the screen) and the Tab order. Fields are named by their objectName; the form
// registers the rules with its keyboard base.
class ReceptionFieldRules {
public:
    struct Step {
        const char* field;
        std::function<void()> run;
    };
    struct Arrows {
        const char* field;
        const char* left;
        const char* up;
        const char* right;
        const char* down;  // "": the key keeps its meaning
    };
    // The steps that belong to the form itself, not to one panel.
    struct FormSteps {
        std::function<void()> groupLeft;
        std::function<void()> fileLeft;
        std::function<void()> prescriptionLeft;
        std::function<void()> searchFamily;
    };

    ReceptionFieldRules(ReceptionHeaderPanel& header, ReceptionLinePanel& line, const FormSteps& form);

    const QList<Step>& exits() const { return exits_; }
    const QList<Step>& picks() const { return picks_; }
    static const QList<Arrows>& arrows();
    static const QList<const char*>& tabOrder();

private:
    QList<Step> exits_;
    QList<Step> picks_;
};
