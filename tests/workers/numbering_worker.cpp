// Draws numbers the way a desk saving admissions does, for the test that runs two of these at
// once against one database. Prints one line per save: "<serial> <sonography radif>".
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/numbering.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Exactly two arguments are taken, the config path and the count; a usage error exits with 2,
    // while a failed load, open or save exits with 1.
    if (argc != 3) {
        err << "usage: numbering_worker CI_CNF COUNT\n";
        return 2;
    }
    auto config = ConnectionConfig::load(QString::fromLocal8Bit(argv[1]));
    if (!config) {
        err << config.message() << "\n";
        return 1;
    }
    auto db = Database::open(*config);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    // A count that is not a number reads as 0, so nothing is drawn and the run ends with 0.
    const int count = QString::fromLatin1(argv[2]).toInt();
    for (int i = 0; i < count; ++i) {
        qint64 serial = 0;
        qint64 sono = 0;
        // The serial is drawn and inserted before the sonography radif is computed, all in one
        // transaction; the first failing step returns its status and the steps after it are
        // skipped.
        Status s = (*db)->transaction([&](Database& d) {
            auto a = Numbering::AllocateSerial(d);
            if (!a)
                return a.status();
            serial = *a;
            // The rid is just the loop index.
            auto w = d.exec("INSERT INTO eventsradio (rid, radif, tservice) VALUES (?, ?, 1)", {i, serial});
            if (!w)
                return w.status();
            auto n = Numbering::ComputeNextSonoRadif(d);
            if (!n)
                return n.status();
            sono = *n;
            auto v = d.exec("INSERT INTO eventssono (rid, radif, tservice) VALUES (?, ?, 2)", {i, sono});
            return v ? Status::success() : v.status();
        });
        if (!s) {
            err << s.message() << "\n";
            return 1;
        }
        // Printed only once the transaction has returned success.
        out << serial << ' ' << sono << '\n';
    }
    return 0;
}
