#include "app/desktop.h"
#include "cli/command_line.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

namespace {

// Headless commands keep standard error for their own one-line reasons: the offscreen platform's
// note that a cron job has no runtime folder is not one of them.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    if (isCommandLine(args)) {
        // Commands write PDFs, which need fonts and so a GUI application, but never a display:
        // a scheduled job runs where there is none.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietPlatformNotes);
        QGuiApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        const int code = runCommandLine(args, out, err);
        out.flush();
        err.flush();
        return code;
    }

    QApplication app(argc, argv);
    return runDesktop(app, args);
}
