#pragma once

#include <QVariant>
#include <QtGlobal>

namespace report {

// A sum and a count that stay exact for whole amounts: money is whole rials in 64-bit integers,
// so whole values add up as integers and only values with fractions are added as doubles.
class Total {
public:
    void add(const QVariant& value);
    void countOne() { ++count_; }
    void reset() { *this = Total(); }

    qint64 count() const { return count_; }
    // The sum: a qint64 while every value added was whole, a double once one had a fraction.
    QVariant sum() const;

private:
    qint64 whole_ = 0;
    double fraction_ = 0;
    bool hasFraction_ = false;
    qint64 count_ = 0;
};

}  // namespace report
