/*
 * Loads one version of a tariff book from a sheet into tbl_rvu_total. Header cells are matched to
 * five roles by comparing folded text with folded name lists. Each row is then checked for code,
 * title, units and starred flag, and only rows passing every check are kept; the others go into
 * the report with their line and reason. The kept rows replace all rows of that version in one
 * transaction, which refuses to replace the version recorded in ts_s unless replaceInForce is set.
 */
#include "basedata/tariff_import.h"

#include "shell/database.h"
#include "shell/persian_text.h"

#include <QHash>
#include <array>
#include <cmath>

namespace {

// Widths of tbl_rvu_total's text columns: a longer value is refused rather than cut.
constexpr int kCodeWidth = 20;
constexpr int kTitleWidth = 250;

// Role values index the column array and roleName; RoleCount must stay last.
enum Role { Code, Title, ProUnit, TechUnit, Star, RoleCount };

const char* roleName(int role)
{
    // Names in Role order, used in messages about missing or doubled columns.
    static const char* names[RoleCount] = {"code", "title", "professional units", "technical units", "starred"};
    return names[role];
}

// A header or flag word in one form: Persian letters, lower case, without blanks, joiners,
// hamza or punctuation ("جزء حرفه‌اي", "جز حرفه اي" and "Pro_Unit" meet their list entries).
QString fold(const QString& text)
{
    // Folding runs on the text after normalizePersian and lowering, so "Pro_Unit" gives "prounit",
    // and a cell made only of dropped characters gives an empty string.
    QString out;
    for (QChar c : normalizePersian(text).toLower()) {
        // Dropped are white space, the zero-width non-joiner, the right-to-left and left-to-right
        // marks, hamza and hamza above, and _ - . * ( ).
        if (c.isSpace() || c == QChar(0x200C) || c == QChar(0x200F) || c == QChar(0x200E) || c == QChar(0x0621) ||
            c == QChar(0x0654) || c == u'_' || c == u'-' || c == u'.' || c == u'*' || c == u'(' || c == u')')
            continue;
        out += c;
    }
    return out;
}

const QHash<QString, int>& headerRoles()
{
    // Built once on first use; each entry is folded like header cells, so entries differing only
    // in blanks, such as the two spellings in the starred list, become one key for the same role.
    static const QHash<QString, int> roles = [] {
        const std::array<QStringList, RoleCount> names{
            QStringList{"code", "rvucode", "rvu", "kod", "کد", "کدملی", "کدخدمت", "کدارزشنسبی", "کدrvu", "کدتعرفه"},
            QStringList{"title", "rvutitle", "name", "description", "شرح", "شرحخدمت", "شرحکد", "عنوان", "نام",
                        "نامخدمت", "عنوانخدمت"},
            QStringList{"prounit", "prounits", "pro", "professional", "professionalunit", "professionalunits",
                        "جزحرفهای", "حرفهای", "جزوحرفهای", "ارزشحرفهای", "واحدحرفهای", "جزحرفهایrvu"},
            QStringList{"techunit", "techunits", "tech", "technical", "technicalunit", "technicalunits", "جزفنی",
                        "فنی", "جزوفنی", "ارزشفنی", "واحدفنی", "جزفنیrvu"},
            QStringList{"isstar", "star", "starred", "ستاره", "ستارهدار", "کدستارهدار", "ستاره دار"},
        };
        QHash<QString, int> r;
        for (int role = 0; role < RoleCount; ++role)
            for (const QString& n : names[role])
                r.insert(fold(n), role);
        return r;
    }();
    return roles;
}

Result<std::array<int, RoleCount>> findColumns(const QStringList& header)
{
    std::array<int, RoleCount> at;
    at.fill(-1);
    // Unmatched header cells are ignored; a second column matching a role already found refuses
    // the sheet, naming both columns counted from 1.
    for (int i = 0; i < header.size(); ++i) {
        const auto found = headerRoles().constFind(fold(header.at(i)));
        if (found == headerRoles().cend())
            continue;
        if (at[*found] >= 0)
            return Status::failure(QStringLiteral("columns %1 (\"%2\") and %3 (\"%4\") both give the %5")
                                       .arg(at[*found] + 1)
                                       .arg(header.at(at[*found]))
                                       .arg(i + 1)
                                       .arg(header.at(i), QString::fromLatin1(roleName(*found))));
        at[*found] = i;
    }
    // All five roles must be found; the message lists every missing one together with the whole
    // header row.
    QStringList missing;
    for (int role = 0; role < RoleCount; ++role)
        if (at[role] < 0)
            missing << QString::fromLatin1(roleName(role));
    if (!missing.isEmpty())
        return Status::failure(QStringLiteral("the sheet lacks the column%1 %2 (its header row reads: %3); nothing was loaded")
                                   .arg(missing.size() > 1 ? QStringLiteral("s") : QString(),
                                        missing.join(QStringLiteral(", ")),
                                        header.join(QStringLiteral(" | "))));
    return at;
}

// Units as typed: Persian or Arabic digits and the Arabic decimal separator are read too.
std::optional<double> units(const QString& cell)
{
    // normalizePersian and the replaced Arabic decimal separator let Persian-typed numbers parse;
    // an empty cell counts as 0 units.
    QString t = normalizePersian(cell).trimmed();
    t.replace(QChar(0x066B), u'.');
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > TariffImport::kMaxUnits)
        return std::nullopt;
    return v;
}

std::optional<int> starFlag(const QString& cell)
{
    // Both word lists are folded once so they compare directly with a folded cell.
    static const auto folded = [](std::initializer_list<const char*> words) {
        QStringList out;
        for (const char* w : words)
            out << fold(QString::fromUtf8(w));
        return out;
    };
    static const QStringList yes = folded({"1", "yes", "y", "true", "x", "بله", "بلی", "دارد", "ستاره دار"});
    static const QStringList no = folded({"", "0", "no", "n", "false", "خير", "خیر", "ندارد"});
    // Printed books mark starred codes with asterisks.
    const QString raw = cell.trimmed();
    // Checked on the raw text because fold drops '*': "***" would fold to an empty string and
    // match the no list.
    if (!raw.isEmpty() && raw.count(u'*') == raw.size())
        return 1;
    // An empty cell folds to "" and reads as 0; a word in neither list gives nullopt.
    const QString t = fold(cell);
    if (yes.contains(t))
        return 1;
    if (no.contains(t))
        return 0;
    return std::nullopt;
}

// A row that passed every check, ready to insert.
struct TariffLine {
    QString code, title;
    double pro = 0, tech = 0;
    int star = 0;
};

}  // namespace

Status TariffImport::importFile(Database& db, const QString& path, int version, bool replaceInForce,
                                TariffImportReport& report)
{
    // Reads with the reader's default size cap; a read failure is returned as is, and the report
    // is left untouched.
    auto sheet = SpreadsheetReader::read(path);
    if (!sheet)
        return sheet.status();
    return importSheet(db, *sheet, version, replaceInForce, report);
}

Status TariffImport::importSheet(Database& db, const Sheet& sheet, int version, bool replaceInForce,
                                 TariffImportReport& report)
{
    // Reset first so that any early return leaves only what this call found.
    report = TariffImportReport();
    report.version = version;
    report.encoding = sheet.encoding;
    if (version <= 0)
        return Status::failure(QStringLiteral("the tariff book version must be a positive whole number"));
    auto columns = findColumns(sheet.header);
    if (!columns)
        return columns.status();
    const auto& at = *columns;

    // Counts data rows only: the header is excluded, and blank rows were already dropped by the
    // reader.
    report.read = int(sheet.rows.size());
    std::vector<TariffLine> lines;
    QHash<QString, int> firstLineOf;
    for (const SheetRow& row : sheet.rows) {
        // Records the line as the sheet numbers it, so each refusal can be found in the file.
        const auto refuse = [&](const QString& reason) { report.refused.push_back({row.line, reason}); };
        TariffLine l;
        // The code is normalized before the checks and the duplicate lookup, so two spellings that
        // normalize alike are duplicates; the title is only trimmed.
        l.code = normalizePersian(row.cell(at[Code])).trimmed();
        l.title = row.cell(at[Title]).trimmed();
        if (l.code.isEmpty()) {
            refuse(QStringLiteral("empty code"));
            continue;
        }
        // Widths are counted in QString characters, which are UTF-16 units.
        if (l.code.size() > kCodeWidth) {
            refuse(QStringLiteral("code %1 is longer than %2 characters").arg(l.code).arg(kCodeWidth));
            continue;
        }
        // firstLineOf holds only accepted rows, since its insert follows every check, so a refused
        // row never makes a later row a duplicate.
        if (const auto first = firstLineOf.constFind(l.code); first != firstLineOf.cend()) {
            refuse(QStringLiteral("duplicate code %1 (first on line %2)").arg(l.code).arg(*first));
            continue;
        }
        if (l.title.isEmpty()) {
            // A code without a title cannot be chosen on the services form.
            refuse(QStringLiteral("code %1 has an empty title").arg(l.code));
            continue;
        }
        if (l.title.size() > kTitleWidth) {
            refuse(QStringLiteral("title of code %1 is longer than %2 characters").arg(l.code).arg(kTitleWidth));
            continue;
        }
        const auto pro = units(row.cell(at[ProUnit]));
        const auto tech = units(row.cell(at[TechUnit]));
        // When both unit cells are bad, the professional one is reported.
        if (!pro || !tech) {
            refuse(QStringLiteral("%1 units of code %2 are not a number from 0 to %3: \"%4\"")
                       .arg(!pro ? QStringLiteral("professional") : QStringLiteral("technical"), l.code)
                       .arg(kMaxUnits, 0, 'f', 0)
                       .arg(row.cell(at[!pro ? ProUnit : TechUnit])));
            continue;
        }
        const auto star = starFlag(row.cell(at[Star]));
        if (!star) {
            refuse(QStringLiteral("starred flag of code %1 is neither yes nor no: \"%2\"")
                       .arg(l.code, row.cell(at[Star])));
            continue;
        }
        l.pro = *pro;
        l.tech = *tech;
        l.star = *star;
        firstLineOf.insert(l.code, row.line);
        lines.push_back(std::move(l));
    }
    // With no row accepted the database is not touched, and the message gives the read and refused
    // counts.
    if (lines.empty())
        return Status::failure(QStringLiteral("هيچ سطري از فايل خوانده نشد (%1 سطر خوانده شد، %2 سطر رد شد)؛ "
                                              "كتاب تعرفه تغيير نكرد")
                                   .arg(report.read)
                                   .arg(report.refused.size()));

    // Counts gathered inside the transaction go to a copy, which replaces the report in one step
    // after it ends.
    TariffImportReport counted = report;
    Status written = db.transaction([&](Database& tx) -> Status {
        auto inForce = tx.scalar(QStringLiteral("SELECT rvuverjen FROM ts_s"));
        if (!inForce)
            return inForce.status();
        // A null rvuverjen in ts_s means no version is in force.
        counted.inForce = !inForce->isNull() && inForce->toInt() == version;
        auto old = tx.query(QStringLiteral("SELECT rvu_code FROM tbl_rvu_total WHERE rvuverjen = ?"), {version});
        if (!old)
            return old.status();
        counted.removed = old->size();
        // missingCodes counts stored codes of this version that the sheet does not give; the
        // refusal warns that their services would be priced at 0.
        for (const QVariantList& r : old->data)
            if (!firstLineOf.contains(r.value(0).toString()))
                ++counted.missingCodes;
        // Replacing an in-force version that holds rows needs replaceInForce; an empty or
        // not-in-force version is replaced without asking. confirmationNeeded lets the caller ask
        // and call again.
        if (counted.inForce && counted.removed > 0 && !replaceInForce) {
            counted.confirmationNeeded = true;
            return Status::failure(QStringLiteral("version %1 is the tariff book in force and holds %2 rows; the "
                                                  "sheet gives %3, and %4 codes in force are not in it, so their "
                                                  "services would be priced at 0; replacing the version in force "
                                                  "needs confirmation; nothing was written")
                                       .arg(version)
                                       .arg(counted.removed)
                                       .arg(lines.size())
                                       .arg(counted.missingCodes));
        }
        // Every row of the version is deleted before inserting, so afterwards the version holds
        // exactly the accepted lines.
        auto removed = tx.exec(QStringLiteral("DELETE FROM tbl_rvu_total WHERE rvuverjen = ?"), {version});
        if (!removed)
            return removed.status();
        for (const TariffLine& l : lines) {
            auto inserted = tx.exec(QStringLiteral("INSERT INTO tbl_rvu_total (rvu_code, rvu_title, prounit, techunit, "
                                                   "is_star, rvuverjen) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {l.code, l.title, l.pro, l.tech, l.star, version});
            // An insert failure is returned as a system failure naming the code.
            if (!inserted)
                return Status::systemFailure(
                    QStringLiteral("code %1: %2; nothing was loaded").arg(l.code, inserted.message()));
        }
        return Status::success();
    });
    // After a failure the report keeps inForce, missingCodes and confirmationNeeded, but removed
    // is set to 0 and loaded stays 0.
    report = counted;
    if (!written) {
        report.removed = 0;
        return written;
    }
    report.loaded = int(lines.size());
    return Status::success();
}
