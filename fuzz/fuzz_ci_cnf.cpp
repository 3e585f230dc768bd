// The connection file: read from disk as the program reads it, then parsed. A file is either a
// configuration or a refusal with its reason, never a crash.
#include "shell/connection_config.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz-ci-%1.cnf").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    auto loaded = ConnectionConfig::load(path);
    if (!loaded && loaded.message().isEmpty())
        abort();  // a refusal always says why
    // The text as it stands, too: the parser on its own.
    (void)ConnectionConfig::parse(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)),
                                  QStringLiteral("/nonexistent"));
    return 0;
}
