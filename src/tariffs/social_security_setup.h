#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

namespace tariffs {

// What the social-security set-up changed in one table of files or lines.
struct InsNoTaminChanges {
    QString table;
    bool columnAdded = false;
    int copied = 0;       // rows whose InsNoTamin was empty and took Ins_No
    int reformatted = 0;  // rows of the chosen insurers whose 18-character number was split 10-4-2-2
};

struct SocialSecurityReport {
    std::vector<InsNoTaminChanges> tables;  // register, eventsradio, eventssono
    QString codes;             // the chosen insurer codes, comma-separated
    bool taminCodeSet = false; // ts_s.TaminCode was empty and now holds codes
    QString taminCode;         // what ts_s.TaminCode holds afterwards
};

// Prepares the stored files and lines for the social-security insurers: the insurance number of
// every file and line that has none in InsNoTamin is copied from Ins_No; a number of one of the
// chosen insurers that is 18 characters long becomes its four parts, 10-4-2-2 characters joined
// by "-" (numbers of other lengths stay as they are); and the chosen codes become the list of
// social-security insurers (ts_s.TaminCode) when none is kept yet. Columns an older layout lacks
// are added first.
//
// One transaction. Each step only touches what is not prepared yet, so running it again with the
// same insurers changes nothing.
class SocialSecuritySetup {
public:
    // Refused with tariff_text::enterSocialSecurityCode (focus "btnSearch") without an insurer.
    static Result<SocialSecurityReport> apply(Database& db, const std::vector<qint64>& insurers);

    // The number as the set-up writes it: 18 characters split 10-4-2-2 with "-"; any other
    // length unchanged.
    static QString formatted(const QString& insNo);
};

}  // namespace tariffs
