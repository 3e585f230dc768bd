#pragma once

#include <QString>

// Persian text in Latin letters, for a device that shows only ASCII: each Persian letter becomes
// the Latin letter or pair it is usually written with (ش sh, خ kh, چ ch, ژ zh, غ and ق gh), the
// Arabic forms of yeh and kaf as the Persian ones, Persian and Arabic digits as 0-9, and the first
// letter of every word a capital. Persian writes no short vowels, so none are invented: محمد
// becomes "Mhmd". Latin letters, digits and punctuation of the default DICOM repertoire are kept;
// any other character (a zero-width joiner, a diacritic) is left out.
QString persianToLatin(const QString& text);
