#include "app/desktop.h"

#include "app/login_form.h"
#include "shell/ui/dialog_look.h"

#include <QApplication>
#include <QTimer>

namespace {

QString configPathFrom(const QStringList& args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--config") && i + 1 < args.size())
            return args.at(i + 1);
        if (args.at(i).startsWith(QLatin1String("--config=")))
            return args.at(i).mid(9);
    }
    return QStringLiteral("ci.cnf");
}

}  // namespace

void setUpPersianApplication(QApplication&)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setApplicationName(QStringLiteral("radiology"));
    QApplication::setFont(dialog_look::persianFont(11));
}

int runDesktop(QApplication& app, const QStringList& args)
{
    setUpPersianApplication(app);
    // The log-in form hides while the main menu is up, so the program ends only when the
    // log-in form is closed or the exit command is chosen.
    QApplication::setQuitOnLastWindowClosed(false);
    Tdemo login;
    QObject::connect(&login, &Tdemo::exitRequested, &app, &QApplication::quit);
    login.show();
    // Connect once the form is up, so a failure is reported over it and the program goes on.
    const QString configPath = configPathFrom(args);
    QTimer::singleShot(0, &login, [&login, configPath] { login.connectDatabase(configPath); });
    return app.exec();
}
