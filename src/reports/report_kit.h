#pragma once

#include "printing/laid_out_report.h"
#include "printing/report_layout.h"
#include "shell/database.h"
#include "shell/rights_text.h"
#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

struct UserRights;

// What the management reports share: the period and the date it is read on, the heading every
// list prints, a list's columns laid out right to left, the sums under them, the rows as CSV, and
// the product a report run hands to a screen (the pages) or to a command (pages, rows, totals).
namespace reports {

// Which date of a service line a period is read on.
enum class Basis { Admission, Print, Answer, Prescription };
// The line's column for a basis: sdate, datep, tozih, daten.
QString basisColumn(Basis basis);
// The command line's names: admission, print, answer, prescription.
std::optional<Basis> basisNamed(const QString& name);

struct Period {
    QString from;  // yy/mm/dd, as stored
    QString to;
    Basis basis = Basis::Admission;
};

namespace text {
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشند");
inline const QString badDate = QStringLiteral("تاريخ وارد شده نادرست مي باشد");
inline const QString reversedDates = QStringLiteral("تاريخ شروع بعد از تاريخ پايان مي باشد");
inline const QString unknownCode = QStringLiteral(". اين كد موجود نمي باشد");
inline const QString inactiveStaff = QStringLiteral(".كد اين فرد در حال حاضر قابل قبول نمي باشد");
using rights_text::noRight;
inline const QString noData = QStringLiteral("اطلاعاتي با اين شرايط موجود نمي باشد");
}  // namespace text

// A date of a period: blank (the mask's "  /  /  " or nothing) is incomplete; otherwise it must
// be a whole, valid yy/mm/dd (a part that is not a number is refused, never read as 0). The
// refusal names the field given (MEdit1 for the start, MEdit2 for the end).
Status checkDate(const QString& date, int century, const QString& field);
// Both dates of a period, the start first, and the start not after the end (a reversed period
// would list nothing and look like a quiet month).
Status checkPeriod(const Period& period, int century);
// " from   لغايت  :  to", the way every list's title words its period.
QString periodWords(const Period& period);

// Whether the user's rights open the report of a menu command (its own right and its menu's).
bool mayRun(const char* menuItem, const UserRights& rights);

// "?, ?, ?" for n bound values.
QString placeholders(int n);
// A LIKE pattern that finds `text` anywhere, every character taken literally: use it with
// `LIKE ? ESCAPE '\'` (kLikeEscape), so quotes, % and _ typed by the user are plain characters.
QString likeContaining(const QString& text);
inline const QString kLikeEscape = QStringLiteral(" ESCAPE '\\'");

// ---------------------------------------------------------------------------------------------
// Layout.

// The heading of every list, on every page: "هوالشافي", the centre's title, the list's title,
// the print date, and the page number.
struct Heading {
    QString letterhead;
    QString title;
    QString printDate;  // yy/mm/dd; empty: no print-date line
};

// A column of a list: its caption, the row's field it prints ("#" prints the row's number) and
// its width in millimetres, and whether it holds money (printed grouped by thousands; counts,
// codes and numbers of files are not). Columns are given right to left.
struct Column {
    QString caption;
    QString field;
    double width;
    bool amount = false;
};

// A list on A4 portrait: the heading and the column captions on every page, one boxed line per
// row, printed even when there is no row. The caller adds its totals (aggregates and summary).
report::ReportLayout listLayout(const Heading& heading, const std::vector<Column>& columns,
                                double basePointSize = 8);
// Sums of a scope in the places of the named columns, with `label` in the columns before the
// first of them: "مجموع:" under a list.
report::BandLine sumsLine(const QString& label, const std::vector<Column>& columns, const QStringList& summed,
                          report::Scope scope = report::Scope::Grand);
// "label value" pairs across a line, each label 45 mm and each value 30 mm wide.
report::BandLine labelledLine(const std::vector<std::pair<QString, report::Cell>>& pairs);

// ---------------------------------------------------------------------------------------------
// Output.

// The rows as CSV: a header line with the fields given, then one line per row, UTF-8, comma
// separated, a value quoted when it holds a comma, a quote or a line break. Numbers print as
// the report prints them (whole numbers plainly).
QByteArray csv(const Rows& rows, const QStringList& fields);
// Writes them; the file appears whole or not at all.
Status writeCsv(const Rows& rows, const QStringList& fields, const QString& path);

// A total as a command prints it: "name: value".
struct Total {
    QString name;
    QVariant value;
};

// What a report run gives: the pages for the preview, the printer or a PDF; the rows and the
// fields a CSV takes from them; and the totals a command prints.
struct Run {
    QString title;
    report::LaidOutReport pages;
    Rows rows;
    QStringList csvFields;
    std::vector<Total> totals;
};

}  // namespace reports
