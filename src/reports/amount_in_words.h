#pragma once

#include <QString>

// An amount of rials in Persian words, as the inpatient statement prints it beside the figures:
// 1250000 reads "يك ميليون و دويست و پنجاه  هزار ". Groups of three digits up to the billions; a
// larger amount (more than twelve digits) is given in figures, and so is a negative one.
QString AmountInWords(qint64 rials);
// The same for an amount that may carry a fraction: rounded to whole rials first.
QString AmountInWords(double rials);
