#include "app/desktop.h"

#include "app/login_form.h"
#include "shell/ui/dialog_look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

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

bool installQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    const QString name = QStringLiteral("qtbase_fa");
    if (!app)
        return false;
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void setUpPersianApplication(QApplication&)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setApplicationName(QStringLiteral("radiology"));
    QApplication::setFont(dialog_look::persianFont(11));
    installQtTranslations();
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
    // The start-up benchmark times the program from its start to this point: once the window
    // is shown it says so on standard output and ends.
    if (qEnvironmentVariable("RADIOLOGY_QUIT_AT_LOGIN") == QLatin1String("1")) {
        QTimer::singleShot(0, &app, [] {
            std::fputs("login_window: shown\n", stdout);
            std::fflush(stdout);
            QApplication::quit();
        });
        return app.exec();
    }
    // Connect once the form is up, so a failure is reported over it and the program goes on.
    const QString configPath = configPathFrom(args);
    QTimer::singleShot(0, &login, [&login, configPath] { login.connectDatabase(configPath); });
    return app.exec();
}
