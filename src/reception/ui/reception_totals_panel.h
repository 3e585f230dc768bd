#pragma once

#include "reception/admission_store.h"

#include <QFrame>
#include <QHash>

class QLineEdit;

// The amounts under the grid (Panel2): the line shown and the whole prescription (tariff,
// insurer's share, patient's share, subsidy, discount, patient pays), and the file's account
// (debt, credit, paid). Read-only; the form sets them after every change.
class ReceptionTotalsPanel : public QFrame {
    Q_OBJECT
public:
    ReceptionTotalsPanel(quint32 lockedColor, QWidget* parent);

    // The line's row, the prescription's row and the account.
    void showTotals(const TotalsPanel& totals);
    // Every box shows `value`.
    void clear(const QString& value);
    void setAccount(qint64 debt, qint64 credit);
    // Debt and credit back to 0, as for a file closed.
    void resetAccount();
    // The line pays nothing: a file number typed anew starts with no debt shown.
    void forgetDebtIfNothingPaid();

    qint64 debt() const;
    qint64 paid() const;

private:
    QLineEdit* box(const char* name) const;

    QHash<QString, QLineEdit*> boxes_;
};
