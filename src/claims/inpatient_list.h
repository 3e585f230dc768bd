#pragma once

#include "claims/claim_store.h"
#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"
#include "shell/rights_text.h"
#include "shell/status.h"
#include "shell/user_rights.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// The inpatient imaging list (Tfrmbimeh_rep_bastari): the graphies of hospitalised and emergency
// patients of a period for the chosen insurers, charged to the wards rather than claimed on a
// file. One entry per service line, with the ward, the technician, the graphy and its count, and
// on the first line of each prescription the extra films its patient used. Only the insurers, the
// period and the date it applies to select the lines.
namespace inpatient_list {

// The caption of the dialog that asks for the list.
inline const QString kCaption = QStringLiteral("تعيين محدوده گزارشي از بيمه بيماران بستري");

// Whether the user may print the list: the right of the menu command that opens it.
bool mayList(const UserRights& rights);
using rights_text::noRight;

// Extra films of one kind used by a prescription.
struct FilmCount {
    QString name;
    qint64 count = 0;
};

// "فيلم:" + name + "تعداد:" + count + "***" for each film, joined; empty without films.
QString filmLabel(const std::vector<FilmCount>& films);

// One service line of an inpatient (a row of the view veventsbastari).
struct InpatientLine {
    qint64 prescription = 0;  // radif
    qint64 file = 0;          // rid
    QString name, family;     // the patient
    QString ward;             // n_place
    QString executor;         // n_mojri: who did the service
    QString deliveryDate;     // deliv_date, yy/mm/dd
    QString serviceName;      // the graphy
    QString handNumber;       // hand_no: the ward's file number
    std::optional<qint64> count;         // tedadgrafi
    std::optional<double> tariff;        // per unit
    std::optional<double> insurerShare;  // per unit
    std::optional<double> patientShare;  // per unit
    QString filmLabel;        // the prescription's extra films (the same on each of its lines)
};

// The lines of the request's insurers (at least one) whose chosen date lies in the period, each
// prescription's lines together in the order of its first line (date, number), with the
// prescription's film label. Every value is bound.
Result<std::vector<InpatientLine>> read(Database& db, const claims::ClaimRequest& request);

// The list's title: the dialog's caption, the period and the insurers' names.
QString title(const claims::ClaimRequest& request, const QStringList& insurerNames);

struct ListTitle {
    QString letterhead;  // the centre's title, as the settings hold it
    QString title;
};

// Columns: radif, rid, name, family, n_place, n_mojri, deliv_date, geraphy_name, tedadgrafi,
// tarefeh, pardakhtibimeh, sahmp, hand_no, film_label (on a prescription's first line only).
Rows rows(const std::vector<InpatientLine>& lines);

// The list on Letter portrait; it prints even when there is nothing to list. Every amount is the
// line's amount times its count, or the amount itself when that product is 0.
report::ReportLayout layout(const ListTitle& title);

report::LaidOutReport build(const ListTitle& title, const std::vector<InpatientLine>& lines);

// Writes the list to a PDF file, whole or not at all.
Status writePdf(const ListTitle& title, const std::vector<InpatientLine>& lines, const QString& path);

}  // namespace inpatient_list
