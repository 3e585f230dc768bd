/*
 * Generates random admissions through AdmissionStore::save and optionally pays them through
 * recordPayment, so they pass the same checks and writes as a desk. readCatalogue first loads the
 * active services, films, insurers, staff and doctors that the draws pick from. addDemoAdmissions
 * then runs admitOne count times, grouping perTransaction of them per database transaction. Every
 * draw comes from one QRandomGenerator seeded by the caller. The generator state, the highest file
 * number and the report counters are snapshotted before each transaction, so a retried transaction
 * replays exactly the same draws and counts them once.
 */
#include "reception/demo_admissions.h"

#include "reception/admission_store.h"
#include "reception/payment_store.h"
#include "shell/database.h"
#include "shell/session.h"

#include <QHash>
#include <QRandomGenerator>
#include <map>
#include <vector>

using reception::ServiceGroup;

namespace {

// A referring doctor's letterhead fields as form text. group is 1 when the column is null, and it
// becomes doctorGroupIndex as group - 1.
struct Doctor {
    QString code, name, council, specialty;
    int group = 1;
};

// What the admissions are drawn from: the demo centre's base data.
struct Catalogue {
    // Active service codes by group. The checks at the end of readCatalogue keep radiology and
    // sonography non-empty, and give mammography the radiology list when it has none.
    std::map<ServiceGroup, std::vector<qint64>> services;
    QHash<qint64, QList<qint64>> films;        // default films by service
    std::vector<qint64> insurers;
    std::vector<Doctor> doctors;
    std::vector<qint64> technicians, radiologists, sonographers, givers;
};

Result<Catalogue> readCatalogue(Database& db)
{
    Catalogue c;
    auto services = db.query(QStringLiteral("SELECT code, tcode, sercode FROM services WHERE active = 1 ORDER BY code"));
    if (!services)
        return services.status();
    for (const Row r : *services) {
        const qint64 code = r["code"].toLongLong();
        const int tcode = r["tcode"].toInt();
        // A null sercode falls back to tcode. So tcode 1 with no sercode is radiology, tcode 1
        // with sercode 0 is mammography, and tcode 2 is always sonography. Services that match no
        // branch are never drawn.
        const int kind = r.isNull("sercode") ? tcode : r["sercode"].toInt();
        if (tcode == 2)
            c.services[ServiceGroup::Sonography].push_back(code);
        else if (kind == 0)
            c.services[ServiceGroup::Mammography].push_back(code);
        else if (tcode == 1)
            c.services[ServiceGroup::Radiology].push_back(code);
    }
    auto films = db.query(QStringLiteral("SELECT service, film FROM r_service_film ORDER BY row"));
    if (!films)
        return films.status();
    // Films keep their stored row order per service and become the default films of each
    // non-sonography line.
    for (const Row r : *films)
        c.films[r["service"].toLongLong()] << r["film"].toLongLong();
    // Runs one query of codes and appends each code to the given list, passing any query failure
    // up.
    auto codes = [&](const QString& sql, std::vector<qint64>& into) -> Status {
        auto rows = db.query(sql);
        if (!rows)
            return rows.status();
        for (const Row r : *rows)
            into.push_back(r["code"].toLongLong());
        return Status::success();
    };
    // Each pair names a query and the list it fills. The first failing query stops the catalogue
    // read.
    for (auto [sql, into] : {std::pair{"SELECT code FROM organs_m WHERE active = 1 ORDER BY code", &c.insurers},
                             std::pair{"SELECT code FROM g_aks WHERE activ = 1 AND t_or_d = 0 ORDER BY code", &c.technicians},
                             std::pair{"SELECT code FROM g_aks WHERE activ = 1 AND t_or_d = 1 ORDER BY code", &c.radiologists},
                             std::pair{"SELECT code FROM g_aks2 WHERE activ = 1 ORDER BY code", &c.sonographers},
                             std::pair{"SELECT code FROM takhfif WHERE active = 1 ORDER BY code", &c.givers}})
        if (Status s = codes(QString::fromLatin1(sql), *into); !s)
            return s;
    // Only doctors with both a council number and a specialty are drawn.
    auto doctors = db.query(QStringLiteral("SELECT code, name, nezam_p, takhasos, \"group\" FROM rs_doctors "
                                           "WHERE active = 1 AND nezam_p IS NOT NULL AND takhasos IS NOT NULL ORDER BY code"));
    if (!doctors)
        return doctors.status();
    for (const Row r : *doctors)
        c.doctors.push_back({r.text("code"), r.text("name"), r.text("nezam_p"), r.text("takhasos"),
                             r.isNull("group") ? 1 : r["group"].toInt()});
    std::vector<qint64>& radiology = c.services[ServiceGroup::Radiology];
    // Without radiology or sonography services, doctors or insurers no admission can be drawn, so
    // the run is refused before anything is written.
    if (radiology.empty() || c.services[ServiceGroup::Sonography].empty() || c.doctors.empty() || c.insurers.empty())
        return Status::failure(QStringLiteral("the database holds no demo centre to admit patients to (run: radiology demo)"));
    // A centre without mammography services draws its mammography admissions from the radiology
    // list.
    if (c.services[ServiceGroup::Mammography].empty())
        c.services[ServiceGroup::Mammography] = radiology;
    return c;
}

const char* const kNames[] = {"مريم", "زهرا", "فاطمه", "سارا", "نرگس", "علی", "محمد", "رضا", "حسين", "مهدی",
                              "ليلا", "سحر", "امير", "کاوه", "شيرين", "بهرام", "نازنين", "پرويز", "هانيه", "داريوش"};
const char* const kFamilies[] = {"نمونه‌زاده", "آزمايشی", "فرضی‌پور", "نمونه‌ای", "مثالی", "آزمونی",
                                 "نمونه‌نژاد", "فرضيان", "آزمايش‌پور", "مثال‌زاده", "نمونه‌فر", "آزمونيان"};

template <class T, size_t N>
QString pick(QRandomGenerator& rng, const T (&list)[N])
{
    return QString::fromUtf8(list[rng.bounded(int(N))]);
}

// Uniform pick from a vector, which must be non-empty. Callers guard the staff and giver lists
// with empty checks, and readCatalogue guarantees the rest.
template <class T>
const T& pick(QRandomGenerator& rng, const std::vector<T>& list)
{
    return list[size_t(rng.bounded(int(list.size())))];
}

// n random decimal digits with leading zeros allowed, e.g. n = 4 might give "0371".
QString digitsOf(QRandomGenerator& rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + rng.bounded(10));
    return s;
}

}  // namespace

DemoAdmissionsReport addDemoAdmissions(Session& session, int count, int perTransaction, quint32 seed)
{
    DemoAdmissionsReport report;
    Database& db = session.db();
    auto catalogue = readCatalogue(db);
    if (!catalogue) {
        report.stopped = catalogue.status();
        return report;
    }
    Catalogue& cat = *catalogue;
    // Every admission of the run is dated with this single server date.
    auto today = session.ServerDate();
    if (!today) {
        report.stopped = today.status();
        return report;
    }
    auto maxFile = db.scalar(QStringLiteral("SELECT max(rid) FROM register"));
    if (!maxFile) {
        report.stopped = maxFile.status();
        return report;
    }
    // The highest existing file number bounds the returning-patient draws. An empty register gives
    // 0, which disables those draws until a file is opened.
    qint64 lastFile = maxFile->isNull() ? 0 : maxFile->toLongLong();

    QRandomGenerator rng(seed);
    AdmissionStore store(session);
    // A value below 1 is raised to 1 so each batch admits at least one patient and the loop
    // progresses.
    if (perTransaction < 1)
        perTransaction = 1;

    auto admitOne = [&]() -> Status {
        AdmissionForm f;
        f.admissionDate = *today;
        f.prescriptionDate = *today;
        f.printDate = *today;
        // Percent draw: 0–54 is radiology (55%), 55–84 sonography (30%), 85–99 mammography (15%).
        const int g = rng.bounded(100);
        const ServiceGroup group = g < 55 ? ServiceGroup::Radiology
                                   : g < 85 ? ServiceGroup::Sonography
                                            : ServiceGroup::Mammography;
        f.group = group;
        if (group == ServiceGroup::Mammography)
            f.sexIndex = 1;
        else
            f.sexIndex = rng.bounded(2);

        // About a quarter of admissions reuse a file drawn from 1 to lastFile. A number whose file
        // cannot be loaded falls back to a new patient.
        bool returning = lastFile > 0 && rng.bounded(100) < 25;
        if (returning) {
            const qint64 file = 1 + qint64(rng.bounded(quint64(lastFile)));
            auto loaded = store.LoadAdmission(QString::number(file));
            if (loaded) {
                f.fileNumber = QString::number(file);
                f.name = loaded->name;
                f.family = loaded->family;
                f.patientKind = loaded->patientKind.value_or(1);
                f.insurerCode = loaded->insurerCode;
                f.insNo = loaded->insNo;
            } else {
                returning = false;
            }
        }
        if (!returning) {
            f.name = pick(rng, kNames);
            f.family = pick(rng, kFamilies);
            const int k = rng.bounded(100);
            // Patient kind is 1 for 85% of new patients, 0 for 10% and 2 for 5%.
            f.patientKind = k < 85 ? 1 : k < 95 ? 0 : 2;
            // One in ten new patients gets insurer code "0" with an empty insurance number.
            if (rng.bounded(100) < 10) {
                f.insurerCode = QStringLiteral("0");
                f.insNo = InsuranceNumber::SplitInsNo(QString());
            } else {
                f.insurerCode = QString::number(pick(rng, cat.insurers));
                // Tamin insurers get parts of ten, four and two digits plus a last part from 10 to
                // 98. Other insurers get eight digits and zero-filled parts.
                if (InsuranceNumber::IsTaminInsurer(f.insurerCode, session.TaminCodes))
                    f.insNo = {digitsOf(rng, 10), digitsOf(rng, 4), digitsOf(rng, 2),
                               QString::number(10 + rng.bounded(89))};
                else
                    f.insNo = {digitsOf(rng, 8), QStringLiteral("0000"), QStringLiteral("00"), QStringLiteral("00")};
            }
        }
        // Any Tamin number that fails checkBeforeSave, including one loaded for a returning
        // patient, is redrawn once in the same shape.
        if (InsuranceNumber::IsTaminInsurer(f.insurerCode, session.TaminCodes)
            && !InsuranceNumber::checkBeforeSave(f.insNo, true, false).ok())
            f.insNo = {digitsOf(rng, 10), digitsOf(rng, 4), digitsOf(rng, 2), QString::number(10 + rng.bounded(89))};
        f.bookletPage = QString::number(1 + rng.bounded(60));
        f.age = QString::number(1 + rng.bounded(90));
        const Doctor& d = pick(rng, cat.doctors);
        f.doctorCode = d.code;
        f.doctorName = d.name;
        f.councilNumber = d.council;
        f.specialty = d.specialty;
        f.doctorGroupIndex = d.group - 1;
        // 85% of prescriptions are kind 0. The rest draw 0 to 3, so kind 0 comes up slightly more
        // often still.
        f.prescriptionKind = rng.bounded(100) < 85 ? 0 : rng.bounded(4);
        // Sonography takes a sonographer as executor. Other groups take a technician as executor
        // and a radiologist as reporter. An empty staff list leaves its field untouched.
        if (group == ServiceGroup::Sonography) {
            if (!cat.sonographers.empty())
                f.executor = QString::number(pick(rng, cat.sonographers));
        } else {
            if (!cat.technicians.empty())
                f.executor = QString::number(pick(rng, cat.technicians));
            if (!cat.radiologists.empty())
                f.reporter = QString::number(pick(rng, cat.radiologists));
        }
        f.mobile = QStringLiteral("0912") + digitsOf(rng, 7);

        const int l = rng.bounded(100);
        // Lines per prescription: 1 (50%), 2 (30%), 3 (15%) or 4 (5%).
        const int lines = l < 50 ? 1 : l < 80 ? 2 : l < 95 ? 3 : 4;
        const std::vector<qint64>& services = cat.services[group];
        for (int i = 0; i < lines; ++i) {
            // Each line copies the shared form. After the first save, that form carries the
            // returned file number and prescription, so later lines join the same prescription.
            AdmissionForm line = f;
            const qint64 service = pick(rng, services);
            line.serviceCode = QString::number(service);
            const int c = rng.bounded(100);
            line.count = c < 80 ? QStringLiteral("1") : c < 95 ? QStringLiteral("2") : QStringLiteral("3");
            // A service without default films gets an empty list.
            if (group != ServiceGroup::Sonography)
                line.films = cat.films.value(service);
            // About 8% of lines get a 10, 20 or 30 percent discount from a random giver.
            if (!cat.givers.empty() && rng.bounded(100) < 8) {
                line.discountGiver = QString::number(pick(rng, cat.givers));
                line.discountPercent = QString::number(10 * (1 + rng.bounded(3)));
            }
            AdmissionOutcome out = store.save(line);
            // A refused save ends the transaction with its last error, or with the plain message
            // when it reports no error list.
            if (!out.ok())
                return out.errors.isEmpty() ? Status::failure(out.plainMessage) : out.errors.last();
            // lastFile grows only for newly opened files, so later returning-patient draws can
            // reach them.
            if (i == 0) {
                f.fileNumber = out.fileNumber;
                f.prescription = QString::number(*out.prescription);
                if (!returning) {
                    ++report.newPatients;
                    lastFile = qMax(lastFile, out.fileNumber.toLongLong());
                }
            }
            ++report.lines;
        }
        ++report.admissions;

        // About 70% of admissions are paid: the totals are refreshed, and any debt is settled in
        // full in cash.
        if (rng.bounded(100) < 70) {
            auto totals = store.RefreshTotals(group, f.fileNumber, f.prescription);
            if (!totals)
                return totals.status();
            if (totals->debt > 0) {
                PaymentRequest pay;
                pay.group = group;
                pay.fileNumber = f.fileNumber.toLongLong();
                pay.prescription = f.prescription.toLongLong();
                pay.cash = totals->debt;
                if (Status s = recordPayment(session, pay); !s)
                    return s;
                ++report.payments;
            }
        }
        return Status::success();
    };

    // Admissions go in batches of at most perTransaction, with the last batch taking the
    // remainder, e.g. count 1200 with 500 gives 500, 500 and 200.
    for (int done = 0; done < count;) {
        const int n = qMin(perTransaction, count - done);
        // A transaction the server gave up on (two desks waiting on each other) runs again from
        // the start: the same admissions from the same draws, counted once.
        const QRandomGenerator drawsBefore = rng;
        const qint64 lastFileBefore = lastFile;
        const DemoAdmissionsReport countedBefore = report;
        Status s = db.transaction([&](Database&) -> Status {
            rng = drawsBefore;
            lastFile = lastFileBefore;
            report = countedBefore;
            for (int i = 0; i < n; ++i)
                if (Status one = admitOne(); !one)
                    return one;
            return Status::success();
        });
        if (!s) {
            // What an unfinished transaction counted was rolled back with it.
            report = countedBefore;
            // Batches committed earlier keep their counts; only the failed batch is dropped from
            // the report.
            report.stopped = s;
            return report;
        }
        done += n;
    }
    return report;
}
