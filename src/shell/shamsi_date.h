#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// Solar Hijri (Jalali) dates as the program keeps them: text in the forms
//   yy/mm/dd    stored dates, Today
//   yyyy/mm/dd  TodayFull, the output of NormalizeShamsi
//   "  /  /  "  the blank date mask (and "  :  " the blank time mask)
// Two-digit years belong to the century given by the first two characters of TodayFull
// ("13", "14"); callers pass that century wherever a two-digit year has to be widened.
//
// Persian (U+06F0..U+06F9) and Arabic-Indic (U+0660..U+0669) digits are read as the ASCII
// digits, because today's keyboards type them. A date with a non-numeric part is simply
// invalid: nothing here throws or shows anything.

struct ShamsiDate {
    int year = 0;   // four-digit Solar Hijri year
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    bool operator==(const ShamsiDate&) const = default;
};

// The century used when the caller has no TodayFull at hand: the current one, 1400-1499.
inline constexpr int kDefaultShamsiCentury = 14;

// The blank date mask, as a masked entry with nothing typed returns it.
inline constexpr char kBlankDateMask[] = "  /  /  ";

// Exact conversion by day count under the 33-year rule of IsShamsiLeap.
// An invalid date gives {0, 0, 0}.
ShamsiDate toShamsi(const QDate& date);

// The date as yy/mm/dd written with `separator`; *fullOut (when given) receives the same date
// as yyyy/mm/dd, which the session keeps as TodayFull. An invalid date gives empty texts.
QString MiladiToShamsi(const QDate& date, QChar separator = u'/', QString* fullOut = nullptr);

// Divisible by 4, and either not by 100 or by 400.
bool IsGregorianLeap(int year);

// The 33-year arithmetic rule on a four-digit Solar Hijri year: within each cycle the year
// with (year + 15) mod 33 = 0 is common, and otherwise every fourth year is leap, which puts
// a five-year gap after 1370, 1403, 1436, ... (1375, 1379, ..., 1399, 1403, 1408, 1412 leap).
bool IsShamsiLeap(int year);

// The century of a TodayFull text ("1402/05/07" gives 14); kDefaultShamsiCentury when the
// text does not start with two digits.
int ShamsiCentury(const QString& todayFull);

// y/m/d with one- or two-digit parts (blanks around a part allowed) becomes yyyy/mm/dd with
// the same separator. A year below 100 is widened with `century` (02 -> 1402 for century 14).
// The text comes back unchanged when a separator or a part is missing or a part is not a
// number.
QString NormalizeShamsi(const QString& text, QChar separator = u'/',
                        int century = kDefaultShamsiCentury);

// Whether a typed y/m/d text (separator '/') is a real date. An empty entry (empty text, or
// the blank mask) is valid: callers that need a date test for emptiness themselves.
// Two-digit years are widened with `century` before the leap test, so with century 14
// 03/12/30 is valid (1403 is leap) and 04/12/30 is not. A missing or non-numeric part, a
// year that does not widen to four digits, month outside 1..12 or a day past the month's end
// (31 for months 1-6, 30 for 7-11, 29 or 30 for 12) is invalid.
bool IsValidShamsiDate(const QString& text, int century = kDefaultShamsiCentury);

// A partly filled "  /  /  " entry with its blanks turned into zeros ("02/ 5/ 7" ->
// "02/05/07"); the blank mask (or an empty text) gives an empty text. The characters at
// positions 3 and 6 are always written as '/'.
QString FillMaskDate(const QString& text);

// Check of a two-digit-year mask date (insurer coverage periods):
//   "1"  the blank mask;
//   "0"  an invalid date: a pair left blank, a pair that is not a number, year, month or
//        day 0, month above 12, day above 31;
//   otherwise the date as yy/mm/dd with one-digit pairs padded ("02/ 5/ 7" -> "02/05/07").
QString CheckMaskDate(const QString& text);

// The Gregorian date of a Solar Hijri date (four-digit year), by the same day count as
// toShamsi, so the two are exact inverses. A date that does not exist (month outside 1..12, a
// day past the month's end) gives an invalid QDate.
QDate toMiladi(const ShamsiDate& date);
