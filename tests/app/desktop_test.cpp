#include "app/desktop.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

bool isPersian(const QString& text)
{
    for (QChar c : text)
        if (c.script() == QChar::Script_Arabic)
            return true;
    return false;
}

// Qt's standard dialogs and buttons speak Persian once the program has set itself up.
TEST(DesktopStart, QtsOwnDialogsArePersian)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QFont font = QApplication::font();
    const QString name = QApplication::applicationName();
    {
        QDialogButtonBox before(QDialogButtonBox::Ok);
        ASSERT_EQ(before.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    }

    setUpPersianApplication(*app);
    setUpPersianApplication(*app);  // a second set-up installs nothing more

    const auto translators = app->findChildren<QTranslator*>(QStringLiteral("qtbase_fa"), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(translators.size(), 1);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        const QString text = box.button(which)->text();
        EXPECT_TRUE(isPersian(text)) << text.toStdString();
    }
    EXPECT_TRUE(isPersian(QCoreApplication::translate("QPrintDialog", "Print"))) << "print dialog";

    // Leave the application as the other tests expect it.
    QCoreApplication::removeTranslator(translators.first());
    delete translators.first();
    QApplication::setFont(font);
    QApplication::setApplicationName(name);
}

}  // namespace
