/*
 * Reads and writes a doctor's answers on prescription lines, in the lines table LineTables picks
 * for each service group. All reads and writes go through the session's database; rights and the
 * current user come from the session. save runs saveIn in one transaction, and saveIn can also
 * join a caller's transaction. Answer bodies are stored with a two-space prefix that shownBody
 * strips on every read. printData turns the answered lines into template records, one per distinct
 * answer.
 */
#include "answers/answer_store.h"

#include "answers/answer_messages.h"
#include "reception/line_tables.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/session.h"

using reception::ServiceGroup;

namespace {

// The table name is spliced into the SQL text with arg, never bound, so it comes only from
// LineTables.
QString table(ServiceGroup group) { return LineTables::linesTable(group); }

// The services' names, one per code, for a join that must not repeat a line.
QString serviceNameTable() { return code_values::perCode(QStringLiteral("services"), {QStringLiteral("name")}); }

// The lines of a prescription the tab reads in the group's table.
QString prescriptionLines(ServiceGroup group)
{
    // In the sonography table every line with the prescription number is read. In the others only
    // tservice 0, 1 or 2 count, so a radiology line with tservice 3 is never found by line().
    return LineTables::isSono(group) ? QStringLiteral("radif = ?")
                                     : QStringLiteral("tservice IN (0, 1, 2) AND radif = ?");
}

// Null and 0 read as false, and any other integer as true. A non-numeric text converts to 0 and so
// reads as false.
bool flag(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

QString textOf(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// Keeps a null column apart from a stored 0. saveIn writes a missing doctor as 0, so such a line
// reads back as code 0, not as none.
std::optional<qint64> numberOrNone(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

QString direction(bool leftToRight) { return leftToRight ? QStringLiteral("ltr") : QStringLiteral("rtl"); }

// The target's lines: the prescription, within the file when known, and the one service when given.
QString targetFilter(const AnswerTarget& t, QVariantList& values, const QString& alias = QString())
{
    // Each value is appended in the order of its placeholder, after whatever values is already
    // holding. For prescription 77 in file 1534 with no service this gives "radif = ? AND rid = ?"
    // plus the values 77 and 1534.
    const QString p = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString where = p + QStringLiteral("radif = ?");
    values << t.prescription;
    if (t.file) {
        where += QStringLiteral(" AND ") + p + QStringLiteral("rid = ?");
        values << *t.file;
    }
    if (t.service) {
        where += QStringLiteral(" AND ") + p + QStringLiteral("service = ?");
        values << *t.service;
    }
    return where;
}

}  // namespace

// storedBody adds exactly two spaces. shownBody removes two only when both are there, so "  abc"
// and "abc" both show as "abc", and "   x" shows as " x".
QString storedBody(const QString& body) { return QStringLiteral("  ") + body; }

QString shownBody(const QString& stored)
{
    return stored.startsWith(QLatin1String("  ")) ? stored.mid(2) : stored;
}

ServiceGroup AnswerStore::groupOfLine(ServiceGroup shown, const AnswerLine& line)
{
    // Only a line shown under Radiology and read from a non-sonography table is split. r_s_m set
    // or tservice 0 makes it Mammography; for example, tservice 1 without r_s_m stays Radiology.
    if (line.fromSonographyTable || shown != ServiceGroup::Radiology)
        return shown;
    return line.mammography || line.tservice == 0 ? ServiceGroup::Mammography : ServiceGroup::Radiology;
}

bool AnswerStore::sonographyDoctors(ServiceGroup group, std::optional<int> lineGroup)
{
    // An empty lineGroup never equals 2, so a mammography line of unknown group uses the radiology
    // doctors.
    return group == ServiceGroup::Sonography || (group == ServiceGroup::Mammography && lineGroup == 2);
}

Result<AnswerStore::Patient> AnswerStore::patient(qint64 file)
{
    Database& db = session_.db();
    // The checks run in order: register row, then discharge, then the bimar row. Each refusal
    // carries the field name sh_parvandeh_p.
    auto reg = db.query(QStringLiteral("SELECT pid, tarkhis FROM register WHERE rid = ?"), {file});
    if (!reg)
        return reg.status();
    if (reg->empty())
        return Status::failure(answer_text::patientNotListed, QStringLiteral("sh_parvandeh_p"));
    const Row r = reg->row(0);
    if (r["tarkhis"].toInt() == 1)
        return Status::failure(answer_text::patientDischarged, QStringLiteral("sh_parvandeh_p"));
    auto person = db.query(QStringLiteral("SELECT name, family FROM bimar WHERE pid_s = ?"), {r["pid"]});
    if (!person)
        return person.status();
    if (person->empty())
        return Status::failure(answer_text::fileMissing, QStringLiteral("sh_parvandeh_p"));
    return Patient{person->row(0).text("name"), person->row(0).text("family")};
}

Result<std::optional<qint64>> AnswerStore::lastPrescription(ServiceGroup group, qint64 file)
{
    // max over no rows is NULL, so a file with no lines in the group gives an empty optional, not
    // 0.
    auto m = session_.db().scalar(QStringLiteral("SELECT max(radif) FROM %1 WHERE rid = ?").arg(table(group)), {file});
    if (!m)
        return m.status();
    return numberOrNone(*m);
}

Result<std::optional<AnswerLine>> AnswerStore::line(ServiceGroup group, qint64 prescription)
{
    auto rows = session_.db().query(
        QStringLiteral("SELECT rid, radif, service, tservice, r_s_m, sdate, stime, pezeshk, sen, mah, mamo_gh, "
                       "saratan, address, tel, pezeshk_p, pasokh, pasokh_h, pasokh_f, pasokh_single, align_p, "
                       "align_p_h, align_p_f FROM %1 WHERE %2 ORDER BY row")
            .arg(table(group), prescriptionLines(group)),
        {prescription});
    if (!rows)
        return rows.status();
    // No line is a success holding an empty optional, so callers can tell a missing prescription
    // from a database failure. Only the first line in row order fills the result.
    if (rows->empty())
        return std::optional<AnswerLine>();
    const Row r = rows->row(0);
    AnswerLine l;
    l.file = r["rid"].toLongLong();
    l.prescription = r["radif"].toLongLong();
    l.service = r["service"].toLongLong();
    l.tservice = r["tservice"].toInt();
    // A sonography-table line is never marked as mammography, whatever r_s_m holds.
    l.mammography = !LineTables::isSono(group) && flag(r["r_s_m"]);
    l.fromSonographyTable = LineTables::isSono(group);
    l.date = r.text("sdate");
    l.time = r.text("stime");
    l.referringDoctor = r.text("pezeshk");
    l.age = r.text("sen");
    l.months = r.text("mah");
    l.previousMammogram = flag(r["mamo_gh"]);
    l.cancerHistory = flag(r["saratan"]);
    l.address = r.text("address");
    l.tel = r.text("tel");
    l.answeringDoctor = numberOrNone(r["pezeshk_p"]);
    // An answer is read whenever pasokh is not null, even an empty one. answeredAlone matches the
    // '1' that saveIn writes for a single-service save.
    if (!r.isNull("pasokh")) {
        AnswerText a;
        a.body = shownBody(r.text("pasokh"));
        a.header = r.text("pasokh_h");
        a.footer = r.text("pasokh_f");
        a.bodyLeftToRight = flag(r["align_p"]);
        a.headerLeftToRight = flag(r["align_p_h"]);
        a.footerLeftToRight = flag(r["align_p_f"]);
        l.answer = a;
        l.answeredAlone = r.text("pasokh_single").trimmed() == QLatin1String("1");
    }
    return std::optional<AnswerLine>(l);
}

Result<QString> AnswerStore::serviceNames(ServiceGroup group, qint64 prescription)
{
    // Unlike line(), this reads every line of the prescription, whatever its tservice. The
    // per-code name table keeps a duplicated service code from repeating a line, and a code with
    // no name adds an empty entry.
    auto rows = session_.db().query(QStringLiteral("SELECT s.name FROM %1 e LEFT JOIN %2 s ON s.code = e.service "
                                                   "WHERE e.radif = ? ORDER BY e.row")
                                        .arg(table(group), serviceNameTable()),
                                    {prescription});
    if (!rows)
        return rows.status();
    QStringList names;
    for (const Row r : *rows)
        names << r.text("name");
    return names.join(QStringLiteral(" ، "));
}

Result<QList<qint64>> AnswerStore::services(ServiceGroup group, qint64 prescription)
{
    auto rows = session_.db().query(
        QStringLiteral("SELECT service FROM %1 WHERE radif = ? ORDER BY row").arg(table(group)), {prescription});
    if (!rows)
        return rows.status();
    QList<qint64> codes;
    for (const Row r : *rows)
        codes << r["service"].toLongLong();
    return codes;
}

Result<QString> AnswerStore::serviceName(qint64 code)
{
    // MAX gives exactly one row. An unknown code yields NULL, which comes back as an empty name,
    // not as a failure.
    auto name = session_.db().scalar(QStringLiteral("SELECT MAX(name) FROM services WHERE code = ?"), {code});
    if (!name)
        return name.status();
    return textOf(*name);
}

Result<bool> AnswerStore::prescriptionHasService(ServiceGroup group, qint64 prescription, qint64 service)
{
    auto n = session_.db().scalar(
        QStringLiteral("SELECT count(*) FROM %1 WHERE radif = ? AND service = ?").arg(table(group)),
        {prescription, service});
    if (!n)
        return n.status();
    return n->toLongLong() > 0;
}

Result<std::vector<AnswerLineChoice>> AnswerStore::fileLines(ServiceGroup group, qint64 file)
{
    // Lines are ordered by prescription and then by row, so a file's prescriptions come grouped in
    // number order.
    auto rows = session_.db().query(
        QStringLiteral("SELECT e.radif, e.service, e.tservice, e.sdate, e.stime, e.pasokh, e.pezeshk_p, s.name "
                       "FROM %1 e LEFT JOIN %2 s ON s.code = e.service WHERE e.rid = ? ORDER BY e.radif, e.row")
            .arg(table(group), serviceNameTable()),
        {file});
    if (!rows)
        return rows.status();
    std::vector<AnswerLineChoice> lines;
    for (const Row r : *rows) {
        AnswerLineChoice c;
        c.prescription = r["radif"].toLongLong();
        c.service = r["service"].toLongLong();
        c.tservice = r["tservice"].toInt();
        c.serviceName = r.text("name");
        c.date = r.text("sdate");
        c.time = r.text("stime");
        c.body = shownBody(r.text("pasokh"));
        c.answeringDoctor = numberOrNone(r["pezeshk_p"]);
        lines.push_back(c);
    }
    return lines;
}

Result<std::optional<AnsweringDoctor>> AnswerStore::answeringDoctor(bool sonography, qint64 code)
{
    // Sonography doctors are looked up in g_aks2 and all others in g_aks. An unknown code gives an
    // empty optional.
    auto rows = session_.db().query(QStringLiteral("SELECT name, activ FROM %1 WHERE code = ?")
                                        .arg(sonography ? QStringLiteral("g_aks2") : QStringLiteral("g_aks")),
                                    {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<AnsweringDoctor>();
    const Row r = rows->row(0);
    // A doctor whose activity was never set is taken as active, as the lists show them.
    return std::optional<AnsweringDoctor>(AnsweringDoctor{r.text("name"), r.isNull("activ") || flag(r["activ"])});
}

Status AnswerStore::mayAnswer(ServiceGroup group) const
{
    const UserRights& rights = session_.CurrentRights;
    // The sonography table needs pasokhS. Radiology and mammography, which share the other table,
    // both need pasokhR.
    const bool allowed = LineTables::isSono(group) ? rights.pasokhS : rights.pasokhR;
    return allowed ? Status::success() : Status::failure(answer_text::noRight);
}

Result<int> AnswerStore::save(const AnswerTarget& target, const AnswerText& text, std::optional<qint64> doctor,
                              const QString& serviceNames)
{
    int written = 0;
    // The count leaves the transaction through written, which is set only when saveIn succeeds. A
    // failure is returned from the lambda as its status.
    Status done = session_.db().transaction([&](Database& tx) -> Status {
        auto n = saveIn(tx, target, text, doctor, serviceNames);
        if (!n)
            return n.status();
        written = *n;
        return Status::success();
    });
    if (!done)
        return done;
    return written;
}

Result<int> AnswerStore::saveIn(Database& tx, const AnswerTarget& target, const AnswerText& text,
                                std::optional<qint64> doctor, const QString& serviceNames)
{
    // Rights are checked before the length and the length before any write, so a refused save
    // touches no row.
    if (Status s = mayAnswer(target.group); !s)
        return s;
    // The limit applies to the shown body before the two-space prefix, counted in QString units;
    // the stored text can be kMaxBody + 2 long.
    if (text.body.size() > kMaxBody)
        return Status::failure(answer_text::bodyTooLong.arg(kMaxBody), QStringLiteral("pasokh_p"));
    // These nine values fill the SET placeholders in order, and targetFilter appends the WHERE
    // values after them. Both pasokh_n_f and pasokh_n_l are reset to 0 on every save.
    QVariantList values{storedBody(text.body),
                        text.header,
                        text.footer,
                        text.bodyLeftToRight ? 1 : 0,
                        text.headerLeftToRight ? 1 : 0,
                        text.footerLeftToRight ? 1 : 0,
                        doctor.value_or(0),
                        session_.CurrentUserCode,
                        serviceNames};
    // The flag is written only when a single service is targeted. Saving the whole prescription
    // leaves pasokh_single as it already was.
    const QString single = target.service ? QStringLiteral(", pasokh_single = '1'") : QString();
    const QString where = targetFilter(target, values);
    auto n = tx.exec(QStringLiteral("UPDATE %1 SET pasokh = ?, pasokh_h = ?, pasokh_f = ?, pasokh_n_f = 0, "
                                    "pasokh_n_l = 0, align_p = ?, align_p_h = ?, align_p_f = ?, pezeshk_p = ?, "
                                    "sabt_k_p = ?, all_graphy = ?%2 WHERE %3")
                         .arg(table(target.group), single, where),
                     values);
    if (!n)
        return n.status();
    // Zero updated lines is a refusal. Inside save, it makes the transaction lambda fail too.
    if (*n == 0)
        return Status::failure(answer_text::notAnOutpatientPrescription, QStringLiteral("radif_p"));
    return *n;
}

Result<TemplateData> AnswerStore::printData(const AnswerTarget& given)
{
    AnswerTarget target = given;
    if (!target.file) {
        auto first = line(target.group, target.prescription);
        if (!first)
            return first.status();
        if (!*first)
            return Status::failure(answer_text::notAPrescription);
        // The file comes from the first line line() finds, under that method's tservice filter for
        // non-sonography tables.
        target.file = (*first)->file;
    }
    const bool sono = LineTables::isSono(target.group);
    QVariantList values;
    const QString where = targetFilter(target, values, QStringLiteral("e"));
    // The selected columns without their aliases serve as the GROUP BY list. Lines with the same
    // answer, patient and doctors therefore fold into one record, placed at their first row.
    const QString columns = QStringLiteral(
        "e.radif, e.sen, e.sdate, e.pezeshk, e.pasokh, e.pasokh_h, e.pasokh_f, e.align_p, e.align_p_h, "
        "e.align_p_f, e.all_graphy, b.name, b.family, d.onvan, g.name");
    // One record per distinct answer: a prescription answered as a whole prints once.
    auto rows = session_.db().query(
        QStringLiteral("SELECT e.radif, e.sen, e.sdate, e.pezeshk, e.pasokh, e.pasokh_h, e.pasokh_f, e.align_p, "
                       "e.align_p_h, e.align_p_f, e.all_graphy, b.name AS bimar_name, b.family AS bimar_family, "
                       "d.onvan AS onvane_dr, g.name AS name_pezeshk "
                       "FROM %1 e LEFT JOIN %2 g ON e.pezeshk_p = g.code "
                       "LEFT JOIN %5 d ON e.code_pezeshk = d.code "
                       "LEFT JOIN register r ON e.rid = r.rid "
                       "LEFT JOIN bimar b ON r.pid = b.pid_s "
                       "WHERE %3 AND e.pasokh IS NOT NULL "
                       "GROUP BY %4 ORDER BY min(e.row)")
            .arg(table(target.group), sono ? QStringLiteral("g_aks2") : QStringLiteral("g_aks"), where, columns,
                 code_values::perCode(QStringLiteral("rs_doctors"), {QStringLiteral("onvan")})),
        values);
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(answer_text::noAnswer);
    TemplateData data;
    // The template's answers list holds one record per distinct answer, in row order.
    QList<TemplateRecord>& answers = data.lists[QStringLiteral("answers")];
    for (const Row r : *rows) {
        TemplateRecord rec;
        for (const char* column : {"radif", "sen", "sdate", "pezeshk", "pasokh_h", "pasokh_f", "all_graphy",
                                   "onvane_dr", "name_pezeshk"})
            rec.insert(QLatin1String(column), r.text(column));
        rec.insert(QStringLiteral("pasokh"), shownBody(r.text("pasokh")));
        rec.insert(QStringLiteral("name_bimar"), (r.text("bimar_name") + QLatin1Char(' ') + r.text("bimar_family")).trimmed());
        rec.insert(QStringLiteral("dir_p"), direction(flag(r["align_p"])));
        rec.insert(QStringLiteral("dir_p_h"), direction(flag(r["align_p_h"])));
        rec.insert(QStringLiteral("dir_p_f"), direction(flag(r["align_p_f"])));
        // Each answer after the first starts a page of its own.
        rec.insert(QStringLiteral("later"), answers.isEmpty() ? QString() : QStringLiteral("1"));
        answers << rec;
    }
    // The page's own fields are a copy of the first answer's record plus the letterhead title. A
    // template that reads no list still prints the first answer.
    data.fields = answers.first();
    data.fields.insert(QStringLiteral("title"), session_.LetterheadTitle);
    return data;
}
