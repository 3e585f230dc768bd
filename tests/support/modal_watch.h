#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

// Watches for modal windows while a test drives a screen: each modal that opens is handed to
// the handler (which may fill and close it), or, without a handler, its text is recorded and
// it is closed. The texts seen are kept in order (a message strip's or box's text, otherwise
// the window's objectName).
class ModalWatch {
public:
    using Handler = std::function<void(QWidget*)>;
    explicit ModalWatch(Handler handler = {});
    ~ModalWatch();

    const QStringList& seen() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};
