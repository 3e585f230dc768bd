/*
 * Sets the application up right-to-left with a Persian-capable font and shows the start window.
 * One event-loop turn later it loads the connection file, opens the database and a Session on it,
 * and reads the server's date. A failure at any step sets the status label and shows the reason in
 * the error box, and the window stays open.
 */
#include "shell/ui/desktop.h"

#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

// The first installed family that shapes Persian well.
QString persianFamily()
{
    const QStringList families = QFontDatabase::families();
    // The list order is the preference, so the first installed family wins; if none is installed
    // the name is empty and the application font is left as it is.
    for (const char* name : {"Nazli", "Noto Naskh Arabic", "Noto Sans Arabic", "DejaVu Sans"})
        if (families.contains(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    return {};
}

QString configPathFrom(const QStringList& args)
{
    // The first "--config" found wins, in either form; a "--config" that is the last argument has
    // no value and is passed over.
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
    const QString family = persianFamily();
    if (!family.isEmpty()) {
        QFont f(family);
        f.setPointSize(11);
        QApplication::setFont(f);
    }
}

StartWindow::StartWindow(QWidget* parent) : QMainWindow(parent), state_(new QLabel(this))
{
    setObjectName(QStringLiteral("Tmenue"));
    setWindowTitle(QStringLiteral("سيستم پذيرش و جوابدهي راديولوژي و سونوگرافي"));
    resize(900, 600);
    state_->setObjectName(QStringLiteral("connectionState"));
    statusBar()->addPermanentWidget(state_);
}

StartWindow::~StartWindow()
{
    // session_ goes first, while the Database it was built on still exists.
    session_.reset();
    db_.reset();
}

bool StartWindow::connectDatabase(const QString& configPath)
{
    // Any earlier connection is dropped before trying, so a failure while loading or opening
    // leaves no database open.
    session_.reset();
    db_.reset();
    auto config = ConnectionConfig::load(configPath);
    // A configuration failure is carried as the open's own failure, so both are reported through
    // one path.
    Result<std::unique_ptr<Database>> opened =
        config ? Database::open(*config) : Result<std::unique_ptr<Database>>(config.status());
    if (!opened) {
        state_->setText(QStringLiteral("بدون اتصال به بانک اطلاعاتي"));
        showSystemError(this, opened.message());
        return false;
    }
    db_ = std::move(*opened);
    session_ = std::make_unique<Session>(*db_);
    auto today = session_->ServerDate();
    if (!today) {
        state_->setText(QStringLiteral("بدون اتصال به بانک اطلاعاتي"));
        showSystemError(this, today.message());
        return false;
    }
    session_->Today = *today;
    state_->setText(QStringLiteral("تاريخ: ") + *today);
    return true;
}

int runDesktop(QApplication& app, const QStringList& args)
{
    setUpPersianApplication(app);
    StartWindow window;
    window.show();
    // Connect once the window is up, so a failure is reported over it and the program goes on.
    const QString configPath = configPathFrom(args);
    // configPath is copied into the lambda; window is captured by reference and lives until exec()
    // returns.
    QTimer::singleShot(0, &window, [&window, configPath] { window.connectDatabase(configPath); });
    return app.exec();
}
