/*
 * Accumulates report totals: whole values are kept as exact 64-bit integers and fractional values
 * in a separate double, and sum() joins the two only once a fraction has been seen.
 */
#include "printing/report_total.h"

#include <cmath>

namespace report {

void Total::add(const QVariant& value)
{
    if (value.isNull())
        return;
    // Every non-null value is counted, even text that then fails to convert and adds nothing to
    // the sum.
    ++count_;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        whole_ += value.toLongLong();
        return;
    default:
        break;
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (!ok)
        return;
    // Text and numeric columns that hold a whole amount stay exact.
    if (std::trunc(d) == d && std::fabs(d) < 9.0e15) {
        whole_ += qint64(d);
        return;
    }
    fraction_ += d;
    hasFraction_ = true;
}

QVariant Total::sum() const
{
    if (hasFraction_)
        return QVariant(double(whole_) + fraction_);
    return QVariant(whole_);
}

}  // namespace report
