#include "cli/commands.h"

#include "basedata/settings_store.h"
#include "shell/session.h"
#include "worklist/worklist_server.h"
#include "worklist/worklist_store.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> stopSignal{0};

void requestStop(int signal)
{
    stopSignal.store(signal);
    stopRequested.store(true);
}

// SIGTERM (systemd's stop) and SIGINT (Ctrl+C) end the service: the associations still open are
// cut off and logged; a device that drops the connection must not end it by SIGPIPE.
void installSignals()
{
    struct sigaction stop {};
    stop.sa_handler = requestStop;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;  // no restart: the wait for the next device wakes up at once
    sigaction(SIGTERM, &stop, nullptr);
    sigaction(SIGINT, &stop, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

const char kUsage[] =
    "usage: radiology worklist [--port N] [--aetitle TITLE] [--days D] [--bind ADDR] [--latin]\n";

struct Options {
    std::optional<int> port;
    QString aeTitle;
    QString bind;
    int days = 1;
    bool latin = false;
    std::optional<int> associationSeconds;
};

Result<Options> readOptions(const QStringList& args)
{
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--latin")) {
            o.latin = true;
            continue;
        }
        // --association-seconds is left out of the usage: the 30 seconds an association may last
        // suit every device; the tests shorten them.
        const bool known = a == QLatin1String("--port") || a == QLatin1String("--aetitle")
                           || a == QLatin1String("--days") || a == QLatin1String("--bind")
                           || a == QLatin1String("--association-seconds");
        if (!known)
            return Status::failure(QStringLiteral("unknown option: %1").arg(a));
        if (i + 1 >= args.size())
            return Status::failure(QStringLiteral("missing value after %1").arg(a));
        const QString v = args.at(++i);
        if (a == QLatin1String("--port")) {
            const auto n = wholeNumber(v);
            if (!n || *n > 65535)
                return Status::failure(QStringLiteral("--port must be a number from 0 to 65535 (0: any free port): %1").arg(v));
            o.port = int(*n);
        } else if (a == QLatin1String("--days")) {
            const auto n = wholeNumber(v);
            if (!n || *n < 1 || *n > 366)
                return Status::failure(QStringLiteral("--days must be a number from 1 to 366: %1").arg(v));
            o.days = int(*n);
        } else if (a == QLatin1String("--association-seconds")) {
            const auto n = wholeNumber(v);
            if (!n || *n < 1 || *n > 3600)
                return Status::failure(QStringLiteral("--association-seconds must be a number from 1 to 3600: %1").arg(v));
            o.associationSeconds = int(*n);
        } else if (a == QLatin1String("--aetitle")) {
            o.aeTitle = v;
            WorklistSettings check;
            check.aeTitle = v;
            if (v.isEmpty() || !SettingsStore::checkWorklist(check))
                return Status::failure(
                    QStringLiteral("--aetitle must be 1 to 16 ASCII characters without a backslash: %1").arg(v));
        } else {
            if (v.trimmed().isEmpty())
                return Status::failure(QStringLiteral("--bind needs an address"));
            o.bind = v.trimmed();
        }
    }
    return o;
}

QString orDefault(const QString& value, const QString& fallback)
{
    return value.trimmed().isEmpty() ? fallback : value.trimmed();
}

}  // namespace

// `radiology worklist`: serves the modality worklist to the imaging devices until SIGTERM or
// SIGINT; one line per association on standard error.
int runWorklist(const Invocation& inv, QTextStream& out, QTextStream& err)
{
    auto options = readOptions(inv.rest);
    if (!options) {
        err << options.message() << "\n" << kUsage;
        return 2;
    }
    auto db = connectFor(inv);
    if (!db) {
        err << db.message() << "\n";
        return 1;
    }
    auto settings = SettingsStore(**db).loadWorklist();
    if (!settings) {
        err << settings.message() << "\n";
        return 1;
    }

    // The command's options before the settings, the settings before the defaults.
    WorklistServer::Config config;
    config.port = quint16(options->port.value_or(settings->port > 0 ? settings->port : WorklistSettings::kDefaultPort));
    config.aeTitle = orDefault(options->aeTitle, orDefault(settings->aeTitle, WorklistSettings::defaultAeTitle()));
    config.bindAddress = orDefault(options->bind, orDefault(settings->bindAddress, WorklistSettings::defaultBindAddress()));
    config.latin = options->latin;
    WorklistOptions served;
    served.days = options->days;
    served.latin = options->latin;
    served.radiology = {orDefault(settings->modalityRadio, QStringLiteral("CR")), settings->stationRadio};
    served.mammography = {orDefault(settings->modalityMamo, QStringLiteral("MG")), settings->stationMamo};
    served.sonography = {orDefault(settings->modalitySono, QStringLiteral("US")), settings->stationSono};

    if (options->associationSeconds)
        config.associationSeconds = *options->associationSeconds;

    // Associations are served side by side, each in a thread of its own, and a Qt database
    // connection may be used only in the thread that opened it: each association opens its own
    // from the same connection file at its first query, and closes it when it ends. The command's
    // own session is not needed any more.
    const ConnectionConfig connection = (*db)->config();
    (*db)->close();
    std::mutex errLock;  // standard error, written by the associations' threads too
    auto answer = [served](Database& store, const WorklistFilter& filter) -> Result<std::vector<WorklistItem>> {
        // The server's date at each query, so a service left running serves the new day.
        Session session(store);
        auto moment = session.ServerMoment();
        if (!moment)
            return moment.status();
        return WorklistStore(store, served).find(filter, moment->date());
    };
    auto noteDatabase = [&err, &errLock](const Status& failed) {
        const std::lock_guard<std::mutex> hold(errLock);
        err << "database: " << failed.message() << "\n";
        err.flush();
    };
    auto makeSource = [noteDatabase, connection, answer]() -> WorklistServer::Source {
        auto opened = std::make_shared<std::unique_ptr<Database>>();
        return [noteDatabase, connection, answer, opened](const WorklistFilter& filter)
                   -> Result<std::vector<WorklistItem>> {
            if (!*opened) {
                auto made = Database::open(connection);
                if (!made) {
                    noteDatabase(made.status());
                    return made.status();
                }
                *opened = std::move(*made);
            }
            Database& store = **opened;
            auto items = answer(store, filter);
            if (items)
                return items;
            // A service runs for months: when the database server restarted or dropped the
            // session, the query is tried once more on a new connection rather than failing.
            if (Status reopened = store.reopen(); !reopened) {
                noteDatabase(reopened);
                return items;
            }
            return answer(store, filter);
        };
    };
    int associations = 0;
    auto log = [&](const QString& line) {
        const std::lock_guard<std::mutex> hold(errLock);
        ++associations;
        err << line << "\n";
        err.flush();
    };

    WorklistServer server(config, makeSource, log);
    if (Status opened = server.open(); !opened) {
        err << opened.message() << "\n";
        return 1;
    }
    installSignals();
    out << "worklist: serving\n"
        << "address: " << config.bindAddress << "\n"
        << "port: " << server.port() << "\n"
        << "aetitle: " << config.aeTitle << "\n"
        << "days: " << served.days << "\n"
        << "character_set: " << (config.latin ? QStringLiteral("Latin letters (ASCII)") : QStringLiteral("ISO_IR 192"))
        << "\n";
    out.flush();
    server.serve(stopRequested);
    out << "stopped: " << (stopSignal.load() == SIGINT ? "SIGINT" : "SIGTERM") << "\n"
        << "associations: " << associations << "\n";
    return 0;
}
