#include "reception/admission_store.h"

#include "reception/line_tables.h"
#include "reception/pricing.h"
#include "reception/reception_messages.h"
#include "shell/numbering.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"

#include <QTime>

namespace {

const QString kBlankMask = QStringLiteral("  /  /  ");

using LineTables::isSono;
using LineTables::linesTable;
using LineTables::paymentService;
using Pricing::wholeRials;

// Which lines of the group's table a command may reach: a radiology line is one of groups 0 and 1,
// every other group but sonography reaches the whole radiology table.
QString lineFilter(const QString& group)
{
    const QString g = group.trimmed();
    if (g == QLatin1String("1"))
        return QStringLiteral("tservice IN (0, 1)");
    if (g == QLatin1String("2"))
        return QStringLiteral("1 = 1");
    return QStringLiteral("tservice IN (0, 1, 2)");
}

// The lines the grid lists for a file.
QString gridFilter(const QString& group)
{
    return isSono(group) ? QStringLiteral("e.tservice = 2") : QStringLiteral("e.tservice IN (0, 1, 2)");
}

// Which services a group's line may carry: radiology and sonography lines only their own kind,
// any other group every kind.
QString serviceFilter(const QString& group)
{
    const QString g = group.trimmed();
    if (g == QLatin1String("1"))
        return QStringLiteral("tcode = 1");
    if (g == QLatin1String("2"))
        return QStringLiteral("tcode = 2");
    return QStringLiteral("tcode IN (0, 1, 2)");
}

// A number typed into a code or count field: digits only (Persian digits are read as digits).
std::optional<qint64> digits(const QString& text)
{
    if (text.trimmed().size() > 15)
        return std::nullopt;
    return typedNumber(text);
}

bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty() || text == kBlankMask || QString(text).remove(u'/').trimmed().isEmpty();
}

QVariant orNull(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

QString shown(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Codes left empty (or 0) are shown empty.
QString shownCode(const QVariant& v)
{
    if (v.isNull())
        return QString();
    const QString t = v.toString();
    return t == QLatin1String("0") ? QString() : t;
}

QString shownMask(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty() ? kBlankMask : v.toString();
}

// The values a command checked and converted from the form's texts.
struct Checked {
    std::optional<qint64> group;
    std::optional<qint64> file;
    std::optional<qint64> prescription;
    std::optional<qint64> insurer;  // nullopt when the field is empty
    std::optional<qint64> doctor;
    std::optional<qint64> service;
    qint64 count = 1;
    qint64 executor = 0, reporter = 0, exposures = 0, age = 0, bookletPage = 0, months = 0;
    std::optional<qint64> ward;
    std::optional<qint64> discountGiver;
    Pricing::DiscountRequest discount;
    bool tamin = false;
};

Status numberOf(const QString& text, const QString& field, std::optional<qint64>& out)
{
    out.reset();
    if (text.trimmed().isEmpty())
        return Status::success();
    out = digits(text);
    if (!out)
        return Status::failure(reception_text::digitsOnly, field);
    return Status::success();
}

Status numberOr0(const QString& text, const QString& field, qint64& out)
{
    std::optional<qint64> v;
    Status s = numberOf(text, field, v);
    out = v.value_or(0);
    return s;
}

Status textFits(const QString& text, int size, const QString& field)
{
    if (text.size() > size)
        return Status::failure(reception_text::textTooLong.arg(size), field);
    return Status::success();
}

Status dateIsValid(const QString& text, int century, const QString& field)
{
    if (isBlank(text))
        return Status::success();
    if (!IsValidShamsiDate(FillMaskDate(text), century))
        return Status::failure(reception_text::badDate, field);
    return Status::success();
}

// Every value of the form that is stored must be storable: numbers where the columns hold numbers,
// real dates, texts within their columns. Checked before anything is written.
Status checkForm(const AdmissionForm& f, int century, Checked& c)
{
    std::optional<qint64> v;
    Status s;
    if (!(s = numberOf(f.group, QStringLiteral("c_tservice"), c.group)))
        return s;
    if (!(s = numberOf(f.fileNumber, QStringLiteral("sh_parvandeh"), c.file)))
        return s;
    if (!(s = numberOf(f.prescription, QStringLiteral("radif"), c.prescription)))
        return s;
    if (!(s = numberOf(f.insurerCode, QStringLiteral("c_bimeh"), c.insurer)))
        return s;
    if (!(s = numberOf(f.doctorCode, QStringLiteral("c_pezeshk"), c.doctor)))
        return s;
    if (!(s = numberOf(f.serviceCode, QStringLiteral("c_geraphy"), c.service)))
        return s;
    if (!(s = numberOf(f.count, QStringLiteral("edtTedadGraf"), v)))
        return s;
    c.count = v.value_or(1);
    if (c.count < 1)
        return Status::failure(reception_text::countAboveZero, QStringLiteral("edtTedadGraf"));
    if (!(s = numberOr0(f.executor, QStringLiteral("c_g_aks"), c.executor)))
        return s;
    if (!(s = numberOr0(f.reporter, QStringLiteral("c_p_p"), c.reporter)))
        return s;
    if (!(s = numberOr0(f.exposures, QStringLiteral("t_expose"), c.exposures)))
        return s;
    if (!(s = numberOr0(f.age, QStringLiteral("sen"), c.age)))
        return s;
    if (!(s = numberOr0(f.bookletPage, QStringLiteral("sh_daftar"), c.bookletPage)))
        return s;
    if (!(s = numberOr0(f.months, QStringLiteral("mah"), c.months)))
        return s;
    if (!(s = numberOf(f.ward, QStringLiteral("c_place"), c.ward)))
        return s;
    if (!(s = numberOf(f.discountGiver, QStringLiteral("c_takhfif_d"), c.discountGiver)))
        return s;
    if (!(s = numberOf(f.discountAmount, QStringLiteral("m_takhfif"), v)))
        return s;
    c.discount.amount = v;
    if (!(s = numberOf(f.discountPercent, QStringLiteral("d_takhfif"), v)))
        return s;
    if (!c.discount.amount)
        c.discount.percent = v;
    if (!f.handNo.trimmed().isEmpty() && !digits(f.handNo))
        return Status::failure(reception_text::digitsOnly, QStringLiteral("hand_No"));
    if (f.patientKind < 0 || f.patientKind > 2)
        return Status::failure(reception_text::chooseAdmissionKind, QStringLiteral("Bimar_kind"));

    const struct {
        const QString& text;
        int size;
        const char* field;
    } texts[] = {
        {f.name, 25, "name"},          {f.family, 25, "family"},        {f.insNo.meli, 29, "edtMeliCode"},
        {f.address, 250, "address"},   {f.tel, 15, "tel"},               {f.mobile, 200, "tozihat"},
        {f.handNo, 11, "hand_No"},     {f.doctorName, 100, "n_pezeshk"}, {f.councilNumber, 50, "nezam_p"},
    };
    for (const auto& t : texts)
        if (!(s = textFits(t.text, t.size, QString::fromLatin1(t.field))))
            return s;

    const struct {
        const QString& text;
        const char* field;
    } dates[] = {{f.validityDate, "etebar_date"},
                 {f.prescriptionDate, "tarikh_noskheh"},
                 {f.printDate, "tarikh_print"},
                 {f.answerDate, "tarikh_pasokh"}};
    for (const auto& d : dates)
        if (!(s = dateIsValid(d.text, century, QString::fromLatin1(d.field))))
            return s;
    return Status::success();
}

// A date entry as stored: filled blanks, or the blank mask.
QString storedDate(const QString& text)
{
    if (isBlank(text))
        return kBlankMask;
    return FillMaskDate(text);
}

AdmissionOutcome refused(AdmissionOutcome out, const Status& status)
{
    out.errors << status;
    out.focus = status.field();
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps of the three commands.

namespace {

struct Service {
    qint64 code = 0;
    qint64 tcode = 0;
    QString rvuCode;
};

// The service of a line as the group allows it: known, active and of the group's kinds.
Result<std::optional<Service>> findService(Database& db, const QString& group, qint64 code)
{
    auto rows = db.query(QStringLiteral("SELECT code, tcode, rvucode FROM services WHERE code = ? AND %1 "
                                        "AND (active IS NULL OR active <> 0)")
                             .arg(serviceFilter(group)),
                         {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<Service>();
    Service s;
    s.code = rows->data[0][0].toLongLong();
    s.tcode = rows->data[0][1].toLongLong();
    s.rvuCode = rows->data[0][2].isNull() ? QStringLiteral("-1") : rows->data[0][2].toString();
    return std::optional<Service>(s);
}

struct PricedLine {
    Pricing::LinePrice price;
    Pricing::Discount discount;
};

Result<PricedLine> priceLine(Session& session, const Service& service, const Checked& c, const QString& date)
{
    Database& db = session.db();
    auto percent = Pricing::insurerPercent(db, c.insurer, date);
    if (!percent)
        return percent.status();
    auto units = Pricing::tariffUnits(db, session.RvuVersion, service.rvuCode);
    if (!units)
        return units.status();
    PricedLine p;
    p.price = Pricing::ComputeRvuShares(*units, {session.ProK, session.TechK, double(session.PatientProK)}, *percent);
    auto discount = Pricing::applyDiscount(p.price.roundedPatient, c.discount);
    if (!discount)
        return discount.status();
    p.discount = *discount;
    return p;
}

// Names and values of the price columns of a line.
void priceColumns(const PricedLine& p, const Checked& c, QStringList& cols, QVariantList& vals)
{
    cols << QStringLiteral("tarefeh") << QStringLiteral("ntarefeh") << QStringLiteral("mazad")
         << QStringLiteral("nmazad") << QStringLiteral("sahmp") << QStringLiteral("sahmins")
         << QStringLiteral("pardakhtibimeh") << QStringLiteral("tsum") << QStringLiteral("pardakhtibimar")
         << QStringLiteral("takhfifmab") << QStringLiteral("takhfifzar") << QStringLiteral("takhfifcode")
         << QStringLiteral("sahmsalamat") << QStringLiteral("darsad") << QStringLiteral("raftari")
         << QStringLiteral("raftarpardakht");
    vals << p.price.lineTariff << double(p.price.lineTariff) << 0 << 0.0 << p.price.patientShare
         << p.price.insurerShare << p.price.insurerShare
         << Pricing::roundHalfEven(p.price.insurerShare + p.price.patientShare) << double(p.discount.payable)
         << double(p.discount.amount) << double(p.discount.percent) << c.discountGiver.value_or(0) << 0.0 << 0.0
         << 0 << 0;
}

// The prescription columns a line carries, shared by a new line and an edited one.
void headerColumns(const AdmissionForm& f, const Checked& c, const InsuranceNumber::Stored& ins, bool sono,
                   QStringList& cols, QVariantList& vals)
{
    auto add = [&](const char* col, const QVariant& v) {
        cols << QString::fromLatin1(col);
        vals << v;
    };
    add("sen", c.age);
    add("sh_daftar", c.bookletPage);
    add("etebar_date", storedDate(f.validityDate));
    add("sex", f.sexIndex + 1);
    add("\"group\"", f.doctorGroupIndex + 1);
    add("noe_bimary", f.diseaseKind);
    add("noe_noskhe", f.prescriptionKind + 1);
    add("mamo_gh", f.previousMammo ? 1 : 0);
    add("mah", c.months);
    add("saratan", f.cancerHistory ? 1 : 0);
    add("address", f.address.isEmpty() ? QStringLiteral("-") : f.address);
    add("tel", f.tel.isEmpty() ? QStringLiteral("0") : f.tel);
    add("tozihat", f.mobile);
    add("ins_code", c.insurer.value_or(0));
    if (ins.insNoTamin) {
        add("insnotamin", *ins.insNoTamin);
        add("ins_no", orNull(ins.insNo));
    }
    add("tedadgrafi", c.count);
    add("snum", 1);
    add("dcode", c.executor);
    add("pezeshk_p", sono ? c.executor : c.reporter);
    if (!sono)
        add("t_expose", c.exposures);
    if (c.ward)
        add("wcode", *c.ward);
    if (!f.handNo.trimmed().isEmpty())
        add("hand_no", normalizePersian(f.handNo.trimmed()));
    add("internal", 1);
    add("tozih", storedDate(f.answerDate));
    add("pasokh_n_l", 0);
    add("pasokh_n_f", 0);
    add("daten", storedDate(f.prescriptionDate));
    add("datep", storedDate(f.printDate));
    add("pezeshk", f.doctorName);
    add("code_pezeshk", c.doctor.value_or(0));
    add("nezam_p", f.councilNumber);
    add("bimar_kind", f.patientKind);
}

QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

Status writeFilms(Database& db, qint64 prescription, qint64 service, const AdmissionForm& f, const QString& time)
{
    for (qint64 film : f.films) {
        auto done = db.exec(QStringLiteral("INSERT INTO film_ezafeh_r (radif, date, time, code_film, code_service, "
                                           "bastary) VALUES (?, ?, ?, ?, ?, ?)"),
                            {prescription, f.admissionDate, time, film, service, f.patientKind == 1 ? 0 : 1});
        if (!done)
            return done.status();
    }
    return Status::success();
}

// The line of the file and prescription the grid has selected, in the group's reach.
Result<Rows> findLine(Database& db, const QString& group, qint64 file, qint64 prescription, qint64 row)
{
    return db.query(QStringLiteral("SELECT row, service, code_pezeshk FROM %1 WHERE %2 AND rid = ? AND radif = ? "
                                   "AND row = ?")
                        .arg(linesTable(group), lineFilter(group)),
                    {file, prescription, row});
}

// A patient file as stored: its kind and whether it was discharged.
struct FileRow {
    std::optional<int> patientKind;
    bool discharged = false;
    qint64 pid = 0;
};

Result<std::optional<FileRow>> readFile(Database& db, qint64 file)
{
    auto rows = db.query(QStringLiteral("SELECT pid, bimar_kind, tarkhis FROM register WHERE rid = ?"), {file});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<FileRow>();
    FileRow r;
    r.pid = rows->data[0][0].isNull() ? file : rows->data[0][0].toLongLong();
    if (!rows->data[0][1].isNull())
        r.patientKind = rows->data[0][1].toInt();
    r.discharged = !rows->data[0][2].isNull() && rows->data[0][2].toInt() == 1;
    return std::optional<FileRow>(r);
}

Status fileRefusal(const std::optional<FileRow>& file)
{
    if (!file)
        return Status::failure(reception_text::unknownFile,
                               QStringLiteral("sh_parvandeh"));
    if (file->discharged)
        return Status::failure(reception_text::discharged, QStringLiteral("sh_parvandeh"));
    return Status::success();
}

// Updates the insurer, the insurance number and the names of an existing patient.
Status updatePatient(Database& db, qint64 file, qint64 pid, const AdmissionForm& f, const Checked& c,
                     const InsuranceNumber::Stored& ins)
{
    return db.transaction([&](Database& tx) -> Status {
        QString sql = QStringLiteral("UPDATE register SET ins_code = ?");
        QVariantList values{c.insurer.value_or(0)};
        if (ins.insNoTamin) {
            sql += QStringLiteral(", insnotamin = ?, ins_no = ?");
            values << *ins.insNoTamin << orNull(ins.insNo);
        }
        sql += QStringLiteral(" WHERE rid = ?");
        values << file;
        auto r = tx.exec(sql, values);
        if (!r)
            return r.status();
        auto b = tx.exec(QStringLiteral("UPDATE bimar SET name = ?, family = ? WHERE pid_s = ?"),
                         {f.name, f.family, pid});
        return b ? Status::success() : b.status();
    });
}

Status checkInsurerKnown(Database& db, const Checked& c)
{
    if (!c.insurer || *c.insurer == 0)
        return Status::success();
    auto n = db.scalar(QStringLiteral("SELECT count(*) FROM organs_m WHERE code = ?"), {*c.insurer});
    if (!n)
        return n.status();
    if (n->toLongLong() == 0)
        return Status::failure(reception_text::unknownInsurer, QStringLiteral("c_bimeh"));
    return Status::success();
}

Status checkGiverKnown(Database& db, const Checked& c)
{
    if (!c.discountGiver || *c.discountGiver == 0)
        return Status::success();
    auto n = db.scalar(QStringLiteral("SELECT count(*) FROM takhfif WHERE code = ? AND (active IS NULL OR active <> 0)"),
                       {*c.discountGiver});
    if (!n)
        return n.status();
    if (n->toLongLong() == 0)
        return Status::failure(reception_text::unknownCode, QStringLiteral("c_takhfif_d"));
    return Status::success();
}

// The form's values checked and converted, and its codes known: everything before a write.
Status checkValues(Database& db, const AdmissionForm& f, int century, Checked& c)
{
    if (Status s = checkForm(f, century, c); !s)
        return s;
    if (Status s = checkInsurerKnown(db, c); !s)
        return s;
    return checkGiverKnown(db, c);
}

// The discount fields as pricing leaves them: both filled when one was given.
void showDiscount(AdmissionOutcome& out, const Checked& c, const PricedLine& p)
{
    const bool given = c.discount.amount || c.discount.percent;
    out.discountAmount = given ? QString::number(p.discount.amount) : QString();
    out.discountPercent = given ? QString::number(p.discount.percent) : QString();
}

QString clockNow()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

AdmissionOutcome AdmissionStore::save(const AdmissionForm& f)
{
    Database& db = session_.db();
    AdmissionOutcome out;
    out.fileNumber = f.fileNumber;
    out.discountAmount = f.discountAmount;
    out.discountPercent = f.discountPercent;

    if (f.councilNumber.trimmed().isEmpty() || f.specialty.trimmed().isEmpty())
        return refused(out, Status::failure(reception_text::noCouncilNumber,
                                            QStringLiteral("c_pezeshk")));
    if (f.prescriptionKind < 0)
        return refused(out, Status::failure(reception_text::noPrescriptionKind,
                                            QStringLiteral("noe_noskhe")));
    Checked c;
    c.tamin = InsuranceNumber::IsTaminInsurer(f.insurerCode, session_.TaminCodes);
    if (Status s = InsuranceNumber::checkBeforeSave(f.insNo, c.tamin, false); !s)
        return refused(out, s);
    if (f.group.trimmed().isEmpty())
        return refused(out, Status::failure(reception_text::groupFirst,
                                            QStringLiteral("c_tservice")));
    if (Status s = checkValues(db, f, session_.century(), c); !s)
        return refused(out, s);
    const InsuranceNumber::Stored ins = InsuranceNumber::toStored(f.insNo, f.insurerCode, c.tamin);
    const bool named = !f.name.trimmed().isEmpty() && !f.family.trimmed().isEmpty();

    // The patient.
    if (!c.file && named) {
        auto today = session_.ServerDate();
        if (!today)
            return refused(out, today.status());
        auto now = session_.ServerTime();
        if (!now)
            return refused(out, now.status());
        qint64 file = 0;
        Status written = db.transaction([&](Database& tx) -> Status {
            if (c.doctor) {
                auto r = tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe - 1 "
                                                "WHERE code = ? AND num_noskhe > 0"),
                                 {*c.doctor});
                if (!r)
                    return r.status();
            }
            if (Status locked = tx.lockForNumbering(QStringLiteral("register.pid")); !locked)
                return locked;
            auto max = tx.scalar(QStringLiteral("SELECT max(pid) FROM register"));
            if (!max)
                return max.status();
            file = (max->isNull() ? 0 : max->toLongLong()) + 1;
            QStringList cols{QStringLiteral("rid"), QStringLiteral("pid"), QStringLiteral("ins_code"),
                             QStringLiteral("from_date"), QStringLiteral("from_hour"), QStringLiteral("bimar_kind"),
                             QStringLiteral("tarkhis")};
            QVariantList vals{file, file, c.insurer.value_or(0), *today, *now, f.patientKind, 0};
            if (ins.insNoTamin) {
                cols << QStringLiteral("insnotamin") << QStringLiteral("ins_no");
                vals << *ins.insNoTamin << orNull(ins.insNo);
            }
            auto r = tx.exec(QStringLiteral("INSERT INTO register (%1) VALUES (%2)")
                                 .arg(cols.join(QStringLiteral(", ")), placeholders(cols.size())),
                             vals);
            if (!r)
                return r.status();
            auto b = tx.exec(QStringLiteral("INSERT INTO bimar (pid_s, name, paznum, family) VALUES (?, ?, 1, ?)"),
                             {file, f.name, f.family});
            return b ? Status::success() : b.status();
        });
        if (!written)
            return refused(out, written);
        c.file = file;
        out.fileNumber = QString::number(file);
    } else if (c.file) {
        auto stored = readFile(db, *c.file);
        if (!stored)
            return refused(out, stored.status());
        if (Status s = fileRefusal(*stored); !s)
            return refused(out, s);
        if (named) {
            if (Status s = updatePatient(db, *c.file, (*stored)->pid, f, c, ins); !s)
                return refused(out, s);
        }
    }
    if (!c.file)
        return refused(out, Status::failure(reception_text::patientIncomplete));

    // The line.
    std::optional<Service> service;
    if (c.service) {
        auto found = findService(db, f.group, *c.service);
        if (!found)
            return refused(out, found.status());
        service = *found;
    }
    if (!service)
        return refused(out, Status::failure(reception_text::lineIncomplete,
                                            QStringLiteral("c_geraphy")));
    const QString clock = clockNow();
    out.admissionClock = clock;
    QString date = f.admissionDate;
    auto today = session_.ServerDate();
    if (!today)
        return refused(out, today.status());
    if (date.trimmed().isEmpty() || isBlank(date))
        date = *today;
    auto priced = priceLine(session_, *service, c, date);
    if (!priced)
        return refused(out, priced.status());
    showDiscount(out, c, *priced);

    const bool sono = isSono(f.group);
    const bool mammo = f.group.trimmed() == QLatin1String("3");
    qint64 prescription = 0;
    AdmissionForm filmsForm = f;
    filmsForm.admissionDate = date;
    Status written = db.transaction([&](Database& tx) -> Status {
        if (c.prescription) {
            prescription = *c.prescription;
            if (!sono) {
                // A mammography line marks the whole prescription of this file as mammography.
                auto r = tx.exec(QStringLiteral("UPDATE eventsradio SET r_s_m = ? WHERE radif = ? AND rid = ?"),
                                 {mammo ? 1 : 0, prescription, *c.file});
                if (!r)
                    return r.status();
            }
        } else {
            auto next = sono ? Numbering::ComputeNextSonoRadif(tx) : Numbering::AllocateSerial(tx);
            if (!next)
                return next.status();
            prescription = *next;
        }
        QStringList cols{QStringLiteral("rid"), QStringLiteral("radif"), QStringLiteral("tservice"),
                         QStringLiteral("service"), QStringLiteral("sdate"), QStringLiteral("stime"),
                         QStringLiteral("opid"), QStringLiteral("rvucode"), QStringLiteral("rvuverjen")};
        QVariantList vals{*c.file, prescription, sono ? 2 : service->tcode, service->code, *today, clock,
                          session_.CurrentUserCode, service->rvuCode, session_.RvuVersion};
        if (!sono) {
            cols << QStringLiteral("r_s_m");
            vals << (mammo ? 1 : 0);
        }
        priceColumns(*priced, c, cols, vals);
        headerColumns(f, c, ins, sono, cols, vals);
        auto r = tx.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(linesTable(f.group), cols.join(QStringLiteral(", ")), placeholders(cols.size())),
                         vals);
        if (!r)
            return r.status();
        if (!sono)
            return writeFilms(tx, prescription, service->code, filmsForm, clock);
        return Status::success();
    });
    if (!written)
        return refused(out, written);

    out.prescription = prescription;
    out.lineWritten = true;
    out.confirmation = reception_text::lineSaved.arg(prescription);
    out.focus = QStringLiteral("c_geraphy");
    return out;
}

AdmissionOutcome AdmissionStore::edit(const AdmissionForm& f)
{
    Database& db = session_.db();
    AdmissionOutcome out;
    out.fileNumber = f.fileNumber;
    out.discountAmount = f.discountAmount;
    out.discountPercent = f.discountPercent;

    Checked c;
    c.tamin = InsuranceNumber::IsTaminInsurer(f.insurerCode, session_.TaminCodes);
    if (Status s = InsuranceNumber::checkBeforeSave(f.insNo, c.tamin, true); !s)
        return refused(out, s);
    if (f.insurerCode.trimmed() != QLatin1String("0") && f.insNo.meli.isEmpty())
        return refused(out, Status::failure(reception_text::insuranceNumberRequired,
                                            QStringLiteral("edtMeliCode")));
    if (Status s = checkValues(db, f, session_.century(), c); !s)
        return refused(out, s);
    const InsuranceNumber::Stored ins = InsuranceNumber::toStored(f.insNo, f.insurerCode, c.tamin);
    const bool named = !f.name.trimmed().isEmpty() && !f.family.trimmed().isEmpty();
    const bool lineGiven = c.prescription && c.service;

    if (!c.file)
        out.errors << Status::failure(reception_text::noFileToEdit, QStringLiteral("sh_parvandeh"));
    std::optional<FileRow> stored;
    if (c.file) {
        auto read = readFile(db, *c.file);
        if (!read)
            return refused(out, read.status());
        stored = *read;
        if (Status s = fileRefusal(stored); !s)
            return refused(out, s);
    }
    if (c.file && named) {
        if (stored->patientKind && *stored->patientKind != f.patientKind) {
            out.plainMessage = reception_text::kindUnchangeable;
            out.focus = QStringLiteral("Bimar_kind");
            return out;
        }
        if (Status s = updatePatient(db, *c.file, stored->pid, f, c, ins); !s)
            return refused(out, s);
        if (!lineGiven) {
            out.confirmation = reception_text::patientEdited;
            return out;
        }
    }
    if (!lineGiven) {
        if (out.errors.isEmpty())
            out.errors << Status::failure(reception_text::inputIncomplete);
        out.focus = out.errors.last().field();
        return out;
    }

    if (f.group.trimmed().isEmpty())
        return refused(out, Status::failure(reception_text::groupFirst,
                                            QStringLiteral("c_tservice")));
    if (!c.file)
        return refused(out, Status::failure(reception_text::noFileToEditLine,
                                            QStringLiteral("sh_parvandeh")));
    auto found = findService(db, f.group, *c.service);
    if (!found)
        return refused(out, found.status());
    if (!*found)
        return refused(out, Status::failure(reception_text::lineIncomplete,
                                            QStringLiteral("c_geraphy")));
    const Service service = **found;
    out.admissionClock = clockNow();
    QString date = f.admissionDate;
    if (isBlank(date)) {
        auto today = session_.ServerDate();
        if (!today)
            return refused(out, today.status());
        date = *today;
    }
    auto priced = priceLine(session_, service, c, date);
    if (!priced)
        return refused(out, priced.status());
    showDiscount(out, c, *priced);

    auto line = findLine(db, f.group, *c.file, *c.prescription, f.selectedRow.value_or(0));
    if (!line)
        return refused(out, line.status());
    if (line->empty())
        return refused(out, Status::failure(reception_text::lineNotInFile, QStringLiteral("radif")));
    const qint64 row = line->data[0][0].toLongLong();
    const qint64 oldService = line->data[0][1].toLongLong();
    const QVariant oldDoctor = line->data[0][2];
    const bool sono = isSono(f.group);
    const bool mammo = f.group.trimmed() == QLatin1String("3");
    AdmissionForm filmsForm = f;
    filmsForm.admissionDate = date;

    Status written = db.transaction([&](Database& tx) -> Status {
        QStringList cols{QStringLiteral("service"), QStringLiteral("opid")};
        QVariantList vals{service.code, session_.CurrentUserCode};
        if (!sono) {
            cols << QStringLiteral("r_s_m");
            vals << (mammo ? 1 : 0);
        }
        priceColumns(*priced, c, cols, vals);
        headerColumns(f, c, ins, sono, cols, vals);
        QStringList sets;
        for (const QString& col : cols)
            sets << col + QStringLiteral(" = ?");
        vals << row;
        auto r = tx.exec(QStringLiteral("UPDATE %1 SET %2 WHERE row = ?").arg(linesTable(f.group), sets.join(", ")),
                         vals);
        if (!r)
            return r.status();
        // The letterhead moves from the line's old referring doctor to the new one.
        const qint64 oldCode = oldDoctor.isNull() ? 0 : oldDoctor.toLongLong();
        if (c.doctor.value_or(0) != oldCode && c.doctor) {
            auto taken = tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe - 1 "
                                                "WHERE code = ? AND num_noskhe > 0"),
                                 {*c.doctor});
            if (!taken)
                return taken.status();
            if (*taken > 0 && oldCode != 0) {
                auto back = tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe + 1 "
                                                   "WHERE code = ? AND num_noskhe IS NOT NULL"),
                                    {oldCode});
                if (!back)
                    return back.status();
            }
        }
        if (!sono) {
            auto gone = tx.exec(QStringLiteral("DELETE FROM film_ezafeh_r WHERE radif = ? AND code_service IN (?, ?)"),
                                {*c.prescription, oldService, service.code});
            if (!gone)
                return gone.status();
            return writeFilms(tx, *c.prescription, service.code, filmsForm, out.admissionClock);
        }
        return Status::success();
    });
    if (!written)
        return refused(out, written);

    out.prescription = *c.prescription;
    out.lineWritten = true;
    out.confirmation = reception_text::lineEdited;
    out.focus = QStringLiteral("c_geraphy");
    return out;
}

AdmissionOutcome AdmissionStore::remove(const AdmissionForm& f)
{
    Database& db = session_.db();
    AdmissionOutcome out;
    out.fileNumber = f.fileNumber;
    const auto file = digits(f.fileNumber);
    if (!file)
        return refused(out, Status::failure(reception_text::noFileToDelete,
                                            QStringLiteral("sh_parvandeh")));
    const auto prescription = digits(f.prescription);
    if (!prescription)
        return refused(out, Status::failure(reception_text::noPrescriptionToDelete,
                                            QStringLiteral("radif")));
    auto line = findLine(db, f.group, *file, *prescription, f.selectedRow.value_or(0));
    if (!line)
        return refused(out, line.status());
    if (line->empty())
        return refused(out, Status::failure(reception_text::prescriptionNotInFile,
                                            QStringLiteral("radif")));
    const qint64 row = line->data[0][0].toLongLong();
    const qint64 service = line->data[0][1].toLongLong();
    const bool sono = isSono(f.group);
    Status done = db.transaction([&](Database& tx) -> Status {
        auto r = tx.exec(QStringLiteral("DELETE FROM %1 WHERE row = ?").arg(linesTable(f.group)), {row});
        if (!r)
            return r.status();
        if (!sono) {
            auto films = tx.exec(QStringLiteral("DELETE FROM film_ezafeh_r WHERE radif = ? AND code_service = ?"),
                                 {*prescription, service});
            if (!films)
                return films.status();
        }
        return Status::success();
    });
    if (!done)
        return refused(out, done);
    out.prescription = *prescription;
    out.confirmation = reception_text::lineDeleted;
    out.focus = QStringLiteral("c_geraphy");
    return out;
}

// ---------------------------------------------------------------------------------------------
// Loading.

Result<PatientFileView> AdmissionStore::LoadAdmission(const QString& fileNumber)
{
    Database& db = session_.db();
    const Status unknown = Status::failure(reception_text::unknownFile,
                                           QStringLiteral("c_tservice"));
    const auto file = digits(fileNumber);
    if (!file)
        return unknown;
    auto reg = db.query(QStringLiteral("SELECT pid, ins_code, insnotamin, bimar_kind, tarkhis FROM register "
                                       "WHERE rid = ?"),
                        {*file});
    if (!reg)
        return reg.status();
    if (reg->empty())
        return unknown;
    const QVariantList& r = reg->data[0];
    if (!r[4].isNull() && r[4].toInt() == 1)
        return Status::failure(reception_text::discharged, QStringLiteral("c_tservice"));
    PatientFileView v;
    v.fileNumber = *file;
    v.insurerCode = shown(r[1]);
    v.insNo = InsuranceNumber::fromStored(r[2], InsuranceNumber::IsTaminInsurer(v.insurerCode, session_.TaminCodes));
    if (!r[3].isNull())
        v.patientKind = r[3].toInt();
    const qint64 pid = r[0].isNull() ? *file : r[0].toLongLong();
    auto patient = db.query(QStringLiteral("SELECT name, family FROM bimar WHERE pid_s = ?"), {pid});
    if (!patient)
        return patient.status();
    if (!patient->empty()) {
        v.name = shown(patient->data[0][0]);
        v.family = shown(patient->data[0][1]);
    }
    return v;
}

Result<Rows> AdmissionStore::fileLines(const QString& group, qint64 fileNumber)
{
    return session_.db().query(
        QStringLiteral("SELECT e.*, s.name AS geraphy_name, e.tarefeh * COALESCE(e.tedadgrafi, 1) AS grafi "
                       "FROM %1 e LEFT JOIN services s ON s.code = e.service "
                       "WHERE %2 AND e.rid = ? ORDER BY e.radif, e.row")
            .arg(linesTable(group), gridFilter(group)),
        {fileNumber});
}

Result<std::optional<qint64>> AdmissionStore::fileOfPrescription(const QString& group, qint64 prescription)
{
    const QString filter = isSono(group) ? QStringLiteral("tservice = 2") : lineFilter(group);
    auto rid = session_.db().scalar(QStringLiteral("SELECT rid FROM %1 WHERE %2 AND radif = ? ORDER BY row")
                                        .arg(linesTable(group), filter),
                                    {prescription});
    if (!rid)
        return rid.status();
    if (rid->isNull())
        return std::optional<qint64>();
    return std::optional<qint64>(rid->toLongLong());
}

ServiceLineView AdmissionStore::ShowServiceLine(const Rows& lines, int index)
{
    ServiceLineView v;
    if (index < 0 || index >= lines.size())
        return v;
    auto at = [&](const char* name) { return lines.value(index, QString::fromLatin1(name)); };
    v.row = at("row").toLongLong();
    v.prescription = shown(at("radif"));
    v.serviceCode = shown(at("service"));
    v.count = at("tedadgrafi").isNull() ? QStringLiteral("1") : at("tedadgrafi").toString();
    const bool mammo = !at("r_s_m").isNull() && at("r_s_m").toInt() == 1;
    v.group = mammo ? QStringLiteral("3") : QString();
    v.insurerCode = shown(at("ins_code"));
    v.insNoTamin = at("insnotamin");
    v.validityDate = shownMask(at("etebar_date"));
    v.lineGroup = shown(at("tservice"));
    v.executor = shownCode(at("dcode"));
    v.reporter = shownCode(at("pezeshk_p"));
    v.discountGiver = shownCode(at("takhfifcode"));
    v.discountAmount = at("takhfifmab").isNull() || at("takhfifmab").toDouble() == 0
                           ? QString()
                           : QString::number(wholeRials(at("takhfifmab")));
    v.discountPercent = at("takhfifzar").isNull() || at("takhfifzar").toDouble() == 0
                            ? QString()
                            : QString::number(wholeRials(at("takhfifzar")));
    v.ward = shown(at("wcode"));
    v.handNo = shown(at("hand_no"));
    v.age = shown(at("sen"));
    v.sexIndex = at("sex").isNull() ? 0 : at("sex").toInt() - 1;
    v.doctorGroupIndex = at("group").isNull() ? -1 : at("group").toInt() - 1;
    v.bookletPage = at("sh_daftar").isNull() ? QStringLiteral("0") : at("sh_daftar").toString();
    v.diseaseKind = at("noe_bimary").isNull() ? 0 : at("noe_bimary").toInt();
    v.prescriptionKind = at("noe_noskhe").isNull() ? 0 : at("noe_noskhe").toInt() - 1;
    v.previousMammo = !at("mamo_gh").isNull() && at("mamo_gh").toInt() == 1;
    v.months = shown(at("mah"));
    v.cancerHistory = !at("saratan").isNull() && at("saratan").toInt() == 1;
    v.address = shown(at("address"));
    v.tel = shown(at("tel"));
    v.prescriptionDate = shownMask(at("daten"));
    v.answerDate = shownMask(at("tozih"));
    v.printDate = shownMask(at("datep"));
    v.exposures = shown(at("t_expose"));
    v.mobile = shown(at("tozihat"));
    v.doctorName = shown(at("pezeshk"));
    v.doctorCode = shown(at("code_pezeshk"));
    v.councilNumber = shown(at("nezam_p"));
    v.sdate = shown(at("sdate"));
    v.stime = shown(at("stime"));
    return v;
}

Result<QList<std::pair<qint64, QString>>> AdmissionStore::lineFilms(qint64 prescription, qint64 service)
{
    auto rows = session_.db().query(QStringLiteral("SELECT f.code_film, m.name FROM film_ezafeh_r f "
                                                   "LEFT JOIN film m ON m.code = f.code_film "
                                                   "WHERE f.radif = ? AND f.code_service = ? ORDER BY f.row"),
                                    {prescription, service});
    if (!rows)
        return rows.status();
    QList<std::pair<qint64, QString>> films;
    for (const QVariantList& r : rows->data)
        films << std::make_pair(r[0].toLongLong(), r[1].isNull() ? QStringLiteral("  ") : r[1].toString());
    return films;
}

// ---------------------------------------------------------------------------------------------
// Totals.

namespace {

// Cash, vouchers and cheques received for a prescription, less the refunds.
Result<qint64> paidFor(Database& db, const QString& group, qint64 file, qint64 prescription)
{
    auto rows = db.query(QStringLiteral("SELECT sum(mab_bon), sum(mab_check), sum(mab_naghd), sum(barghasht) "
                                        "FROM d_pardakht WHERE rid = ? AND radif = ? AND tservice = ?"),
                         {file, prescription, paymentService(group)});
    if (!rows)
        return rows.status();
    const QVariantList& r = rows->data[0];
    if (r[2].isNull())
        return qint64(0);
    return wholeRials(r[0]) + wholeRials(r[1]) + wholeRials(r[2]) - wholeRials(r[3]);
}

void settle(TotalsPanel& t, qint64 patientPays)
{
    const qint64 d = patientPays - t.paid;
    if (d < 1) {
        t.credit = t.paid - patientPays;
        t.debt = 0;
    } else {
        t.debt = d;
        t.credit = 0;
    }
}

}  // namespace

Result<TotalsPanel> AdmissionStore::RefreshTotals(const QString& group, const QString& fileNumber,
                                                  const QString& prescription)
{
    TotalsPanel t;
    const auto file = digits(fileNumber);
    const auto radif = digits(prescription);
    if (!file || !radif)
        return t;
    Database& db = session_.db();
    auto sums = db.query(QStringLiteral("SELECT sum(tarefeh * COALESCE(tedadgrafi, 1)), "
                                        "sum(mazad * COALESCE(tedadgrafi, 1)), "
                                        "sum(pardakhtibimeh * COALESCE(tedadgrafi, 1)), "
                                        "sum(pardakhtibimar * COALESCE(tedadgrafi, 1)), "
                                        "sum(sahmsalamat * COALESCE(tedadgrafi, 1)), "
                                        "sum(sahmp * COALESCE(tedadgrafi, 1)), sum(takhfifmab) "
                                        "FROM %1 WHERE radif = ? AND rid = ?")
                             .arg(linesTable(group)),
                         {*radif, *file});
    if (!sums)
        return sums.status();
    const QVariantList& s = sums->data[0];
    TotalsRow& p = t.prescription;
    p.tariff = s[0].isNull() || s[1].isNull() ? 0 : wholeRials(s[0]);
    p.insurer = wholeRials(s[2]);
    p.patientPays = wholeRials(s[3]);
    p.subsidy = wholeRials(s[4]);
    p.patientShare = wholeRials(s[5]);
    p.discount = wholeRials(s[6]);
    t.line = p;
    auto paid = paidFor(db, group, *file, *radif);
    if (!paid)
        return paid.status();
    t.paid = *paid;
    settle(t, p.patientPays);
    return t;
}

Result<TotalsPanel> AdmissionStore::lineTotals(const QString& group, const Rows& lines, int index)
{
    if (index < 0 || index >= lines.size())
        return TotalsPanel();
    auto at = [&](const char* name) { return lines.value(index, QString::fromLatin1(name)); };
    auto t = RefreshTotals(group, shown(at("rid")), shown(at("radif")));
    if (!t)
        return t;
    const double n = at("tedadgrafi").isNull() ? 1.0 : at("tedadgrafi").toDouble();
    auto times = [&](const char* name) {
        const QVariant v = at(name);
        return v.isNull() ? qint64(0) : Pricing::roundHalfEven(v.toDouble() * n);
    };
    TotalsRow& l = t->line;
    l.tariff = times("tarefeh");
    l.insurer = times("pardakhtibimeh");
    l.patientPays = times("pardakhtibimar");
    l.patientShare = times("sahmp");
    l.subsidy = times("sahmsalamat");
    l.discount = wholeRials(at("takhfifmab"));
    return t;
}
