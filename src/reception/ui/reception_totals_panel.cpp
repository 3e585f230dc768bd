/*
 * Builds the read-only amounts frame of the reception form and fills it from the totals the form
 * computes. The constructor makes every box through one helper, which files it in boxes_ under its
 * objectName. Each setter then reaches its box by that name. The line's boxes carry the bare
 * names, and the prescription's boxes carry the same names ending in 2. Amounts are shown grouped
 * and read back by stripping the commas.
 */
#include "reception/ui/reception_totals_panel.h"

#include "reception/ui/reception_panel_kit.h"
#include "shell/persian_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Read-only amounts are grouped by thousands, as the prints show them.
QString amount(qint64 value) { return groupedAmount(value); }
// Only commas are removed. Text that is still not a number, such as an empty box, reads as 0
// because toLongLong gives 0 when it fails.
qint64 amountOf(const QString& shown) { return QString(shown).remove(u',').toLongLong(); }

}  // namespace

ReceptionTotalsPanel::ReceptionTotalsPanel(quint32 lockedColor, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Panel2"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 6, 3);
    grid->setHorizontalSpacing(5);
    grid->setVerticalSpacing(2);
    const struct {
        const char* name;
        QString caption;
    } columns[] = {{"mablagh_kol", QStringLiteral("مبلغ كل:")},
                   {"sahm_bimeh", QStringLiteral("پرداختي   بيمه:")},
                   {"darsad_bimar", QStringLiteral("درصد بيمار:")},
                   {"edtSalamat", QStringLiteral("تخفيف يارانه سلامت:")},
                   {"sahm_bimar", QStringLiteral("مبلغ تخفيف:")},
                   {"pardakhty", QStringLiteral("پرداختي بيمار:")}};
    // The objectName is also the key in boxes_, so a second box made with the same name would
    // replace the first in the hash.
    auto box = [&](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignCenter);
        e->setFixedWidth(100);
        reception_boxes::setBackground(e, reception_boxes::rgb(lockedColor));
        boxes_.insert(name, e);
        return e;
    };
    // Column 0 holds only the caption of row 2, the prescription's row; row 1, the line's boxes,
    // has no caption of its own.
    auto* wholeCaption = new QLabel(QStringLiteral("کل نسخه:"), this);
    grid->addWidget(wholeCaption, 2, 0);
    int c = 1;
    for (const auto& col : columns) {
        auto* caption = new QLabel(col.caption, this);
        caption->setAlignment(Qt::AlignCenter);
        grid->addWidget(caption, 0, c);
        grid->addWidget(box(QLatin1String(col.name)), 1, c);
        // For example, the first column gives mablagh_kol in row 1 and mablagh_kol2 in row 2, the
        // same names showTotals builds from its suffix.
        grid->addWidget(box(QLatin1String(col.name) + QLatin1Char('2')), 2, c);
        ++c;
    }
    // After the six amount columns c is 7. Column 7 becomes an empty 16-pixel gap, the account
    // captions go in column 8 and their boxes in column 9.
    grid->setColumnMinimumWidth(c, 16);
    ++c;
    const struct {
        const char* name;
        QString caption;
    } account[] = {{"bedehi", QStringLiteral("بدهي كل:")},
                   {"talabi", QStringLiteral("طلبي كل:")},
                   {"par_vaghee", QStringLiteral("پرداختي بيمار:")}};
    int row = 0;
    for (const auto& a : account) {
        grid->addWidget(new QLabel(a.caption, this), row, c);
        QLineEdit* e = box(QLatin1String(a.name));
        // Rows 0 and 1, debt and credit, are drawn in bold dark red; the paid box keeps the plain
        // look.
        if (row < 2)
            e->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
        grid->addWidget(e, row, c + 1);
        ++row;
    }
    grid->setColumnStretch(c + 2, 1);
}

// QHash::value gives a null pointer for a name the constructor did not make, so every name passed
// here must be one of the constructor's.
QLineEdit* ReceptionTotalsPanel::box(const char* name) const { return boxes_.value(QLatin1String(name)); }

void ReceptionTotalsPanel::showTotals(const TotalsPanel& t)
{
    auto row = [this](const TotalsRow& r, const QString& suffix) {
        boxes_.value(QStringLiteral("mablagh_kol") + suffix)->setText(amount(r.tariff));
        boxes_.value(QStringLiteral("sahm_bimeh") + suffix)->setText(amount(r.insurer));
        boxes_.value(QStringLiteral("darsad_bimar") + suffix)->setText(amount(r.patientShare));
        boxes_.value(QStringLiteral("edtSalamat") + suffix)->setText(amount(r.subsidy));
        boxes_.value(QStringLiteral("sahm_bimar") + suffix)->setText(amount(r.discount));
        boxes_.value(QStringLiteral("pardakhty") + suffix)->setText(amount(r.patientPays));
    };
    row(t.line, QString());
    row(t.prescription, QStringLiteral("2"));
    box("bedehi")->setText(amount(t.debt));
    box("talabi")->setText(amount(t.credit));
    box("par_vaghee")->setText(amount(t.paid));
}

void ReceptionTotalsPanel::clear(const QString& value)
{
    // Covers all fifteen boxes, the account boxes included: six amounts in two rows, plus three.
    for (QLineEdit* e : std::as_const(boxes_))
        e->setText(value);
}

void ReceptionTotalsPanel::setAccount(qint64 debt, qint64 credit)
{
    box("bedehi")->setText(amount(debt));
    box("talabi")->setText(amount(credit));
}

void ReceptionTotalsPanel::resetAccount()
{
    box("bedehi")->setText(QStringLiteral("0"));
    box("talabi")->setText(QStringLiteral("0"));
}

void ReceptionTotalsPanel::forgetDebtIfNothingPaid()
{
    // The test compares the shown text with exactly "0"; a box that is empty or shows any other
    // text leaves the debt as it is.
    if (box("pardakhty")->text() == QLatin1String("0"))
        box("bedehi")->setText(QStringLiteral("0"));
}

// Reads back the shown, grouped figure: a debt shown as 1,250,000 returns 1250000.
qint64 ReceptionTotalsPanel::debt() const { return amountOf(box("bedehi")->text()); }

qint64 ReceptionTotalsPanel::paid() const { return amountOf(box("par_vaghee")->text()); }
