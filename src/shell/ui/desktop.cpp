#include "shell/ui/desktop.h"

#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>
#include <memory>

namespace {

// The first installed family that shapes Persian well; the same glyphs on screen and on paper.
QString persianFamily()
{
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Nazli", "Noto Naskh Arabic", "Noto Sans Arabic", "DejaVu Sans"})
        if (families.contains(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    return {};
}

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

int runDesktop(QApplication& app, const QStringList& args)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setApplicationName(QStringLiteral("radiology"));
    const QString family = persianFamily();
    if (!family.isEmpty()) {
        QFont f(family);
        f.setPointSize(11);
        QApplication::setFont(f);
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("Tmenue"));
    window.setWindowTitle(QStringLiteral("سيستم پذيرش و جوابدهي راديولوژي و سونوگرافي"));
    window.resize(900, 600);
    auto* state = new QLabel(&window);
    state->setObjectName(QStringLiteral("connectionState"));
    window.statusBar()->addPermanentWidget(state);
    window.show();

    std::unique_ptr<Database> db;
    std::unique_ptr<Session> session;
    // Connect once the window is up, so a failure is reported over it and the program goes on.
    QTimer::singleShot(0, &window, [&] {
        auto config = ConnectionConfig::load(configPathFrom(args));
        Result<std::unique_ptr<Database>> opened =
            config ? Database::open(*config) : Result<std::unique_ptr<Database>>(config.status());
        if (!opened) {
            state->setText(QStringLiteral("بدون اتصال به بانک اطلاعاتي"));
            showSystemError(&window, opened.message());
            return;
        }
        db = std::move(*opened);
        session = std::make_unique<Session>(*db);
        auto today = session->ServerDate();
        state->setText(today ? QStringLiteral("تاريخ: ") + *today : today.message());
    });
    return app.exec();
}
