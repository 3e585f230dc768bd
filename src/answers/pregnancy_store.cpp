/*
 * Keeps a prescription's pregnancy sonography record in hamelegi and prints it together with the
 * prescription's answers. kColumns is the single list of record columns with their length limits;
 * columns() derives the names from it in that order, and load, save and printData all build their
 * statements from those names, so the order of values always matches the order of columns. save
 * refuses a user without the sonography answering right, checks every length, then in one
 * transaction updates or inserts the record and writes the answer through AnswerStore::saveIn, so
 * both commit together. printData joins the record with one page per distinct answer.
 */
#include "answers/pregnancy_store.h"

#include "answers/answer_messages.h"
#include "shell/code_values.h"
#include "shell/database.h"
#include "shell/session.h"

using reception::ServiceGroup;

namespace {

// A record column and the most characters save accepts for it.
struct Column {
    const char* name;
    int maxLength;
};

// The measurements (value, then the week it matches), then the findings, the age and the notes.
const Column kColumns[] = {
    {"crl1", 50},          {"crl2", 50},      {"bpd1", 50},     {"bpd2", 50},     {"fl1", 50},
    {"fl2", 50},           {"hc1", 50},       {"hc2", 50},      {"ac1", 50},      {"ac2", 50},
    {"presentation", 100}, {"fetal", 100},    {"placenta", 100}, {"amniotic", 100}, {"fetus", 100},
    {"efbw", 100},         {"edc", 100},      {"g_age", 50},    {"g_w", 50},      {"g_day", 100},
    {"molahezat", 1000},
};

}  // namespace

const QStringList& PregnancyRecord::columns()
{
    // Built once on first use from kColumns; later calls return the same list.
    static const QStringList names = [] {
        QStringList n;
        for (const Column& c : kColumns)
            n << QLatin1String(c.name);
        return n;
    }();
    return names;
}

int PregnancyRecord::maxLength(const QString& column)
{
    for (const Column& c : kColumns)
        if (column == QLatin1String(c.name))
            return c.maxLength;
    // Zero for a name outside kColumns; save only ever asks for names from columns(), so it always
    // gets a real limit.
    return 0;
}

PregnancyRecord PregnancyRecord::defaults()
{
    PregnancyRecord r;
    // Every column is present, even if empty, so a form bound to the record finds each key.
    for (const QString& c : columns())
        r.values.insert(c, QString());
    r.values[QStringLiteral("fetal")] = QStringLiteral("Normal");
    r.values[QStringLiteral("amniotic")] = QStringLiteral("Normal");
    r.values[QStringLiteral("fetus")] = QStringLiteral("Single");
    r.values[QStringLiteral("efbw")] = QStringLiteral(" gr");
    return r;
}

Result<std::optional<PregnancyRecord>> PregnancyStore::load(qint64 prescription)
{
    // Ordered by code, so when a prescription has several rows the first one is the one loaded.
    auto rows = session_.db().query(
        QStringLiteral("SELECT %1 FROM hamelegi WHERE radif = ? ORDER BY code").arg(PregnancyRecord::columns().join(u',')),
        {prescription});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<PregnancyRecord>();
    PregnancyRecord r;
    for (const QString& c : PregnancyRecord::columns())
        r.values.insert(c, rows->row(0).text(c.toLatin1().constData()));
    return std::optional<PregnancyRecord>(r);
}

Status PregnancyStore::save(qint64 prescription, const PregnancyRecord& record, const AnswerTarget& answerTarget,
                            const AnswerText& answer, std::optional<qint64> doctor, const QString& serviceNames)
{
    AnswerStore answers(session_);
    // The right is checked before any length, so a user without it never learns which field is too
    // long.
    if (Status s = answers.mayAnswer(ServiceGroup::Sonography); !s)
        return s;
    // For example, notes of 1001 characters are refused with 1000 in the message and the focus on
    // molahezat.
    for (const QString& c : PregnancyRecord::columns())
        if (record.value(c).size() > PregnancyRecord::maxLength(c))
            return Status::failure(QStringLiteral("متن وارد شده بيش از %1 حرف مي باشد").arg(PregnancyRecord::maxLength(c)), c);
    // Date and time are taken from the server before the transaction so every desk stamps records
    // with the same clock.
    auto date = session_.ServerDate();
    if (!date)
        return date.status();
    auto time = session_.ServerTime();
    if (!time)
        return time.status();
    return session_.db().transaction([&](Database& tx) -> Status {
        // Two desks saving the first record of one prescription at once would add two rows.
        if (Status s = tx.lockForNumbering(QStringLiteral("hamelegi")); !s)
            return s;
        QVariantList values;
        QStringList sets;
        for (const QString& c : PregnancyRecord::columns()) {
            sets << c + QStringLiteral(" = ?");
            values << record.value(c);
        }
        // The values run columns, sdate, stime, opr; the prescription is appended to a copy, as
        // the WHERE value in the update and as radif in the insert.
        values << *date << *time << session_.CurrentUserCode;
        auto changed = tx.exec(QStringLiteral("UPDATE hamelegi SET %1, sdate = ?, stime = ?, opr = ? WHERE radif = ?")
                                   .arg(sets.join(QStringLiteral(", "))),
                               QVariantList(values) << prescription);
        if (!changed)
            return changed.status();
        if (*changed == 0) {
            // One mark for each of the 21 columns plus sdate, stime, opr and radif: 25 in all.
            QStringList marks(PregnancyRecord::columns().size() + 4, QStringLiteral("?"));
            auto added = tx.exec(QStringLiteral("INSERT INTO hamelegi (%1, sdate, stime, opr, radif) VALUES (%2)")
                                     .arg(PregnancyRecord::columns().join(QStringLiteral(", ")),
                                          marks.join(QStringLiteral(", "))),
                                 QVariantList(values) << prescription);
            if (!added)
                return added.status();
        }
        // Written in the same transaction, so a refused or failing answer leaves the record
        // unsaved too.
        auto written = answers.saveIn(tx, answerTarget, answer, doctor, serviceNames);
        return written ? Status::success() : written.status();
    });
}

Result<TemplateData> PregnancyStore::printData(qint64 prescription, std::optional<qint64> file)
{
    auto record = load(prescription);
    if (!record)
        return record.status();
    if (!*record)
        return Status::failure(answer_text::noPregnancyRecord);
    AnswerStore answers(session_);
    if (!file) {
        // Without a file, the file of the prescription's first sonography line is used, so the
        // query below sees only that patient's lines.
        auto first = answers.line(ServiceGroup::Sonography, prescription);
        if (!first)
            return first.status();
        if (!*first)
            return Status::failure(answer_text::notAPrescription);
        file = (*first)->file;
    }
    // One record per distinct answer of the prescription's lines, in the order of its lines: a
    // prescription answered as a whole prints once, and each different answer prints too.
    auto rows = session_.db().query(
        QStringLiteral("SELECT e.sen, e.sdate, e.pezeshk, e.pasokh, e.align_p, e.all_graphy, b.name AS bimar_name, "
                       "b.family AS bimar_family, d.onvan AS onvane_dr, g.name AS name_pezeshk "
                       "FROM eventssono e LEFT JOIN g_aks2 g ON e.pezeshk_p = g.code "
                       "LEFT JOIN %1 d ON e.code_pezeshk = d.code "
                       "LEFT JOIN register r ON e.rid = r.rid "
                       "LEFT JOIN bimar b ON r.pid = b.pid_s "
                       "WHERE e.radif = ? AND e.rid = ? "
                       "GROUP BY e.sen, e.sdate, e.pezeshk, e.pasokh, e.align_p, e.all_graphy, b.name, b.family, "
                       "d.onvan, g.name ORDER BY min(e.row)")
            .arg(code_values::perCode(QStringLiteral("rs_doctors"), {QStringLiteral("onvan")})),
        {prescription, *file});
    if (!rows)
        return rows.status();
    // Lines exist in the table but none belongs to this prescription and file.
    if (rows->empty())
        return Status::failure(answer_text::notAPrescription);
    QList<TemplateRecord> answered, unanswered;
    for (const Row r : *rows) {
        TemplateRecord rec;
        for (const char* column : {"sen", "sdate", "pezeshk", "all_graphy", "onvane_dr", "name_pezeshk"})
            rec.insert(QLatin1String(column), r.text(column));
        // The body is shown without the two blanks it is stored behind, so the emptiness test
        // below is not fooled by them.
        rec.insert(QStringLiteral("pasokh"), shownBody(r.text("pasokh")));
        // Any nonzero align_p prints left to right; zero or null prints right to left.
        rec.insert(QStringLiteral("dir_p"), r["align_p"].toInt() != 0 ? QStringLiteral("ltr") : QStringLiteral("rtl"));
        // Trimmed so a patient with no name and family gives an empty string rather than a lone
        // blank.
        rec.insert(QStringLiteral("name_bimar"),
                   (r.text("bimar_name") + QLatin1Char(' ') + r.text("bimar_family")).trimmed());
        (rec.value(QStringLiteral("pasokh")).trimmed().isEmpty() ? unanswered : answered) << rec;
    }
    // A line not answered yet adds no page beside the answered ones; with no answer at all the
    // measurements still print once.
    QList<TemplateRecord> pages = answered.isEmpty() ? unanswered.mid(0, 1) : answered;
    // The query returned rows, so pages holds at least one record and first() below always has one
    // to take.
    for (qsizetype i = 0; i < pages.size(); ++i)
        // Each answer after the first starts a page of its own.
        pages[i].insert(QStringLiteral("later"), i == 0 ? QString() : QStringLiteral("1"));
    TemplateData data;
    data.fields = pages.first();
    data.lists.insert(QStringLiteral("answers"), pages);
    data.fields.insert(QStringLiteral("radif"), QString::number(prescription));
    data.fields.insert(QStringLiteral("title"), session_.LetterheadTitle);
    // The measurements come from the loaded record, not from the answer rows, so they are the same
    // whichever page prints.
    for (const QString& c : PregnancyRecord::columns())
        data.fields.insert(c, (*record)->value(c));
    return data;
}
