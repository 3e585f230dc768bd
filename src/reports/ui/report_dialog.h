#pragma once

#include "reports/code_names.h"
#include "reports/report_kit.h"
#include "shell/ui/keyboard_dialog.h"

#include <functional>
#include <optional>
#include <vector>

class MaskEdit;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QVBoxLayout;
class Session;

// A check list of codes and names: the names in the visible list, the codes at the same places
// in a hidden one, a select-all box, and optionally a box that narrows the list by name.
class ChoiceList : public QObject {
    Q_OBJECT
public:
    // Names: the visible list, the hidden code list, the select-all box.
    ChoiceList(QWidget* form, const char* listName, const char* codeListName, const char* allName);
    QListWidget* list() const { return list_; }
    QCheckBox* all() const { return all_; }

    // Replaces the items, all unchecked, and clears the select-all box.
    void setItems(const std::vector<std::pair<qint64, QString>>& items);
    // The codes of the checked items, in list order.
    QList<qint64> checkedCodes() const;
    // Checks the items of these codes (a test or a remembered choice).
    void check(const QList<qint64>& codes);

private:
    QListWidget* list_;
    QListWidget* codes_;
    QCheckBox* all_;
};

// The range dialog every management report is asked through: a period checked as its dates are
// left, the date it is read on, code boxes for the people it may be narrowed to, check lists,
// and the commands "نمايش گزارش" (button, tool bar, right-click menu) and "خروج (F10)". The report
// itself is the subclass's run(); the right of the menu command is checked before it.
class ReportDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // The period and the basis chosen (Admission when the dialog offers no choice).
    reports::Period period() const;

protected:
    ReportDialog(Session& session, const char* objectName, const QString& caption, const char* menuItem,
                 QWidget* parent);

    // The dates MEdit1 and MEdit2, each checked as it is left ("تاريخ وارد شده نادرست مي باشد").
    int addPeriodRow(QGridLayout* grid, int row, const QString& fromLabel = QStringLiteral("از تاريخ:"),
                     const QString& toLabel = QStringLiteral("لغايت تاريخ:"));
    // The date the period is read on: a group "بر اساس :" of radio buttons RadioButton1, 2, ...
    // in the order given, the first checked.
    int addBasisRow(QGridLayout* grid, int row, const std::vector<std::pair<reports::Basis, QString>>& choices);

    // A code box (digits only) with the name beside it: leaving it with a code looks the name
    // up, a refusal shows in the error strip and the focus comes back; an empty box clears the
    // name; PageDown or Insert picks from the people's active ones.
    struct CodeField {
        QLabel* label = nullptr;
        QLineEdit* code = nullptr;
        QLineEdit* name = nullptr;
    };
    CodeField addCodeField(QGridLayout* grid, int row, const QString& label, const char* codeName,
                           const char* nameName, reports::People people,
                           reports::Inactive inactive = reports::Inactive::Refused);
    // Which people a code field looks up (a dialog of two modalities switches them).
    void setPeople(const CodeField& field, reports::People people, reports::Inactive inactive);
    // The code chosen in a field: both the code and its name shown.
    static std::optional<qint64> chosen(const CodeField& field);

    // A check list of `listName` under `label` in the grid's row, with its select-all box.
    ChoiceList* addChoiceList(QGridLayout* grid, int row, const QString& label, const char* listName,
                              const char* codeListName, const char* allName);

    // The command buttons and the tool bar under the grid; call once the grid is laid out. The
    // report's command runs run() once the right is checked; the other closes the dialog.
    struct Commands {
        const char* run = "btnShow";
        QString runText = QStringLiteral("نمايش گزارش");
        QString exitText = QStringLiteral("خروج (F10)");
        QString exitButtonText = {};  // empty: the exit text
    };
    void finish(QGridLayout* grid, const Commands& commands);
    void finish(QGridLayout* grid);  // "نمايش گزارش" and "خروج (F10)"

    // Builds the report, after the right is checked. A subclass checks its fields (checkPeriod),
    // runs the report and shows it (preview).
    virtual void run() = 0;
    // The period's dates are whole and valid; otherwise the refusal is shown (in the error strip
    // or a plain message box) with the focus on the date.
    bool periodChecked(bool plainMessage = false);
    // Shows a failed command: a refusal at its field, a database failure in the error box.
    void showStatus(const Status& status, bool plainMessage = false);
    // Previews the pages of a run.
    void preview(const reports::Run& run);

    Session& session_;
    MaskEdit* from_ = nullptr;
    MaskEdit* to_ = nullptr;

private:
    void runChecked();
    bool dateLeft(MaskEdit* box);
    void codeLeft(const CodeField& field);

    const char* menuItem_;
    std::vector<std::pair<QRadioButton*, reports::Basis>> basis_;
    struct Lookup {
        reports::People people;
        reports::Inactive inactive;
    };
    QHash<QLineEdit*, Lookup> lookups_;
};
