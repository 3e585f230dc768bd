/*
 * Builds and runs the SQL statements behind the admission commands: opening and updating patient
 * files, drawing prescription numbers, inserting, rewriting and deleting service lines, and
 * writing their films. Functions taking tx run inside a transaction the caller has already opened
 * with lockAdmissions. Columns pairs each column name with its value, so that an INSERT's column
 * list, placeholders and bound values stay in the same order. addPrice and addHeader fill the
 * columns that insertLine and rewriteLine share, and done reduces an exec's row count to a Status.
 */
#include "reception/admission_writer.h"

#include "reception/line_tables.h"
#include "reception/reception_messages.h"
#include "shell/database.h"
#include "shell/numbering.h"
#include "shell/persian_text.h"

using reception::ServiceGroup;

namespace AdmissionWriter {

namespace {

using LineTables::isSono;
using LineTables::linesTable;

// An empty optional binds as a null QVariant, so the column receives NULL rather than an empty
// string.
QVariant orNull(const std::optional<QString>& v)
{
    return v ? QVariant(*v) : QVariant();
}

// Gives one "?" per column, comma separated: n = 3 gives "?, ?, ?".
QString placeholders(qsizetype n)
{
    QStringList q;
    for (qsizetype i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QStringLiteral(", "));
}

// Which lines of the group's table a command may reach: a radiology line is one of groups 0 and 1,
// every other group but sonography reaches the whole radiology table.
QString lineFilter(ServiceGroup group)
{
    switch (group) {
    case ServiceGroup::Radiology:
        return QStringLiteral("tservice IN (0, 1)");
    case ServiceGroup::Sonography:
        // Matches every row of the sonography table, and keeps findLine's WHERE clause well formed
        // before the conditions it appends.
        return QStringLiteral("1 = 1");
    case ServiceGroup::Mammography:
    case ServiceGroup::Other:
        break;
    }
    return QStringLiteral("tservice IN (0, 1, 2)");
}

// Column names and values of a statement being built.
struct Columns {
    // names and values grow together through add, so entry i of names always belongs to entry i of
    // values.
    QStringList names;
    QVariantList values;

    void add(const char* name, const QVariant& value)
    {
        names << QString::fromLatin1(name);
        values << value;
    }
};

// The price columns of a line.
void addPrice(Columns& c, const LineContent& line)
{
    const Pricing::LinePrice& p = line.priced.price;
    const Pricing::Discount& d = line.priced.discount;
    c.add("tarefeh", p.lineTariff);
    // The same tariff is stored twice, as given in tarefeh and as a double in ntarefeh.
    c.add("ntarefeh", double(p.lineTariff));
    c.add("mazad", 0);
    c.add("nmazad", 0.0);
    c.add("sahmp", p.patientShare);
    c.add("sahmins", p.insurerShare);
    c.add("pardakhtibimeh", p.insurerShare);
    // tsum is the insurer share plus the patient share, rounded half-even.
    c.add("tsum", Pricing::roundHalfEven(p.insurerShare + p.patientShare));
    // The patient pays the discount's payable amount, not the patient share.
    c.add("pardakhtibimar", double(d.payable));
    c.add("takhfifmab", double(d.amount));
    c.add("takhfifzar", double(d.percent));
    // With no discount giver the code stored is 0.
    c.add("takhfifcode", line.checked.discountGiver.value_or(0));
    c.add("sahmsalamat", 0.0);
    c.add("darsad", 0.0);
    c.add("raftari", 0);
    c.add("raftarpardakht", 0);
}

// The prescription columns a line carries, shared by a new line and an edited one. An edited
// sonography line keeps its mobile number and its executor-as-reporter as first written.
enum class HeaderFor { NewLine, EditedLine };
void addHeader(Columns& c, const LineContent& line, bool sono, HeaderFor purpose)
{
    const AdmissionForm& f = line.form;
    const CheckedAdmission& k = line.checked;
    using AdmissionChecks::storedDate;
    c.add("sen", k.age);
    c.add("sh_daftar", k.bookletPage);
    c.add("etebar_date", storedDate(f.validityDate));
    // The form's combo indexes start at 0 and the stored codes at 1, so sex index 0 is written as
    // 1.
    c.add("sex", f.sexIndex + 1);
    c.add("\"group\"", f.doctorGroupIndex + 1);
    c.add("noe_bimary", f.diseaseKind);
    c.add("noe_noskhe", f.prescriptionKind + 1);
    c.add("mamo_gh", f.previousMammo ? 1 : 0);
    c.add("mah", k.months);
    c.add("saratan", f.cancerHistory ? 1 : 0);
    // Empty address and phone are stored as "-" and "0" rather than as empty text.
    c.add("address", f.address.isEmpty() ? QStringLiteral("-") : f.address);
    c.add("tel", f.tel.isEmpty() ? QStringLiteral("0") : f.tel);
    // Leaving a column out of the list also leaves it out of rewriteLine's SET clause, which is
    // how an edited sonography line keeps tozihat and pezeshk_p; a new line always writes both.
    const bool keepsSonoColumns = sono && purpose == HeaderFor::EditedLine;
    if (!keepsSonoColumns)
        c.add("tozihat", f.mobile);
    c.add("ins_code", k.insurer.value_or(0));
    // The insurance number columns are written only when insNoTamin is present; otherwise an
    // insert leaves them to their defaults and an update leaves them as stored.
    if (k.insNo.insNoTamin) {
        c.add("insnotamin", *k.insNo.insNoTamin);
        c.add("ins_no", orNull(k.insNo.insNo));
    }
    c.add("tedadgrafi", k.count);
    c.add("snum", 1);
    c.add("dcode", k.executor);
    if (!keepsSonoColumns)
        c.add("pezeshk_p", sono ? k.executor : k.reporter);
    if (!sono)
        c.add("t_expose", k.exposures);
    if (k.ward)
        c.add("wcode", *k.ward);
    // A blank hand number is left out; otherwise it is trimmed and normalized before storing.
    if (!f.handNo.trimmed().isEmpty())
        c.add("hand_no", normalizePersian(f.handNo.trimmed()));
    c.add("internal", 1);
    c.add("tozih", storedDate(f.answerDate));
    c.add("pasokh_n_l", 0);
    c.add("pasokh_n_f", 0);
    c.add("daten", storedDate(f.prescriptionDate));
    c.add("datep", storedDate(f.printDate));
    c.add("pezeshk", f.doctorName);
    c.add("code_pezeshk", k.doctor.value_or(0));
    c.add("nezam_p", f.councilNumber);
    c.add("bimar_kind", f.patientKind);
}

// Drops the affected-row count, so an update that matches no row still succeeds.
Status done(const Result<int>& r)
{
    return r ? Status::success() : r.status();
}

}  // namespace

// Each command's transaction takes this one named lock first, so only one command at a time draws
// file and prescription numbers.
Status lockAdmissions(Database& tx)
{
    return tx.lockForNumbering(QStringLiteral("admissions"));
}

// Gives an empty optional when the register has no row for the file. A null pid falls back to the
// file number, and only a tarkhis of exactly 1 counts as discharged.
Result<std::optional<StoredFile>> readFile(Database& db, qint64 file)
{
    auto rows = db.query(QStringLiteral("SELECT pid, bimar_kind, tarkhis FROM register WHERE rid = ?"), {file});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<StoredFile>();
    const Row r = rows->row(0);
    StoredFile s;
    s.pid = r.isNull("pid") ? file : r["pid"].toLongLong();
    if (!r.isNull("bimar_kind"))
        s.patientKind = r["bimar_kind"].toInt();
    s.discharged = !r.isNull("tarkhis") && r["tarkhis"].toInt() == 1;
    return std::optional<StoredFile>(s);
}

// An unknown file and a discharged one are both refused with focus on sh_parvandeh.
Result<StoredFile> usableFile(Database& db, qint64 file)
{
    auto stored = readFile(db, file);
    if (!stored)
        return stored.status();
    if (!*stored)
        return Status::failure(reception_text::unknownFile, QStringLiteral("sh_parvandeh"));
    if ((*stored)->discharged)
        return Status::failure(reception_text::discharged, QStringLiteral("sh_parvandeh"));
    return **stored;
}

Result<qint64> openFile(Database& tx, const AdmissionForm& f, const CheckedAdmission& c, const QString& date,
                        const QString& time)
{
    // The admissions lock the caller holds also keeps max+1 from being drawn twice.
    auto max = tx.scalar(QStringLiteral("SELECT max(pid) FROM register"));
    if (!max)
        return max.status();
    // The next number is the largest pid plus one, or 1 on an empty register: with a largest pid
    // of 41 the file is 42, used as both rid and pid.
    const qint64 file = (max->isNull() ? 0 : max->toLongLong()) + 1;
    Columns cols;
    cols.add("rid", file);
    cols.add("pid", file);
    cols.add("ins_code", c.insurer.value_or(0));
    cols.add("from_date", date);
    cols.add("from_hour", time);
    cols.add("bimar_kind", f.patientKind);
    cols.add("tarkhis", 0);
    if (c.insNo.insNoTamin) {
        cols.add("insnotamin", *c.insNo.insNoTamin);
        cols.add("ins_no", orNull(c.insNo.insNo));
    }
    auto r = tx.exec(QStringLiteral("INSERT INTO register (%1) VALUES (%2)")
                         .arg(cols.names.join(QStringLiteral(", ")), placeholders(cols.names.size())),
                     cols.values);
    if (!r)
        return r.status();
    // The bimar row is keyed by the same number and always written with paznum 1.
    auto b = tx.exec(QStringLiteral("INSERT INTO bimar (pid_s, name, paznum, family) VALUES (?, ?, 1, ?)"),
                     {file, f.name, f.family});
    if (!b)
        return b.status();
    return file;
}

Status updatePatient(Database& db, qint64 file, qint64 pid, const AdmissionForm& f, const CheckedAdmission& c)
{
    // A save's transaction already holds the admissions lock.
    const bool locked = db.inTransaction();
    return db.transaction([&](Database& tx) -> Status {
        if (!locked)
            if (Status s = lockAdmissions(tx); !s)
                return s;
        // Rows that already hold what was typed (most saves of a returning patient) are not
        // written again.
        QString sql = QStringLiteral("UPDATE register SET ins_code = ?");
        // IS DISTINCT FROM compares nulls as values, so a stored NULL against a typed 0 still
        // counts as a change.
        QString changed = QStringLiteral("ins_code IS DISTINCT FROM ?");
        QVariantList values{c.insurer.value_or(0)};
        QVariantList before{c.insurer.value_or(0)};
        if (c.insNo.insNoTamin) {
            sql += QStringLiteral(", insnotamin = ?, ins_no = ?");
            changed += QStringLiteral(" OR insnotamin IS DISTINCT FROM ? OR ins_no IS DISTINCT FROM ?");
            values << *c.insNo.insNoTamin << orNull(c.insNo.insNo);
            before << *c.insNo.insNoTamin << orNull(c.insNo.insNo);
        }
        sql += QStringLiteral(" WHERE rid = ? AND (%1)").arg(changed);
        // Values bind in the order the statement reads: the SET values, then rid, then the same
        // values again for the change test. Without insNoTamin this gives "UPDATE register SET
        // ins_code = ? WHERE rid = ? AND (ins_code IS DISTINCT FROM ?)" with {insurer, file,
        // insurer}.
        values << file << before;
        if (Status s = done(tx.exec(sql, values)); !s)
            return s;
        return done(tx.exec(QStringLiteral("UPDATE bimar SET name = ?, family = ? WHERE pid_s = ? "
                                           "AND (name IS DISTINCT FROM ? OR family IS DISTINCT FROM ?)"),
                            {f.name, f.family, pid, f.name, f.family}));
    });
}

Status takeLetterhead(Database& tx, qint64 doctor)
{
    // The count is decremented only while it is above zero, so it never goes negative; a doctor
    // with none left, or an unknown code, changes nothing and still succeeds.
    return done(tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe - 1 "
                                       "WHERE code = ? AND num_noskhe > 0"),
                        {doctor}));
}

Status moveLetterhead(Database& tx, std::optional<qint64> doctor, std::optional<qint64> before)
{
    const qint64 oldCode = before.value_or(0);
    // There is nothing to move when no doctor is given or the doctor is unchanged; an absent
    // stored doctor counts as code 0.
    if (!doctor || *doctor == oldCode)
        return Status::success();
    auto taken = tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe - 1 "
                                        "WHERE code = ? AND num_noskhe > 0"),
                         {*doctor});
    if (!taken)
        return taken.status();
    // The old doctor gets one back only when the new one had one to give.
    if (*taken == 0 || oldCode == 0)
        return Status::success();
    // With old doctor 7 and new doctor 9 holding 3, doctor 9 drops to 2 and 7 gains one; if 9 held
    // none, neither changes. A null count on the old doctor is left untouched.
    return done(tx.exec(QStringLiteral("UPDATE rs_doctors SET num_noskhe = num_noskhe + 1 "
                                       "WHERE code = ? AND num_noskhe IS NOT NULL"),
                        {oldCode}));
}

Result<qint64> drawPrescription(Database& tx, ServiceGroup group)
{
    // Sonography draws from its own sequence and every other group from the shared serial, both
    // under the admissions lock the caller holds.
    return isSono(group) ? Numbering::ComputeNextSonoRadif(tx) : Numbering::AllocateSerial(tx);
}

Status markMammography(Database& tx, qint64 file, qint64 prescription, bool mammography)
{
    // Sets r_s_m on every eventsradio row of this file and prescription, 1 for mammography and 0
    // otherwise; matching no row is not an error.
    return done(tx.exec(QStringLiteral("UPDATE eventsradio SET r_s_m = ? WHERE radif = ? AND rid = ?"),
                        {mammography ? 1 : 0, prescription, file}));
}

Status insertLine(Database& tx, ServiceGroup group, qint64 file, qint64 prescription, const LineContent& line,
                  const QString& today, const QString& clock, int rvuVersion)
{
    const bool sono = isSono(group);
    const LineService& service = line.priced.service;
    Columns cols;
    cols.add("rid", file);
    cols.add("radif", prescription);
    // Sonography lines carry the fixed kSonographyLine code, other groups the service's own tcode.
    cols.add("tservice", sono ? LineTables::kSonographyLine : service.tcode);
    cols.add("service", service.code);
    // The line's own columns come first, then the price columns, then the header.
    cols.add("sdate", today);
    cols.add("stime", clock);
    cols.add("opid", line.user);
    cols.add("rvucode", service.rvuCode);
    cols.add("rvuverjen", rvuVersion);
    if (!sono)
        cols.add("r_s_m", group == ServiceGroup::Mammography ? 1 : 0);
    addPrice(cols, line);
    addHeader(cols, line, sono, HeaderFor::NewLine);
    return done(tx.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(linesTable(group), cols.names.join(QStringLiteral(", ")),
                                 placeholders(cols.names.size())),
                        cols.values));
}

// Changes only the service, operator, r_s_m, price and header columns; rid, radif, tservice,
// sdate, stime and the rvu columns stay as stored.
Status rewriteLine(Database& tx, ServiceGroup group, qint64 row, const LineContent& line)
{
    const bool sono = isSono(group);
    Columns cols;
    cols.add("service", line.priced.service.code);
    cols.add("opid", line.user);
    if (!sono)
        cols.add("r_s_m", group == ServiceGroup::Mammography ? 1 : 0);
    addPrice(cols, line);
    addHeader(cols, line, sono, HeaderFor::EditedLine);
    QStringList sets;
    for (const QString& name : cols.names)
        sets << name + QStringLiteral(" = ?");
    // The row goes last to bind to the "WHERE row = ?" after all the SET values.
    cols.values << row;
    return done(tx.exec(QStringLiteral("UPDATE %1 SET %2 WHERE row = ?")
                            .arg(linesTable(group), sets.join(QStringLiteral(", "))),
                        cols.values));
}

Status writeFilms(Database& tx, qint64 prescription, const LineContent& line, const QString& clock)
{
    // bastary is 0 when the patient kind is 1 and 1 for any other kind.
    const int inpatient = line.form.patientKind == 1 ? 0 : 1;
    // Writes one row per film, in the form's order, dated with the priced line's date rather than
    // today; an empty film list writes nothing.
    for (qint64 film : line.form.films) {
        auto written = tx.exec(QStringLiteral("INSERT INTO film_ezafeh_r (radif, date, time, code_film, code_service, "
                                              "bastary) VALUES (?, ?, ?, ?, ?, ?)"),
                               {prescription, line.priced.date, clock, film, line.priced.service.code, inpatient});
        if (!written)
            return written.status();
    }
    return Status::success();
}

Status removeFilms(Database& tx, qint64 prescription, const QList<qint64>& services)
{
    // The prescription binds first, then each service code in the order given; edit passes both
    // the stored and the new service so films of either are removed.
    QVariantList values{prescription};
    for (qint64 s : services)
        values << s;
    return done(tx.exec(QStringLiteral("DELETE FROM film_ezafeh_r WHERE radif = ? AND code_service IN (%1)")
                            .arg(placeholders(services.size())),
                        values));
}

Result<std::optional<StoredLine>> findLine(Database& db, ServiceGroup group, qint64 file, qint64 prescription,
                                           qint64 row)
{
    // A line is found only if its row, file and prescription all match and it lies within the
    // group's filter.
    auto rows = db.query(QStringLiteral("SELECT row, service, code_pezeshk FROM %1 WHERE %2 AND rid = ? AND radif = ? "
                                        "AND row = ?")
                             .arg(linesTable(group), lineFilter(group)),
                         {file, prescription, row});
    if (!rows)
        return rows.status();
    // An empty optional means no line in reach, which the callers turn into their own refusal.
    if (rows->empty())
        return std::optional<StoredLine>();
    const Row r = rows->row(0);
    StoredLine line;
    line.row = r["row"].toLongLong();
    line.service = r["service"].toLongLong();
    // A null code_pezeshk leaves the line's doctor unset, which moveLetterhead reads as code 0.
    if (!r.isNull("code_pezeshk"))
        line.doctor = r["code_pezeshk"].toLongLong();
    return std::optional<StoredLine>(line);
}

Status deleteLine(Database& tx, ServiceGroup group, qint64 row)
{
    // Deletes by row alone; the caller has already confirmed through findLine that the row belongs
    // to the file, the prescription and the group.
    return done(tx.exec(QStringLiteral("DELETE FROM %1 WHERE row = ?").arg(linesTable(group)), {row}));
}

}  // namespace AdmissionWriter
