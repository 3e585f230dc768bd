#include "shell/ui/dialogs.h"

#include "support/form_driver.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QChar kLri(0x2066);
const QChar kPdi(0x2069);

// What the dialog shows of its message, bidi marks included.
QString shownText(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w))
        return box->text();
    if (auto* memo = w->findChild<QTextEdit*>("Memo1"))
        return memo->toPlainText();
    if (auto* panel = w->findChild<QLabel*>("Panel1"))
        return panel->text();
    return QString();
}

// Saves a picture of the dialog when RADIOLOGY_SCREENSHOT_DIR names a folder.
void picture(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("RADIOLOGY_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        w->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A form with a tab-like page of no title of its own, as the answers tab is hosted.
struct HostForm {
    QDialog form;
    QWidget* page;
    HostForm()
    {
        form.setWindowTitle(QStringLiteral("پذيرش و جوابدهي"));
        form.setLayoutDirection(Qt::RightToLeft);
        page = new QWidget(&form);
        auto* layout = new QVBoxLayout(&form);
        layout->addWidget(page);
        form.resize(500, 300);
    }
};

// Every message kind, opened over a form: the path in it reads as one left-to-right piece, and
// the message stays the active window above its form.
TEST(DialogPlacement, MessagesIsolateTheirPathsAndComeUpAboveTheirForm)
{
    const QString path = QStringLiteral("/home/clerk/Documents/tamin.txt");
    const QString message = QStringLiteral("ديسکت بيمه تهيه گرديد") + path + QStringLiteral("در مسير ");
    const std::pair<const char*, std::function<void(QWidget*)>> kinds[] = {
        {"Tok", [&](QWidget* p) { Tok::showConfirmation(p, message); }},
        {"Terrore", [&](QWidget* p) { Terrore::showError(p, message); }},
        {"plainMessage", [&](QWidget* p) { showPlainMessage(p, message); }},
        {"systemError", [&](QWidget* p) { showSystemError(p, message); }},
        {"Tmsg", [&](QWidget* p) { ShowMsgDialog(p, message, QStringLiteral("پيام"), true); }},
    };
    for (const auto& [name, show] : kinds) {
        SCOPED_TRACE(name);
        HostForm host;
        form_driver::showActive(&host.form);
        QString shown;
        bool activeAbove = false;
        QWidget* shownParent = nullptr;
        ModalWatch watch([&](QWidget* w) {
            shown = shownText(w);
            // The form takes the activation back while the message is up, as a deferred focus
            // move of its own would: the message comes back on top.
            host.form.activateWindow();
            activeAbove = form_driver::waitFor([&] { return QApplication::activeWindow() == w; }) &&
                          !host.form.isActiveWindow();
            shownParent = w->parentWidget();
            picture(w, QStringLiteral("message-") + QLatin1String(name));
            static_cast<QDialog*>(w)->done(QDialog::Accepted);
        });
        show(host.page);
        EXPECT_TRUE(shown.contains(kLri + path + kPdi)) << shown.toStdString();
        EXPECT_TRUE(activeAbove);
        EXPECT_NE(shownParent, nullptr);
    }
}

// The plain message of a page without a title takes its window's, and its button is Persian and
// wide enough for its caption.
TEST(DialogPlacement, APlainMessageOfAHostedPageCarriesItsWindowsTitle)
{
    HostForm host;
    form_driver::showActive(&host.form);
    QString title, button;
    int room = 0, needed = 1;
    ModalWatch watch([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        button = ok->text();
        room = ok->width();
        needed = ok->fontMetrics().horizontalAdvance(ok->text());
        box->done(QDialog::Accepted);
    });
    showPlainMessage(host.page, QStringLiteral("اين كد موجود نمي باشد"));
    EXPECT_EQ(title, host.form.windowTitle());
    EXPECT_EQ(button, QStringLiteral("تاييد"));
    EXPECT_GT(room, needed + 16);
}

}  // namespace
