#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// Watches for modal windows while a test drives a screen. Each modal that opens is handed to the
// handler, which may fill and close it; without a handler the watch records what the modal says
// and closes it, so a test reads what the user was told, in order.
//
// What a modal says: a message strip's message, a message box's text, the problem list's caption
// and lines ("caption|line\nline"), the message form's caption and message ("caption|message");
// any other window is recorded by its objectName.
class ModalWatch {
public:
    struct Message {
        QString kind;  // the window's class: Terrore, Tok, QMessageBox, Tpar_kol, ...
        QString text;
    };

    using Handler = std::function<void(QWidget*)>;
    explicit ModalWatch(Handler handler = {});
    ~ModalWatch();
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    const std::vector<Message>& messages() const;
    QStringList texts() const;
    void clear();

    struct State;

private:
    std::shared_ptr<State> state_;
};
