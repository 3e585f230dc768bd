/*
 * Reads, validates and writes the normal-answer templates, keeping every table name in this file
 * so no caller can steer a statement to another table. The helpers map a kind or a source to its
 * table, pick the column list that table has and build the condition that keeps radiology and
 * mammography rows of pasokh_n apart by tcode. The reading methods all go through list, which
 * turns each row into a NormalAnswer. save checks the service and title first, then updates or
 * inserts inside one transaction, drawing a new code there so it is taken under the numbering
 * lock.
 */
#include "answers/normal_answer_store.h"

#include "shell/database.h"
#include "shell/numbering.h"
#include "shell/persian_text.h"
#include "shell/user_rights.h"

namespace text = normal_answer_text;

namespace {

// The tables a kind or a source reads: names come only from here.
const QString kRadiologyTable = QStringLiteral("pasokh_n");
// pasokh_n2 holds only sonography templates and has no tcode column.
const QString kSonographyTable = QStringLiteral("pasokh_n2");
// pasokh_n3 is only read here: no statement in this file writes to it.
const QString kCombinedView = QStringLiteral("pasokh_n3");

bool isSonography(NormalAnswerKind kind) { return kind == NormalAnswerKind::Sonography; }

// Mammography maps to pasokh_n together with radiology; kindCondition then tells their rows apart.
const QString& tableOf(NormalAnswerKind kind) { return isSonography(kind) ? kSonographyTable : kRadiologyTable; }

const QString& tableOf(NormalAnswerSource source)
{
    // Radiology breaks out to the shared return below, which also catches a value outside the
    // three cases.
    switch (source) {
    case NormalAnswerSource::Radiology:
        break;
    case NormalAnswerSource::Sonography:
        return kSonographyTable;
    case NormalAnswerSource::Combined:
        return kCombinedView;
    }
    return kRadiologyTable;
}

// Any table but pasokh_n2 is selected with tcode, so a sonography select never names a column its
// table lacks.
bool hasTcode(const QString& table) { return table != kSonographyTable; }

QString columnsOf(const QString& table)
{
    return hasTcode(table) ? QStringLiteral("code, tcode, service, onvan, pasokh_f, pasokh_l, alignment")
                           : QStringLiteral("code, service, onvan, pasokh_f, pasokh_l, alignment");
}

// The tcode a radiology or mammography template carries in pasokh_n.
int tcodeOf(NormalAnswerKind kind) { return kind == NormalAnswerKind::Mammography ? 0 : 1; }

// The condition that keeps a statement to the kind's own rows: pasokh_n holds two kinds,
// pasokh_n2 one.
QString kindCondition(NormalAnswerKind kind)
{
    // Sonography gets an always-true condition so every statement can append "AND %3" the same way
    // whatever the kind.
    return isSonography(kind) ? QStringLiteral("1 = 1") : QStringLiteral("tcode = %1").arg(tcodeOf(kind));
}

// The groups of the services (services.tcode) a template of the kind may belong to.
QString serviceGroups(NormalAnswerKind kind)
{
    // Mammography templates accept radiology services too, and the reverse; only sonography is
    // kept to group 2.
    return isSonography(kind) ? QStringLiteral("tcode = 2") : QStringLiteral("tcode IN (0, 1)");
}

NormalAnswer answerAt(const Row& r)
{
    NormalAnswer a;
    a.code = r["code"].toLongLong();
    // A null tcode leaves the field unset rather than reading as group 0, which would be
    // mammography.
    if (!r.isNull("tcode"))
        a.tcode = r["tcode"].toInt();
    a.service = r["service"].toLongLong();
    a.title = r.text("onvan");
    a.farsi = r.text("pasokh_f");
    a.latin = r.text("pasokh_l");
    // Trimmed because the stored value may carry padding, so a stored "R " still compares equal to
    // "R".
    a.alignment = r.text("alignment").trimmed();
    return a;
}

}  // namespace

Result<std::vector<NormalAnswer>> NormalAnswerStore::list(const QString& sql, const QVariantList& values)
{
    auto rows = db_.query(sql, values);
    if (!rows)
        return rows.status();
    std::vector<NormalAnswer> out;
    out.reserve(size_t(rows->size()));
    for (const Row r : *rows)
        out.push_back(answerAt(r));
    return out;
}

Result<std::vector<NormalAnswer>> NormalAnswerStore::forServices(NormalAnswerSource source,
                                                                 const QList<qint64>& services)
{
    // Returns early because the IN list below would otherwise be empty, which is not valid SQL.
    if (services.isEmpty())
        return std::vector<NormalAnswer>();
    const QString& table = tableOf(source);
    QStringList marks;
    QVariantList values;
    // One placeholder per service keeps the codes as bound values: services {12, 15} give "service
    // IN (?, ?)" with values 12 and 15.
    for (qint64 s : services) {
        marks << QStringLiteral("?");
        values << s;
    }
    return list(QStringLiteral("SELECT %1 FROM %2 WHERE service <> 0 AND service IN (%3) ORDER BY onvan, code")
                    .arg(columnsOf(table), table, marks.join(QStringLiteral(", "))),
                values);
}

Result<std::optional<NormalAnswer>> NormalAnswerStore::byCode(qint64 code)
{
    // A radiology and a sonography template may share a code. The combined list has always held
    // the radiology and mammography templates before the sonography ones, so those come first.
    auto found = list(QStringLiteral("SELECT %1 FROM %2 WHERE code = ? "
                                     "ORDER BY CASE WHEN tcode = 2 THEN 1 ELSE 0 END, onvan")
                          .arg(columnsOf(kCombinedView), kCombinedView),
                      {code});
    if (!found)
        return found.status();
    // A missing code is an empty optional, not a failure; only a database error is a failure.
    if (found->empty())
        return std::optional<NormalAnswer>();
    return std::optional<NormalAnswer>(found->front());
}

Result<std::vector<NormalAnswer>> NormalAnswerStore::all(NormalAnswerKind kind)
{
    const QString& table = tableOf(kind);
    return list(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY onvan, code")
                    .arg(columnsOf(table), table, kindCondition(kind)),
                {});
}

Result<std::vector<NormalAnswer>> NormalAnswerStore::ofService(NormalAnswerKind kind, qint64 service)
{
    // Kept to the kind as well, so a form never takes (and then rewrites) a template of the other
    // kind that happens to share the service.
    const QString& table = tableOf(kind);
    // A code shared by a radiology and a mammography template in pasokh_n is told apart here by
    // tcode.
    return list(QStringLiteral("SELECT %1 FROM %2 WHERE service = ? AND %3 ORDER BY onvan, code")
                    .arg(columnsOf(table), table, kindCondition(kind)),
                {service});
}

Result<qint64> NormalAnswerStore::nextCode(NormalAnswerKind kind)
{
    // Read outside any transaction, so another desk may take this code before save draws its own.
    return isSonography(kind) ? Numbering::ComputeNextNormalCode2(db_) : Numbering::ComputeNextNormalCode(db_);
}

Result<QString> NormalAnswerStore::checkService(NormalAnswerKind kind, qint64 service)
{
    // The name of the service box on the form, so a refusal puts the focus there.
    const QString field = QStringLiteral("c_geraphy");
    auto rows = db_.query(QStringLiteral("SELECT name, active FROM services WHERE code = ? AND %1 ORDER BY row")
                              .arg(serviceGroups(kind)),
                          {service});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(text::unknownService, field);
    // Ordered by row, so when a code occurs more than once the earliest row decides the name and
    // the active flag.
    const Row r = rows->row(0);
    // A service without the flag counts as active, as everywhere else.
    if (!r.isNull("active") && r["active"].toInt() == 0)
        return Status::failure(text::inactiveService, field);
    return r.text("name");
}

Result<QString> NormalAnswerStore::checkService(NormalAnswerKind kind, const QString& typed)
{
    // Whatever typedNumber cannot read, empty text included, is reported the same way as a service
    // that does not exist.
    const auto service = typedNumber(typed);
    if (!service)
        return Status::failure(text::unknownService, QStringLiteral("c_geraphy"));
    return checkService(kind, *service);
}

Result<qint64> NormalAnswerStore::save(NormalAnswerKind kind, const NormalAnswer& answer, SaveAs as)
{
    // The checks run in this order, so the first failing one decides the message and the box that
    // gets the focus.
    if (answer.service == 0)
        return Status::failure(text::incomplete, QStringLiteral("c_geraphy"));
    if (answer.title.trimmed().isEmpty())
        return Status::failure(text::incomplete, QStringLiteral("onvan"));
    if (answer.title.size() > kTitleLength)
        return Status::failure(text::titleTooLong, QStringLiteral("onvan"));
    // The name is discarded; only whether the service passes matters here.
    if (auto name = checkService(kind, answer.service); !name)
        return name.status();

    const QString& table = tableOf(kind);
    // Anything but exactly "R" is stored as "L": "r", "RTL" and an empty alignment all become "L".
    const QString alignment = answer.alignment == QLatin1String("R") ? QStringLiteral("R") : QStringLiteral("L");
    qint64 stored = 0;
    // stored is written only inside the lambda and returned only after the transaction reports
    // success.
    const Status done = db_.transaction([&](Database& tx) -> Status {
        if (as == SaveAs::Edit) {
            QString sql = QStringLiteral("UPDATE %1 SET service = ?, pasokh_f = ?, pasokh_l = ?, onvan = ?, "
                                         "alignment = ? WHERE code = ? AND %2")
                              .arg(table, kindCondition(kind));
            // The condition on the kind stops an edit of a radiology code from rewriting a
            // mammography template with the same code.
            auto changed = tx.exec(sql, {answer.service, answer.farsi, answer.latin, answer.title, alignment,
                                         answer.code});
            if (!changed)
                return changed.status();
            // No row matched the code and kind, so the edit is refused with a failure status
            // instead of silently adding nothing.
            if (*changed == 0)
                return Status::failure(text::noSuchTemplate);
            stored = answer.code;
            return Status::success();
        }
        // Drawn here, under the lock the numbering takes for this table until the commit.
        auto code = isSonography(kind) ? Numbering::ComputeNextNormalCode2(tx) : Numbering::ComputeNextNormalCode(tx);
        if (!code)
            return code.status();
        // Only the pasokh_n insert writes tcode, set from the kind: 0 for mammography, 1 for
        // radiology.
        auto inserted =
            isSonography(kind)
                ? tx.exec(QStringLiteral("INSERT INTO pasokh_n2 (code, service, onvan, pasokh_f, pasokh_l, alignment) "
                                         "VALUES (?, ?, ?, ?, ?, ?)"),
                          {*code, answer.service, answer.title, answer.farsi, answer.latin, alignment})
                : tx.exec(QStringLiteral("INSERT INTO pasokh_n (code, tcode, service, onvan, pasokh_f, pasokh_l, "
                                         "alignment) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {*code, tcodeOf(kind), answer.service, answer.title, answer.farsi, answer.latin,
                           alignment});
        if (!inserted)
            return inserted.status();
        stored = *code;
        return Status::success();
    });
    if (!done)
        return done;
    return stored;
}

LookupRequest NormalAnswerStore::serviceList(NormalAnswerKind kind)
{
    LookupRequest r;
    r.table = QStringLiteral("services");
    // The list shows one group only, radiology 1 or mammography 0, while checkService accepts
    // either for those kinds.
    const int group = isSonography(kind) ? 2 : tcodeOf(kind);
    r.baseFilter = {{QStringLiteral("active"), {1}}, {QStringLiteral("tcode"), {group}}};
    return r;
}

bool NormalAnswerStore::mayChange(NormalAnswerKind kind, const UserRights& rights)
{
    return isSonography(kind) ? rights.normalS : rights.normalR;
}

QString NormalAnswerStore::noRight(NormalAnswerKind kind)
{
    return isSonography(kind) ? text::noRightSonography : text::noRightRadiology;
}
