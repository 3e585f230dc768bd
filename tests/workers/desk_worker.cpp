// A front desk without its screens, for the crash and concurrent-desk runs:
//
//   desk_worker prepare CI_CNF
//       installs the schema and the demo centre into the (new) database.
//   desk_worker crash CI_CNF SEED
//       admits new and returning patients, adds, edits and deletes lines, pays and answers, in a
//       loop until it is killed. Before each command it prints "begin OP TABLE FILE PRESCRIPTION"
//       and once the command was committed "done ... state" with the prescription as read back
//       (see pressure::readJournal). A refusal prints "refused ..."; a fault "error ..." and ends
//       the run.
//   desk_worker desk CI_CNF SEED COUNT FOLDER SHARED_FILE SHARED_PRESCRIPTION
//       COUNT rounds of: a new patient (radiology, sonography and mammography in turn, a second
//       line on the radiology table), a payment, an answer, a receipt of the shared (radiology)
//       prescription, and every fifth round the claim file into FOLDER. Prints what it was given
//       ("file", "prescription", "receipt", "claim") and "error OP: reason" for whatever failed.
//
// Every line is written in one call, so a kill never leaves half of one behind a whole one.
#include "basedata/demo_centre.h"
#include "database/schema_installer.h"
#include "pressure/pressure_checks.h"
#include "shell/connection_config.h"
#include "shell/database.h"
#include "shell/session.h"
#include "workers/desk_actions.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <functional>
#include <unistd.h>

using pressure::PrescriptionKey;
using reception::ServiceGroup;

namespace {

void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

int fail(const QString& why)
{
    say(QStringLiteral("error %1\n").arg(why.simplified()));
    return 1;
}

// A random row of the lines table: (row, file, prescription); nothing while it is empty.
struct PickedLine {
    qint64 row = 0;
    PrescriptionKey key;
};
Result<std::optional<PickedLine>> randomLine(Database& db, QRandomGenerator& rng, bool sono)
{
    const QString table = sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
    auto n = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    if (!n)
        return n.status();
    if (n->toLongLong() == 0)
        return std::optional<PickedLine>();
    auto rows = db.query(QStringLiteral("SELECT row, rid, radif FROM %1 ORDER BY row LIMIT 1 OFFSET ?").arg(table),
                         {qint64(rng.bounded(quint64(n->toLongLong())))});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<PickedLine>();
    const Row r = rows->row(0);
    return std::optional<PickedLine>(PickedLine{r["row"].toLongLong(), {sono, r["rid"].toLongLong(), r["radif"].toLongLong()}});
}

int prepare(Database& db)
{
    if (auto installed = SchemaInstaller::install(db); !installed)
        return fail(installed.message());
    if (auto demo = DemoCentre::fill(db, QDate::currentDate()); !demo)
        return fail(demo.message());
    say(QStringLiteral("prepared: 1\n"));
    return 0;
}

int crashLoop(Session& session, desk::Desk& d)
{
    Database& db = session.db();
    QRandomGenerator& rng = d.random();
    say(QStringLiteral("ready\n"));
    for (;;) {
        const int roll = rng.bounded(100);
        const bool sono = rng.bounded(3) == 0;
        auto picked = randomLine(db, rng, sono);
        if (!picked)
            return fail(picked.message());
        QString op;
        PrescriptionKey target{sono, 0, 0};
        std::function<Result<PrescriptionKey>()> run;
        if (roll < 20 || !*picked) {
            op = QStringLiteral("admit-new");
            const ServiceGroup group = sono ? ServiceGroup::Sonography
                                       : rng.bounded(2) ? ServiceGroup::Radiology
                                                        : ServiceGroup::Mammography;
            run = [&d, group] { return d.admitNewPatient(group); };
        } else {
            const PickedLine line = **picked;
            target = line.key;
            if (roll < 35) {
                op = QStringLiteral("admit-returning");
                target.prescription = 0;
                const ServiceGroup group = sono ? ServiceGroup::Sonography : ServiceGroup::Radiology;
                run = [&d, line, group] { return d.admitReturning(line.key.file, group); };
            } else if (roll < 50) {
                op = QStringLiteral("add-line");
                // Now and then under the other radiology group, which marks or clears the whole
                // prescription.
                auto group = d.groupOfPrescription(line.key);
                if (!group)
                    return fail(group.message());
                ServiceGroup g = *group;
                if (!sono && rng.bounded(4) == 0)
                    g = g == ServiceGroup::Mammography ? ServiceGroup::Radiology : ServiceGroup::Mammography;
                run = [&d, line, g] { return d.addLine(line.key, g); };
            } else if (roll < 65) {
                op = QStringLiteral("edit");
                run = [&d, line] { return d.editLine(line.key, line.row); };
            } else if (roll < 75) {
                op = QStringLiteral("delete");
                run = [&d, line] { return d.deleteLine(line.key, line.row); };
            } else if (roll < 90) {
                op = QStringLiteral("pay");
                run = [&d, line]() -> Result<PrescriptionKey> {
                    auto paid = d.pay(line.key);
                    return paid ? Result<PrescriptionKey>(line.key) : Result<PrescriptionKey>(paid.status());
                };
            } else {
                op = QStringLiteral("answer");
                run = [&d, line]() -> Result<PrescriptionKey> {
                    auto answered = d.answer(line.key);
                    return answered ? Result<PrescriptionKey>(line.key) : Result<PrescriptionKey>(answered.status());
                };
            }
        }
        say(pressure::journalLine(op, target, std::nullopt));
        auto touched = run();
        if (!touched) {
            if (touched.status().isSystemFailure())
                return fail(op + QStringLiteral(": ") + touched.message());
            say(QStringLiteral("refused %1 %2\n").arg(op, touched.message().simplified()));
            continue;
        }
        auto state = pressure::readPrescription(session, *touched);
        if (!state)
            return fail(op + QStringLiteral(": ") + state.message());
        say(pressure::journalLine(op, *touched, *state));
    }
}

int deskRounds(desk::Desk& d, int count, const QString& folder, const PrescriptionKey& shared)
{
    const ServiceGroup groups[] = {ServiceGroup::Radiology, ServiceGroup::Sonography, ServiceGroup::Mammography};
    int errors = 0;
    auto error = [&](const char* op, const Status& s) {
        ++errors;
        say(QStringLiteral("error %1: %2\n").arg(QLatin1String(op), s.message().simplified()));
    };
    for (int i = 0; i < count; ++i) {
        const ServiceGroup group = groups[i % 3];
        auto key = d.admitNewPatient(group);
        if (!key) {
            error("admit", key.status());
            continue;
        }
        say(QStringLiteral("file %1\nprescription %2 %3\n").arg(key->file).arg(key->sono ? QLatin1String("s") : QLatin1String("r")).arg(key->prescription));
        if (!key->sono)
            if (auto again = d.addLine(*key, group); !again)
                error("add-line", again.status());
        if (auto paid = d.pay(*key); !paid)
            error("pay", paid.status());
        if (auto answered = d.answer(*key); !answered)
            error("answer", answered.status());
        if (auto receipt = d.printReceipt(shared); receipt)
            say(QStringLiteral("receipt %1\n").arg(*receipt));
        else
            error("receipt", receipt.status());
        if (i % 5 == 4) {
            auto claim = d.writeClaim(QDir(folder).filePath(QStringLiteral("claim.txt")));
            if (claim)
                say(QStringLiteral("claim %1\n").arg(*claim));
            else
                error("claim", claim.status());
        }
    }
    say(QStringLiteral("finished %1\n").arg(errors));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    const QString mode = a.value(0);
    const bool known = (mode == QLatin1String("prepare") && a.size() == 2) || (mode == QLatin1String("crash") && a.size() == 3)
                       || (mode == QLatin1String("desk") && a.size() == 7);
    if (!known)
        return fail(QStringLiteral("usage: desk_worker prepare CI_CNF | crash CI_CNF SEED | "
                                   "desk CI_CNF SEED COUNT FOLDER SHARED_FILE SHARED_PRESCRIPTION"));
    auto config = ConnectionConfig::load(a.at(1));
    if (!config)
        return fail(config.message());
    auto db = Database::open(*config, mode == QLatin1String("prepare") ? Database::OpenMode::CreateIfMissing
                                                                       : Database::OpenMode::Existing);
    if (!db)
        return fail(db.message());
    if (mode == QLatin1String("prepare"))
        return prepare(**db);

    auto session = desk::logIn(**db);
    if (!session)
        return fail(session.message());
    auto catalogue = desk::readCatalogue(**db);
    if (!catalogue)
        return fail(catalogue.message());
    desk::Desk d(**session, *catalogue, a.at(2).toUInt());
    if (mode == QLatin1String("crash"))
        return crashLoop(**session, d);
    return deskRounds(d, a.at(3).toInt(), a.at(4), PrescriptionKey{false, a.at(5).toLongLong(), a.at(6).toLongLong()});
}
