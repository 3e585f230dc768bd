#pragma once

#include <QDialog>
#include <QHash>
#include <functional>

class QKeyEvent;

// The base of every form worked from the keyboard. It keeps the key rules all forms share, so a
// form only says what is its own:
//
//   Enter moves on like Tab; a focused button takes it and is pressed. A form whose Enter only
//   presses buttons says so with setEnterMovesOn(false) (then a default button, if the form has
//   one, takes Enter from any field, as in any dialog).
//   F10 and Esc close the form through closeByKey (reject, unless the form closes otherwise).
//   A field's exit step (onLeave) runs when the user leaves the field for another control of the
//   form, not when a message or a menu takes the focus for a while, and not while the program
//   moves the focus itself: an exit step already running, or code holding an ExitsSuppressed.
//   Arrow keys jump between fields as they sit on the screen (setArrows); a chain of boxes walks
//   with Enter and Down forward and Up back (setFlow).
//   PageDown (and Insert, where the field takes it) opens a field's pick list (onPick).
//
// A form that watches more events of its own overrides eventFilter and ends with
// `return KeyboardDialog::eventFilter(watched, event);`; one with keys of its own (F2 saves, ...)
// overrides keyPressEvent the same way. The registering calls install the event filter on the
// field themselves.
class KeyboardDialog : public QDialog {
    Q_OBJECT
public:
    explicit KeyboardDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~KeyboardDialog() override;

protected:
    enum class PickKeys { PageDown, PageDownOrInsert };
    // The fields the four arrow keys reach from one field; none: the key keeps its meaning there.
    struct Arrows {
        QWidget* left = nullptr;
        QWidget* up = nullptr;
        QWidget* right = nullptr;
        QWidget* down = nullptr;
    };

    // The step that runs when the user leaves `field` for another control of the form.
    void onLeave(QWidget* field, std::function<void()> step);
    // The list PageDown (and Insert, as `keys` say) opens in `field`; keys with Ctrl, Alt or Shift
    // keep their meaning.
    void onPick(QWidget* field, std::function<void()> pick, PickKeys keys = PickKeys::PageDownOrInsert);
    // Plain arrow keys in `field` go to the fields given (through moveFocusTo).
    void setArrows(QWidget* field, const Arrows& to);
    // Enter and Down in `box` go to `forward`, Up to `back`, as Tab and Shift+Tab would; a missing
    // one leaves the focus where it is and the key does nothing else.
    void setFlow(QWidget* box, QWidget* forward, QWidget* back);
    void setEnterMovesOn(bool movesOn) { enterMovesOn_ = movesOn; }

    // Puts the focus on `target` as the program's own move. A field hidden or disabled just now
    // passes it on along the tab order.
    void moveFocusTo(QWidget* target);

    // F10 or Esc (key) was pressed and no command of the form took it. Closes with reject().
    virtual void closeByKey(int key);

    // While one lives, the focus the program moves leaves no field in the user's name: no exit
    // step runs. Exit steps themselves run under one.
    class ExitsSuppressed {
    public:
        explicit ExitsSuppressed(KeyboardDialog* form) : form_(form) { ++form_->exitsSuppressed_; }
        ~ExitsSuppressed() { --form_->exitsSuppressed_; }
        ExitsSuppressed(const ExitsSuppressed&) = delete;
        ExitsSuppressed& operator=(const ExitsSuppressed&) = delete;

    private:
        KeyboardDialog* form_;
    };
    bool exitsSuppressed() const { return exitsSuppressed_ > 0; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Pick {
        std::function<void()> run;
        PickKeys keys;
    };
    struct Flow {
        QWidget* forward;
        QWidget* back;
    };
    bool fieldKey(QObject* watched, QKeyEvent* event);

    QHash<QObject*, std::function<void()>> exits_;
    QHash<QObject*, Pick> picks_;
    QHash<QObject*, Arrows> arrows_;
    QHash<QObject*, Flow> flows_;
    int exitsSuppressed_ = 0;
    bool enterMovesOn_ = true;
};
