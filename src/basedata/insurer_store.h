#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// An insuring organisation (organs_m) with the codes the claim files carry.
struct Insurer {
    qint64 code = 0;
    QString name;
    bool active = false;
    QString rcode;     // Rcode_bimeh: the centre's code at the insurer for radiology claims
    QString scode;     // Scode_bimeh: sonography
    QString mcode;     // Mcode_bimeh: mammography
    QString pathName;  // where the claim file for this insurer is written
};

// The insurer panel's boxes as typed.
struct InsurerDraft {
    QString name;
    QString rcode;
    QString scode;
    QString mcode;
    QString pathName;
    bool active = true;
};

// A coverage period (organs_s): the share of a tariff the insurer covers for admissions from
// fromD up to, but not including, toD. Dates are yy/mm/dd text, or the blank mask.
struct CoveragePeriod {
    qint64 row = 0;
    qint64 insurer = 0;
    std::optional<double> deduct;  // commitment percentage
    int deductSalamat = 0;         // health-subsidy percentage
    QString fromD;
    QString toD;
};

// The period panel's boxes as typed.
struct PeriodDraft {
    QString deduct = QStringLiteral("0");
    QString deductSalamat = QStringLiteral("0");
    QString fromD = QStringLiteral("  /  /  ");
    QString toD = QStringLiteral("  /  /  ");
};

// Insurers and their coverage periods.
class InsurerStore {
public:
    explicit InsurerStore(Database& db) : db_(db) {}

    static QString incompleteProblem();
    static QString duplicateNameProblem();
    static QString wrongDateProblem();

    // A date box's text as it is stored: the blank mask unchanged, a real date with one-digit
    // parts padded ("02/ 5/ 7" -> "02/05/07"), nothing for a date CheckMaskDate refuses.
    static std::optional<QString> checkedDate(const QString& maskText);

    Result<std::vector<Insurer>> insurers();
    Result<std::vector<CoveragePeriod>> periods(qint64 insurer);

    // A missing name, and for a new insurer a name another insurer already has.
    Result<QStringList> problems(const InsurerDraft& draft, bool isNew);
    // Adds the insurer under the next code (the highest plus one, 1 for the first), drawn under
    // the numbering lock inside the writing transaction. Gives the new code.
    Result<qint64> add(const InsurerDraft& draft);
    // Writes everything but the code.
    Status update(qint64 code, const InsurerDraft& draft);

    // What stands against saving a period: a wrong date, a percentage that is not a number, an
    // end that does not come after the start (the period would never apply).
    static QStringList periodProblems(const PeriodDraft& draft);
    // Gives the new period's row.
    Result<qint64> addPeriod(qint64 insurer, const PeriodDraft& draft);
    Status updatePeriod(qint64 row, const PeriodDraft& draft);

    // The period that prices an admission of `date` (yy/mm/dd): it starts on or before the date and
    // ends after it; of overlapping periods, the first entered.
    Result<std::optional<CoveragePeriod>> periodOn(qint64 insurer, const QString& date);

private:
    Result<QVariantList> periodValues(const PeriodDraft& draft);

    Database& db_;
};
