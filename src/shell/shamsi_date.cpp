#include "shell/shamsi_date.h"

#include <QStringList>

namespace {

// 33 years hold 8 leap years under the arithmetic rule, whichever year the span starts on.
constexpr qint64 kDaysPer33Years = 33 * 365 + 8;

// 1 Farvardin 1400 fell on 21 March 2021; every other day is counted from there.
constexpr int kEpochYear = 1400;
qint64 epochJulianDay()
{
    static const qint64 jd = QDate(2021, 3, 21).toJulianDay();
    return jd;
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QChar asciiDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0x06F0 && u <= 0x06F9)  // Persian (extended Arabic-Indic)
        return QChar(char16_t(u'0' + (u - 0x06F0)));
    if (u >= 0x0660 && u <= 0x0669)  // Arabic-Indic
        return QChar(char16_t(u'0' + (u - 0x0660)));
    return c;
}

QString asciiDigits(QString s)
{
    for (QChar& c : s)
        c = asciiDigit(c);
    return s;
}

bool isAsciiNumber(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A non-negative number written only with digits (Persian ones included); no sign, no blanks.
bool readNumber(const QString& part, int* value)
{
    const QString digits = asciiDigits(part);
    if (!isAsciiNumber(digits))
        return false;
    bool ok = false;
    *value = digits.toInt(&ok);
    return ok;
}

QString twoDigits(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

// Nothing typed: no characters other than blanks and the mask's slashes.
bool isBlankEntry(const QString& text)
{
    for (QChar c : text)
        if (!c.isSpace() && c != u'/')
            return false;
    return true;
}

}  // namespace

bool IsGregorianLeap(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsShamsiLeap(int year)
{
    // Writing year + 15 = 33k + r (0 <= r < 33), the rule "common when r = 0, otherwise leap
    // when (year - k - 17) mod 4 = 0" reduces to r mod 4 = 0, since year - k - 17 = 32k + r - 32.
    // The floor modulo keeps the rule periodic for every year.
    const int r = ((year + 15) % 33 + 33) % 33;
    return r != 0 && r % 4 == 0;
}

ShamsiDate toShamsi(const QDate& date)
{
    if (!date.isValid())
        return {};

    qint64 days = date.toJulianDay() - epochJulianDay();
    const qint64 cycles = floorDiv(days, kDaysPer33Years);
    days -= cycles * kDaysPer33Years;
    int year = int(kEpochYear + 33 * cycles);
    for (;;) {
        const int length = IsShamsiLeap(year) ? 366 : 365;
        if (days < length)
            break;
        days -= length;
        ++year;
    }

    // Months 1-6 have 31 days, 7-11 have 30, and 12 takes the rest (29 or 30).
    const int dayOfYear = int(days);
    if (dayOfYear < 6 * 31)
        return {year, dayOfYear / 31 + 1, dayOfYear % 31 + 1};
    const int rest = dayOfYear - 6 * 31;
    return {year, rest / 30 + 7, rest % 30 + 1};
}

QString MiladiToShamsi(const QDate& date, QChar separator, QString* fullOut)
{
    if (!date.isValid()) {
        if (fullOut)
            fullOut->clear();
        return {};
    }
    const ShamsiDate s = toShamsi(date);
    const QString full = QString::number(s.year).rightJustified(4, u'0') + separator
                         + twoDigits(s.month) + separator + twoDigits(s.day);
    if (fullOut)
        *fullOut = full;
    return full.mid(2);
}

int ShamsiCentury(const QString& todayFull)
{
    int century = 0;
    if (todayFull.size() >= 2 && readNumber(todayFull.left(2), &century))
        return century;
    return kDefaultShamsiCentury;
}

QString NormalizeShamsi(const QString& text, QChar separator, int century)
{
    const qsizetype p1 = text.indexOf(separator);
    if (p1 < 0)
        return text;
    const qsizetype p2 = text.indexOf(separator, p1 + 1);
    if (p2 < 0)
        return text;

    int year = 0, month = 0, day = 0;
    if (!readNumber(text.left(p1).trimmed(), &year)
        || !readNumber(text.mid(p1 + 1, p2 - p1 - 1).trimmed(), &month)
        || !readNumber(text.mid(p2 + 1).trimmed(), &day))
        return text;

    if (year < 100)
        year += century * 100;
    return QString::number(year) + separator + twoDigits(month) + separator + twoDigits(day);
}

bool IsValidShamsiDate(const QString& text, int century)
{
    if (isBlankEntry(text))
        return true;

    // A text NormalizeShamsi could not read comes back as typed and fails the checks below.
    const QStringList parts = NormalizeShamsi(text, u'/', century).split(u'/');
    if (parts.size() != 3)
        return false;
    int year = 0, month = 0, day = 0;
    if (!readNumber(parts[0], &year) || !readNumber(parts[1], &month)
        || !readNumber(parts[2], &day))
        return false;

    // A year that is not four digits after widening is a typing error (140/05/07, 14020/05/07).
    if (year < 1000 || year > 9999)
        return false;
    if (month < 1 || month > 12 || day < 1)
        return false;
    if (month <= 6)
        return day <= 31;
    if (month <= 11)
        return day <= 30;
    return day <= (IsShamsiLeap(year) ? 30 : 29);
}

QString FillMaskDate(const QString& text)
{
    if (isBlankEntry(text))
        return {};

    // Positions past the end of a short text are left out rather than invented.
    auto slot = [&text](qsizetype i) -> QString {
        if (i >= text.size())
            return {};
        const QChar c = asciiDigit(text.at(i));
        return c == u' ' ? QStringLiteral("0") : QString(c);
    };
    // Whatever follows the eighth character stays, so that "05/09/01 or 1=1" is not taken for
    // 05/09/01: a text longer than a date is never one. Blanks after it (a padded column) are not
    // text.
    const QString rest = text.mid(8);
    return slot(0) + slot(1) + u'/' + slot(3) + slot(4) + u'/' + slot(6) + slot(7) +
           (rest.trimmed().isEmpty() ? QString() : rest);
}

QString CheckMaskDate(const QString& text)
{
    if (isBlankEntry(text))
        return QStringLiteral("1");

    // A pair cut off by a short text counts as blank, and so as missing.
    int values[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!readNumber(text.mid(i * 3, 2).trimmed(), &values[i]) || values[i] == 0)
            return QStringLiteral("0");
    }
    const int yy = values[0], mm = values[1], dd = values[2];
    if (yy > 99 || mm > 12 || dd > 31)
        return QStringLiteral("0");
    return twoDigits(yy) + u'/' + twoDigits(mm) + u'/' + twoDigits(dd);
}

QDate toMiladi(const ShamsiDate& s)
{
    if (s.month < 1 || s.month > 12 || s.day < 1)
        return {};
    const int monthLength = s.month <= 6 ? 31 : s.month <= 11 ? 30 : (IsShamsiLeap(s.year) ? 30 : 29);
    if (s.day > monthLength)
        return {};
    // Whole 33-year cycles first, then the years left one by one (at most 32 of them).
    const qint64 cycles = floorDiv(s.year - kEpochYear, 33);
    qint64 days = cycles * kDaysPer33Years;
    for (int year = int(kEpochYear + 33 * cycles); year < s.year; ++year)
        days += IsShamsiLeap(year) ? 366 : 365;
    days += s.month <= 7 ? (s.month - 1) * 31 : 6 * 31 + (s.month - 7) * 30;
    days += s.day - 1;
    return QDate::fromJulianDay(epochJulianDay() + days);
}
