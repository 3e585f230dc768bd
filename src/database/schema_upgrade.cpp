#include "database/schema_upgrade.h"

#include "database/schema_catalogue.h"
#include "database/seed_rows.h"
#include "database/user_table_upgrade.h"
#include "shell/database.h"
#include "shell/password_hash.h"
#include "shell/session.h"

using namespace Qt::StringLiterals;
using schema::SchemaCatalogue;

namespace {

using Work = std::function<Result<qint64>(Database&)>;

struct Step {
    QString key;
    QString label;
    Work work;
};

// Runs one step in a transaction of its own and gives the rows it changed.
Result<qint64> inTransaction(Database& db, const Work& work)
{
    qint64 rows = 0;
    Status s = db.transaction([&](Database& tx) -> Status {
        auto r = work(tx);
        if (!r)
            return r.status();
        rows = *r;
        return Status::success();
    });
    if (!s)
        return s;
    return rows;
}

Result<qint64> changed(Database& db, const QString& sql, const QVariantList& values = {})
{
    auto r = db.exec(sql, values);
    if (!r)
        return r.status();
    return qint64(*r);
}

// A tariff-book code as text, whatever type an older layout gave its column: codes such as
// "7010A5" must never be compared as numbers.
QString codeText(const QString& column) { return u"TRIM(CAST(%1 AS VARCHAR(20)))"_s.arg(column); }

// No code yet: nothing, blank, or the "-1" older desks wrote for none.
QString noCode(const QString& column)
{
    return u"(%1 IS NULL OR %2 IN ('', '-1'))"_s.arg(column, codeText(column));
}

QString realCode(const QString& column)
{
    return u"(%1 IS NOT NULL AND %2 NOT IN ('', '-1'))"_s.arg(column, codeText(column));
}

// A service without a code takes its national number, as the tariff book numbers services.
Result<qint64> fillServiceCodes(Database& db)
{
    return changed(db, u"UPDATE services SET rvucode = CAST(num AS VARCHAR(20)) WHERE %1 AND num IS NOT NULL"_s
                           .arg(noCode(u"rvucode"_s)));
}

// A service line without a code takes its service's code, once the services have theirs. A line
// whose service has no real code either is left as it is.
Work fillLineCodes(const QString& table)
{
    return [table](Database& db) {
        const QString service = u"SELECT %3 FROM services s WHERE s.code = %1.service AND %2"_s;
        return changed(db, u"UPDATE %1 SET rvucode = (%2) WHERE %3 AND EXISTS (%4)"_s.arg(
                               table, service.arg(table, realCode(u"s.rvucode"_s), u"MAX(s.rvucode)"_s),
                               noCode(u"rvucode"_s), service.arg(table, realCode(u"s.rvucode"_s), u"1"_s)));
    };
}

// Rows written before the tariff book was versioned belong to the book in force then.
Work fillVersion(const QString& table)
{
    return [table](Database& db) {
        return changed(db, u"UPDATE %1 SET rvuverjen = ? WHERE rvuverjen IS NULL"_s.arg(table),
                       {SeedRows::tariffBook().version});
    };
}

// The book's fixed values, written over whatever ts_s holds; a row that has them already is
// left alone, so the count says whether anything changed.
Result<qint64> rewriteTariffBook(Database& db)
{
    const TariffBookSettings& book = SeedRows::tariffBook();
    const std::pair<const char*, int> values[] = {
        {"rvuverjen", book.version}, {"bimarpro", book.patientProK}, {"inspro", book.insurerProK},
        {"rvu_k", book.rvuK},        {"pro_k", book.proK},           {"tech_k", book.techK}};
    QStringList sets, same;
    QVariantList bound, compared;
    for (const auto& [column, value] : values) {
        sets << u"%1 = ?"_s.arg(QLatin1String(column));
        same << u"COALESCE(%1, -1) = ?"_s.arg(QLatin1String(column));
        bound << value;
        compared << value;
    }
    return changed(db,
                   u"UPDATE ts_s SET %1 WHERE NOT (%2)"_s.arg(sets.join(u", "_s), same.join(u" AND "_s)),
                   bound + compared);
}

// The version date is the centre's to keep once it has one.
Result<qint64> fillTariffBookDate(Database& db)
{
    return changed(db, u"UPDATE ts_s SET verjendate = ? WHERE verjendate IS NULL OR TRIM(verjendate) = ''"_s,
                   {QString::fromLatin1(SeedRows::tariffBook().date)});
}

Result<qint64> clearTextPasswords(Database& db)
{
    auto rows = db.query(u"SELECT pass FROM t_user"_s);
    if (!rows)
        return rows.status();
    qint64 clear = 0;
    for (const QVariantList& row : rows->data)
        if (!row.value(0).isNull() && !PasswordHash::isHash(row.value(0).toString()))
            ++clear;
    return clear;
}

// The oldest users table is converted and its clear-text passwords hashed before anything else
// adds columns to it, so its layout is still the one the conversion knows.
Result<qint64> hashPasswords(Database& db)
{
    if (!db.tables().contains(u"t_user"_s))
        return qint64(0);
    auto clear = clearTextPasswords(db);
    if (!clear)
        return clear;
    Status migrated = UserTableUpgrade::run(db);
    if (!migrated)
        return migrated;
    return *clear;
}

// Creates the table of the catalogue, or adds the columns it lacks, and gives a settings table
// its one row; all in the caller's transaction.
Status ensureTable(Database& db, const schema::Table& table, SchemaReport& report)
{
    const Engine engine = db.engine();
    auto run = [&](const QString& sql) -> Status {
        auto r = db.exec(sql);
        return r ? Status::success() : r.status();
    };
    if (!db.tables().contains(table.name)) {
        if (Status s = run(SchemaCatalogue::createTable(table, engine)); !s)
            return s;
        report.createdTables << table.name;
        for (const schema::Index& index : table.indexes)
            if (Status s = run(SchemaCatalogue::createIndex(table, index, engine)); !s)
                return s;
    } else {
        report.foundTables << table.name;
        auto columns = db.columns(table.name);
        if (!columns)
            return columns.status();
        for (const schema::Column& c : table.columns) {
            if (columns->contains(c.name))
                continue;
            report.missingColumns << table.name + u'.' + c.name;
            for (const QString& sql : SchemaCatalogue::addColumn(table, c, engine))
                if (Status s = run(sql); !s)
                    return s;
        }
    }
    if (table.singleRow.isEmpty())
        return Status::success();
    auto count = db.scalar(u"SELECT COUNT(*) FROM "_s + table.name);
    if (!count)
        return count.status();
    return count->toLongLong() > 0 ? Status::success() : run(u"INSERT INTO %1 DEFAULT VALUES"_s.arg(table.name));
}

const QString kStopped = u"بازيابي ساختار جداول پيش از پايان متوقف شد؛ مراحل انجام شده ماندگار است و اجراي "
                         u"دوباره، بقيه را انجام مي دهد"_s;

std::vector<Step> seedSteps()
{
    std::vector<Step> steps;
    for (const SeedTable& seed : SeedRows::tables())
        steps.push_back({u"seeded_"_s + seed.table, u"رديف هاي پايه "_s + seed.table,
                         [seed](Database& db) -> Result<qint64> {
                             auto rows = SeedRows::writeWhereEmpty(db, seed);
                             if (!rows)
                                 return rows.status();
                             return qint64(*rows);
                         }});
    return steps;
}

// Each step runs on its own: a step that manages its transactions itself (seeding, the users
// table) is not wrapped again.
Status runSteps(Database& db, const std::vector<Step>& steps, bool ownTransactions, UpgradeReport& report,
                const UpgradeProgress& progress, qint64 done, qint64 total)
{
    for (const Step& step : steps) {
        auto rows = ownTransactions ? step.work(db) : inTransaction(db, step.work);
        if (!rows)
            return rows.status();
        report.steps.push_back({step.key, step.label, *rows});
        ++done;
        if (progress && !progress(done, total))
            return Status::failure(kStopped);
    }
    return Status::success();
}

}  // namespace

qint64 UpgradeReport::rows(const QString& key) const
{
    for (const UpgradeStep& s : steps)
        if (s.key == key)
            return s.rows;
    return -1;
}

qint64 UpgradeReport::changes() const
{
    qint64 total = 0;
    for (const UpgradeStep& s : steps)
        total += s.rows;
    return total;
}

Result<UpgradeReport> SchemaUpgrade::run(Database& db, const UpgradeProgress& progress)
{
    const std::vector<Step> users{{u"passwords_hashed"_s, u"رمزهاي عبور رمزنگاري شده"_s, hashPasswords}};
    const std::vector<Step> data{
        {u"services_rvucode"_s, u"کد تعرفه سرويس ها"_s, fillServiceCodes},
        {u"eventsradio_rvucode"_s, u"کد تعرفه خدمات راديولوژي"_s, fillLineCodes(u"eventsradio"_s)},
        {u"eventssono_rvucode"_s, u"کد تعرفه خدمات سونوگرافي"_s, fillLineCodes(u"eventssono"_s)},
        {u"services_rvuverjen"_s, u"ورژن تعرفه سرويس ها"_s, fillVersion(u"services"_s)},
        {u"eventsradio_rvuverjen"_s, u"ورژن تعرفه خدمات راديولوژي"_s, fillVersion(u"eventsradio"_s)},
        {u"eventssono_rvuverjen"_s, u"ورژن تعرفه خدمات سونوگرافي"_s, fillVersion(u"eventssono"_s)},
        {u"tariff_book"_s, u"ضرايب کتاب تعرفه"_s, rewriteTariffBook},
        {u"tariff_book_date"_s, u"تاريخ ورژن تعرفه"_s, fillTariffBookDate},
    };
    const std::vector<Step> seeds = seedSteps();
    const qint64 total = qint64(users.size() + 1 + data.size() + seeds.size());
    if (progress && !progress(0, total))
        return Status::failure(kStopped);

    UpgradeReport report;
    if (Status s = runSteps(db, users, true, report, progress, 0, total); !s)
        return s;

    // Tables, columns and indexes, then the views over them, in one transaction.
    auto schema = SchemaInstaller::install(db);
    if (!schema)
        return schema.status();
    report.schema = *schema;
    report.steps.push_back({u"created_tables"_s, u"جدول هاي ساخته شده"_s, qint64(schema->createdTables.size())});
    report.steps.push_back({u"added_columns"_s, u"ستون هاي افزوده شده"_s, qint64(schema->missingColumns.size())});
    if (progress && !progress(qint64(users.size()) + 1, total))
        return Status::failure(kStopped);

    const qint64 afterSchema = qint64(users.size()) + 1;
    if (Status s = runSteps(db, data, false, report, progress, afterSchema, total); !s)
        return s;
    if (Status s = runSteps(db, seeds, true, report, progress, afterSchema + qint64(data.size()), total); !s)
        return s;
    auto duplicates = duplicateCodes(db);
    if (!duplicates)
        return duplicates.status();
    report.duplicates = *duplicates;
    return report;
}

Result<std::vector<DuplicateCodes>> SchemaUpgrade::duplicateCodes(Database& db)
{
    std::vector<DuplicateCodes> found;
    for (const QString& table : {u"tservices"_s, u"services"_s, u"organs_m"_s, u"rs_doctors"_s}) {
        auto rows = db.query(u"SELECT code FROM %1 WHERE code IS NOT NULL GROUP BY code HAVING COUNT(*) > 1 "
                             "ORDER BY code"_s.arg(table));
        if (!rows)
            return rows.status();
        DuplicateCodes d{table, {}};
        for (const QVariantList& r : rows->data)
            d.codes << r.value(0).toLongLong();
        found.push_back(d);
    }
    return found;
}

Result<UpgradeReport> SchemaUpgrade::seed(Database& db)
{
    UpgradeReport report;
    if (Status s = runSteps(db, seedSteps(), true, report, {}, 0, 0); !s)
        return s;
    auto filled = SeedRows::fillTariffBookWhereEmpty(db);
    if (!filled)
        return filled.status();
    report.steps.push_back({u"tariff_book_filled"_s, u"ضرايب کتاب تعرفه"_s, qint64(filled->size())});
    return report;
}

Result<UpgradeReport> SchemaUpgrade::addTariffMarkers(Database& db)
{
    const schema::Table* ts = SchemaCatalogue::table(u"ts"_s);
    Q_ASSERT(ts);
    UpgradeReport report;
    Status s = db.transaction([&](Database& tx) -> Status {
        report = UpgradeReport{};
        Status locked = tx.lockForNumbering(u"schema"_s);
        return locked ? ensureTable(tx, *ts, report.schema) : locked;
    });
    if (!s)
        return s;
    report.steps.push_back(
        {u"created_tables"_s, u"جدول هاي ساخته شده"_s, qint64(report.schema.createdTables.size())});
    report.steps.push_back(
        {u"added_columns"_s, u"ستون هاي افزوده شده"_s, qint64(report.schema.missingColumns.size())});
    return report;
}

Result<bool> SchemaUpgrade::tariffBookMissing(Database& db)
{
    if (!db.tables().contains(u"ts_s"_s))
        return true;
    auto columns = db.columns(u"ts_s"_s);
    if (!columns)
        return columns.status();
    if (!columns->contains(u"pro_k"_s) || !columns->contains(u"tech_k"_s))
        return true;
    auto set = db.scalar(u"SELECT COUNT(*) FROM ts_s WHERE COALESCE(pro_k, 0) <> 0 AND COALESCE(tech_k, 0) <> 0"_s);
    if (!set)
        return set.status();
    return set->toLongLong() == 0;
}

void SchemaUpgrade::mirrorTariffBook(Session& session)
{
    const TariffBookSettings& book = SeedRows::tariffBook();
    session.RvuVersion = book.version;
    session.ProK = book.proK;
    session.TechK = book.techK;
    session.PatientProK = book.patientProK;
    session.InsurerProK = book.insurerProK;
}
