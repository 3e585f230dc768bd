/*
 * Performs seeded, random front-desk actions against the database: admitting patients, changing
 * prescription lines, paying, answering, printing receipts and exporting claims. logIn gives a
 * session with every right. readCatalogue collects the active services per group, their films, the
 * staff and the first qualified doctor, and fails when there are too few to work with. A Desk
 * keeps that catalogue, today's server date and one QRandomGenerator; every random choice draws
 * from it, so a given seed and the same call order repeat the same choices. Actions return a
 * PrescriptionKey (sonography flag, file, prescription) that later actions such as addLine, pay or
 * answer take back.
 */
#include "workers/desk_actions.h"

#include "answers/answer_store.h"
#include "claims/claim_export.h"
#include "reception/admission_store.h"
#include "reception/payment_store.h"
#include "reception/ticket.h"
#include "shell/database.h"
#include "shell/session.h"
#include "shell/session_settings.h"
#include "shell/user_rights.h"

#include <iterator>

using pressure::PrescriptionKey;
using reception::ServiceGroup;

namespace desk {

namespace {

// Builds n characters, each a digit drawn from 0 to 9.
QString digitsOf(QRandomGenerator& rng, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + rng.bounded(10));
    return s;
}

// Chooses an element uniformly by index.
template <class T>
const T& pick(QRandomGenerator& rng, const std::vector<T>& list)
{
    return list[size_t(rng.bounded(int(list.size())))];
}

const char* const kNames[] = {"مريم", "زهرا", "علی", "محمد", "سارا", "رضا", "نرگس", "کاوه"};
const char* const kFamilies[] = {"نمونه‌زاده", "آزمايشی", "فرضی‌پور", "مثالی", "آزمونی", "نمونه‌فر"};

}  // namespace

// Uses the outcome's last error if there is one, else its plain message, else the text "refused".
Status refusal(const AdmissionOutcome& out)
{
    if (!out.errors.isEmpty())
        return out.errors.last();
    return Status::failure(out.plainMessage.isEmpty() ? QStringLiteral("refused") : out.plainMessage);
}

// The first failing load, of the session settings or the Tamin codes, is returned as the status.
// Otherwise the codes are stored on the session.
Result<std::unique_ptr<Session>> logIn(Database& db)
{
    auto session = std::make_unique<Session>(db);
    session->LoggedIn = true;
    session->CurrentRights = UserRights::all();
    session->CurrentUserCode = 1;
    session->CurrentUserName = QStringLiteral("desk");
    if (auto settings = loadSessionSettings(*session); !settings)
        return settings.status();
    auto tamin = loadTaminCodes(db);
    if (!tamin)
        return tamin.status();
    session->TaminCodes = *tamin;
    return session;
}

Result<Catalogue> readCatalogue(Database& db)
{
    Catalogue c;
    auto services = db.query(QStringLiteral("SELECT code, tcode, sercode FROM services WHERE active = 1 ORDER BY code"));
    if (!services)
        return services.status();
    for (const Row r : *services) {
        const qint64 code = r["code"].toLongLong();
        const int tcode = r["tcode"].toInt();
        // A null sercode counts as the tcode. A tcode 2 service goes to Sonography only. A tcode 1
        // service with a nonzero kind goes to Radiology. Every service without tcode 2 also goes
        // to Mammography. For example, tcode 1 with sercode 0 lands only in Mammography, while
        // tcode 1 with a null sercode lands in both Radiology and Mammography.
        const int kind = r.isNull("sercode") ? tcode : r["sercode"].toInt();
        if (tcode == 2)
            c.services[ServiceGroup::Sonography].push_back(code);
        else if (tcode == 1 && kind != 0)
            c.services[ServiceGroup::Radiology].push_back(code);
        if (tcode != 2)
            c.services[ServiceGroup::Mammography].push_back(code);
    }
    auto films = db.query(QStringLiteral("SELECT service, film FROM r_service_film ORDER BY row"));
    if (!films)
        return films.status();
    // A service's films are kept in the row order of r_service_film.
    for (const Row r : *films)
        c.films[r["service"].toLongLong()] << r["film"].toLongLong();
    // Technicians and radiologists come from g_aks, told apart by t_or_d; sonographers come from
    // g_aks2.
    for (auto [sql, into] : {std::pair{"SELECT code FROM g_aks WHERE activ = 1 AND t_or_d = 0 ORDER BY code", &c.technicians},
                             std::pair{"SELECT code FROM g_aks WHERE activ = 1 AND t_or_d = 1 ORDER BY code", &c.radiologists},
                             std::pair{"SELECT code FROM g_aks2 WHERE activ = 1 ORDER BY code", &c.sonographers}}) {
        auto rows = db.query(QString::fromLatin1(sql));
        if (!rows)
            return rows.status();
        for (const Row r : *rows)
            into->push_back(r["code"].toLongLong());
    }
    auto doctor = db.query(QStringLiteral("SELECT code, name, nezam_p, takhasos, \"group\" FROM rs_doctors "
                                          "WHERE active = 1 AND nezam_p IS NOT NULL AND takhasos IS NOT NULL ORDER BY code"));
    if (!doctor)
        return doctor.status();
    // Admitting needs a doctor, three radiology and three sonography services, and at least one of
    // each kind of staff.
    if (doctor->empty() || c.services[ServiceGroup::Radiology].size() < 3 || c.services[ServiceGroup::Sonography].size() < 3
        || c.technicians.empty() || c.radiologists.empty() || c.sonographers.empty())
        return Status::failure(QStringLiteral("the database holds no demo centre to admit patients to"));
    const Row d = doctor->row(0);
    c.doctor = d.text("code");
    c.doctorName = d.text("name");
    c.council = d.text("nezam_p");
    c.specialty = d.text("takhasos");
    // The doctor's group is stored one-based, with 1 when null; patientForm subtracts 1 for the
    // index.
    c.doctorGroup = d.isNull("group") ? 1 : d["group"].toInt();
    return c;
}

Desk::Desk(Session& session, Catalogue catalogue, quint32 seed)
    : session_(session), cat_(std::move(catalogue)), rng_(seed)
{
    // If the server date cannot be read, today_ keeps its default value.
    if (auto today = session_.ServerDate())
        today_ = *today;
}

AdmissionForm Desk::patientForm(ServiceGroup group)
{
    AdmissionForm f;
    f.group = group;
    f.admissionDate = today_;
    f.prescriptionDate = today_;
    f.printDate = today_;
    // Mammography patients always get sex index 1; other groups get 0 or 1.
    f.sexIndex = group == ServiceGroup::Mammography ? 1 : rng_.bounded(2);
    f.name = QString::fromUtf8(kNames[rng_.bounded(int(std::size(kNames)))]);
    f.family = QString::fromUtf8(kFamilies[rng_.bounded(int(std::size(kFamilies)))]);
    f.patientKind = 1;
    // One patient in four is uninsured, with insurer "0" and an empty split number. The rest get
    // insurer "2", 8 random digits and zero-filled remaining parts.
    if (rng_.bounded(4) == 0) {
        f.insurerCode = QStringLiteral("0");
        f.insNo = InsuranceNumber::SplitInsNo(QString());
    } else {
        f.insurerCode = QStringLiteral("2");
        f.insNo = {digitsOf(rng_, 8), QStringLiteral("0000"), QStringLiteral("00"), QStringLiteral("00")};
    }
    f.bookletPage = QString::number(1 + rng_.bounded(60));
    f.age = QString::number(1 + rng_.bounded(90));
    f.doctorCode = cat_.doctor;
    f.doctorName = cat_.doctorName;
    f.councilNumber = cat_.council;
    f.specialty = cat_.specialty;
    f.doctorGroupIndex = cat_.doctorGroup - 1;
    f.prescriptionKind = 0;
    // Sonography lines name only a sonographer as executor. Other groups name a technician who
    // executes and a radiologist who reports.
    if (group == ServiceGroup::Sonography) {
        f.executor = QString::number(pick(rng_, cat_.sonographers));
    } else {
        f.executor = QString::number(pick(rng_, cat_.technicians));
        f.reporter = QString::number(pick(rng_, cat_.radiologists));
    }
    f.mobile = QStringLiteral("0912") + digitsOf(rng_, 7);
    return f;
}

void Desk::fillLine(AdmissionForm& f, qint64 service)
{
    f.serviceCode = QString::number(service);
    // The count is 1 to 3. One line in eight gets a 10, 20 or 30 percent discount; the rest have
    // none.
    f.count = QString::number(1 + rng_.bounded(3));
    // The films the screen proposes for the service.
    f.films = f.group == ServiceGroup::Sonography ? QList<qint64>() : cat_.films.value(service);
    if (rng_.bounded(8) == 0)
        f.discountPercent = QString::number(10 * (1 + rng_.bounded(3)));
    else
        f.discountPercent.clear();
}

Status Desk::fillFromFile(AdmissionForm& f, qint64 file)
{
    // Identity and insurance are taken from the file's stored admission. The random patient data
    // for them is overwritten, and a missing patient kind falls back to 1.
    auto loaded = AdmissionStore(session_).LoadAdmission(QString::number(file));
    if (!loaded)
        return loaded.status();
    f.fileNumber = QString::number(file);
    f.name = loaded->name;
    f.family = loaded->family;
    f.patientKind = loaded->patientKind.value_or(1);
    f.insurerCode = loaded->insurerCode;
    f.insNo = loaded->insNo;
    return Status::success();
}

std::optional<qint64> Desk::freeService(ServiceGroup group, const QList<qint64>& taken)
{
    std::vector<qint64> free;
    for (qint64 s : cat_.services[group])
        if (!taken.contains(s))
            free.push_back(s);
    // Returns nullopt when every service of the group is already taken.
    if (free.empty())
        return std::nullopt;
    return pick(rng_, free);
}

Result<QList<qint64>> Desk::servicesOn(const PrescriptionKey& key)
{
    // Sonography lines live in eventssono. Radiology and mammography lines share eventsradio.
    auto rows = session_.db().query(QStringLiteral("SELECT service FROM %1 WHERE rid = ? AND radif = ?")
                                        .arg(key.sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio")),
                                    {key.file, key.prescription});
    if (!rows)
        return rows.status();
    QList<qint64> services;
    for (const Row r : *rows)
        services << r["service"].toLongLong();
    return services;
}

Result<PrescriptionKey> Desk::saved(const AdmissionOutcome& out, ServiceGroup group)
{
    // A save without a prescription number counts as refused even when the outcome reports
    // success.
    if (!out.ok() || !out.prescription)
        return refusal(out);
    // Only Sonography sets the flag, so Radiology and Mammography keys both point at eventsradio.
    return PrescriptionKey{group == ServiceGroup::Sonography, out.fileNumber.toLongLong(), *out.prescription};
}

Result<PrescriptionKey> Desk::admitNewPatient(ServiceGroup group)
{
    AdmissionForm f = patientForm(group);
    fillLine(f, pick(rng_, cat_.services[group]));
    return saved(AdmissionStore(session_).save(f), group);
}

Result<PrescriptionKey> Desk::admitReturning(qint64 file, ServiceGroup group)
{
    AdmissionForm f = patientForm(group);
    if (Status s = fillFromFile(f, file); !s)
        return s;
    fillLine(f, pick(rng_, cat_.services[group]));
    return saved(AdmissionStore(session_).save(f), group);
}

Result<ServiceGroup> Desk::groupOfPrescription(const PrescriptionKey& key)
{
    if (key.sono)
        return ServiceGroup::Sonography;
    // A prescription with any line marked r_s_m 1 is Mammography. With no lines, max() gives null,
    // which reads as 0, meaning Radiology.
    auto marked = session_.db().scalar(QStringLiteral("SELECT max(r_s_m) FROM eventsradio WHERE rid = ? AND radif = ?"),
                                       {key.file, key.prescription});
    if (!marked)
        return marked.status();
    return marked->toInt() == 1 ? ServiceGroup::Mammography : ServiceGroup::Radiology;
}

Result<PrescriptionKey> Desk::addLine(const PrescriptionKey& key, ServiceGroup group)
{
    auto taken = servicesOn(key);
    if (!taken)
        return taken.status();
    const auto service = freeService(group, *taken);
    if (!service)
        return Status::failure(QStringLiteral("every service is on the prescription"));
    AdmissionForm f = patientForm(group);
    if (Status s = fillFromFile(f, key.file); !s)
        return s;
    // Setting the existing prescription number makes the save add the line to that prescription
    // instead of starting a new one.
    f.prescription = QString::number(key.prescription);
    fillLine(f, *service);
    return saved(AdmissionStore(session_).save(f), group);
}

Result<PrescriptionKey> Desk::editLine(const PrescriptionKey& key, qint64 row)
{
    auto group = groupOfPrescription(key);
    if (!group)
        return group.status();
    auto taken = servicesOn(key);
    if (!taken)
        return taken.status();
    auto own = session_.db().scalar(QStringLiteral("SELECT service FROM %1 WHERE row = ?")
                                        .arg(key.sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio")),
                                    {row});
    if (!own)
        return own.status();
    // Removing one occurrence of the edited row's own service lets the edit keep that service or
    // switch it.
    taken->removeOne(own->toLongLong());
    const auto service = freeService(*group, *taken);
    if (!service)
        return Status::failure(QStringLiteral("every service is on the prescription"));
    AdmissionForm f = patientForm(*group);
    if (Status s = fillFromFile(f, key.file); !s)
        return s;
    f.prescription = QString::number(key.prescription);
    f.selectedRow = row;
    fillLine(f, *service);
    const AdmissionOutcome out = AdmissionStore(session_).edit(f);
    if (!out.ok())
        return refusal(out);
    return key;
}

Result<PrescriptionKey> Desk::deleteLine(const PrescriptionKey& key, qint64 row)
{
    auto group = groupOfPrescription(key);
    if (!group)
        return group.status();
    // Removal needs only the group, file, prescription and row, so no random patient data is
    // drawn.
    AdmissionForm f;
    f.group = *group;
    f.fileNumber = QString::number(key.file);
    f.prescription = QString::number(key.prescription);
    f.selectedRow = row;
    const AdmissionOutcome out = AdmissionStore(session_).remove(f);
    if (!out.ok())
        return refusal(out);
    return key;
}

Result<qint64> Desk::pay(const PrescriptionKey& key)
{
    // The group comes only from the sonography flag, so totals for any eventsradio key are
    // refreshed as Radiology.
    const ServiceGroup group = key.sono ? ServiceGroup::Sonography : ServiceGroup::Radiology;
    auto totals = AdmissionStore(session_).RefreshTotals(group, QString::number(key.file), QString::number(key.prescription));
    if (!totals)
        return totals.status();
    PaymentRequest p;
    p.group = group;
    p.fileNumber = key.file;
    p.prescription = key.prescription;
    // 1000 is paid when nothing is owed. One payment in three puts a third in voucher: 1000 gives
    // voucher 333 and cash 667.
    const qint64 amount = totals->debt > 0 ? totals->debt : 1000;
    if (rng_.bounded(3) == 0) {
        p.voucher = amount / 3;
        p.cash = amount - p.voucher;
    } else {
        p.cash = amount;
    }
    if (Status s = recordPayment(session_, p); !s)
        return s;
    return amount;
}

Result<QString> Desk::answer(const PrescriptionKey& key)
{
    auto group = groupOfPrescription(key);
    if (!group)
        return group.status();
    AnswerStore store(session_);
    AnswerTarget target;
    target.group = *group;
    target.file = key.file;
    target.prescription = key.prescription;
    auto names = store.serviceNames(*group, key.prescription);
    if (!names)
        return names.status();
    AnswerText text;
    // The body carries a random number below one billion; it is returned so a caller can match it
    // against what was stored.
    text.body = QStringLiteral("answer-%1").arg(rng_.generate64() % 1000000000);
    text.header = QStringLiteral("header");
    auto written = store.save(target, text, qint64(1), *names);
    if (!written)
        return written.status();
    return text.body;
}

Result<int> Desk::printReceipt(const PrescriptionKey& key)
{
    TicketScreenValues v;
    v.group = key.sono ? ServiceGroup::Sonography : ServiceGroup::Radiology;
    v.fileNumber = QString::number(key.file);
    v.prescription = QString::number(key.prescription);
    v.patientName = QStringLiteral("desk");
    auto receipt = TicketStore(session_).printReceipt(v);
    if (!receipt)
        return receipt.status();
    return receipt->printCount;
}

Result<qint64> Desk::writeClaim(const QString& path)
{
    claims::ClaimRequest request;
    request.modality = claims::Modality::Both;
    request.basis = claims::DateBasis::Admission;
    request.from = today_;
    request.to = today_;
    // Insurer 2 is the code patientForm gives insured patients, and both modalities are exported
    // for today's admissions.
    request.insurers = {2};
    auto written = claim_export::writeTagFile(session_.db(), request, session_.TodayFull.left(2), path, QString());
    if (!written)
        return written.status();
    return qint64(written->totals.prescriptions);
}

}  // namespace desk
