#pragma once

#include "claims/claim_merge.h"
#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"
#include "shell/status.h"

#include <QString>
#include <optional>

// The summary list of a merged claim file (Tlist_koli): one entry per prescription in the merged
// file's order, with its number, patient, insurance number, doctor, date and amounts, and under
// it its services; the running sums at the foot of every page and the grand sums with the
// signature lines at the end. A list with no prescription is not printed.
//
// A screen shows it with report::previewReport(parent, claim_merge_list::build(...), title).
namespace claim_merge_list {

struct ListTitle {
    QString centreName;  // ts_s.name
    QString insurer;     // the insurer it is for, or everyone's
    QString from, to;    // the merged file's period, yyyy/mm/dd

    // The insurer line's text when no insurer is named.
    static QString everyInsurer() { return QStringLiteral("همة بيمه ها"); }
    // "ليست بيمه " and the insurer's name, or everyone's.
    QString caption() const
    {
        return QStringLiteral("ليست بيمه ") + (insurer.trimmed().isEmpty() ? everyInsurer() : insurer);
    }
};

// The title for the merged file: the centre's name (ts_s.name, or the file's own when the settings
// have none), the insurer's name when one is given (refused when unknown or inactive), and the
// merged file's period.
Result<ListTitle> titleFor(Database& db, std::optional<qint64> insurer, const claim_merge::MergeSummary& summary);

// Columns: count, name_b, family_b, sh_bimeh, name_p, nezam_p, date_no, kol, price_bimeh,
// price_bimar, services; an amount the file left empty is null.
Rows rows(const claim_merge::MergeSummary& summary);

// The list's layout on A4 portrait.
report::ReportLayout layout(const ListTitle& title);

report::LaidOutReport build(const ListTitle& title, const claim_merge::MergeSummary& summary);

// Writes the list to a PDF file, whole or not at all; refused when there is nothing to list.
Status writePdf(const ListTitle& title, const claim_merge::MergeSummary& summary, const QString& path);

}  // namespace claim_merge_list
