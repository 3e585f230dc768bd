/*
 * Works inside one transaction. For each of register, eventsradio and eventssono, it copies Ins_No
 * into an empty InsNoTamin and splits the chosen insurers' 18-character numbers. It then stores
 * the insurer list in ts_s.TaminCode when that is empty. Insurer codes are deduplicated first and
 * bound as parameters. The report holds the counts for each table and the code kept afterwards,
 * and it is rebuilt at each run of the callback. formatted gives the same 10-4-2-2 split outside
 * the database.
 */
#include "tariffs/social_security_setup.h"

#include "shell/database.h"
#include "tariffs/catalogue_columns.h"
#include "tariffs/tariff_messages.h"

#include <algorithm>

namespace tariffs {

QString SocialSecuritySetup::formatted(const QString& insNo)
{
    // Example: "123456789012345678" becomes "1234567890-1234-56-78". A number that is already
    // split has 21 characters and is returned unchanged.
    if (insNo.size() != 18)
        return insNo;
    return insNo.mid(0, 10) + u'-' + insNo.mid(10, 4) + u'-' + insNo.mid(14, 2) + u'-' + insNo.mid(16, 2);
}

Result<SocialSecurityReport> SocialSecuritySetup::apply(Database& db, const std::vector<qint64>& insurers)
{
    std::vector<qint64> chosen;
    // First occurrences are kept in the given order, so 5,3,5 becomes 5,3 and the stored list is
    // "5,3".
    for (qint64 c : insurers)
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end())
            chosen.push_back(c);
    // The refusal names the control to focus.
    if (chosen.empty())
        return Status::failure(tariff_text::enterSocialSecurityCode, QStringLiteral("btnSearch"));

    QStringList codeTexts, marks;
    QVariantList codes;
    for (qint64 c : chosen) {
        codeTexts << QString::number(c);
        marks << QStringLiteral("?");
        codes << c;
    }
    SocialSecurityReport report;
    Status done = db.transaction([&](Database& tx) -> Status {
        report = SocialSecurityReport();
        report.codes = codeTexts.join(QLatin1Char(','));
        // The table names come from this fixed list, never from outside.
        for (const char* name : {"register", "eventsradio", "eventssono"}) {
            InsNoTaminChanges changes;
            changes.table = QLatin1String(name);
            auto added = addMissingColumn(tx, changes.table, QStringLiteral("insnotamin"));
            if (!added)
                return added.status();
            changes.columnAdded = *added;
            // Runs before the split, so a number just copied from ins_no is split in the same run.
            auto copied = tx.exec(QStringLiteral("UPDATE %1 SET insnotamin = ins_no "
                                                 "WHERE insnotamin IS NULL AND ins_no IS NOT NULL")
                                      .arg(changes.table));
            if (!copied)
                return copied.status();
            changes.copied = *copied;
            // Split from the number itself, so what was copied and what was typed alike become
            // 10-4-2-2; a split number is 21 characters long and is never split again.
            auto split = tx.exec(QStringLiteral("UPDATE %1 SET insnotamin = SUBSTR(insnotamin, 1, 10) || '-' || "
                                                "SUBSTR(insnotamin, 11, 4) || '-' || SUBSTR(insnotamin, 15, 2) || "
                                                "'-' || SUBSTR(insnotamin, 17, 2) "
                                                "WHERE LENGTH(insnotamin) = 18 AND ins_code IN (%2)")
                                     .arg(changes.table, marks.join(QLatin1Char(','))),
                                 codes);
            if (!split)
                return split.status();
            // reformatted counts only rows of the chosen insurers. Rows of other insurers that
            // were copied above keep their unsplit numbers.
            changes.reformatted = *split;
            report.tables.push_back(changes);
        }
        if (auto added = addMissingColumn(tx, QStringLiteral("ts_s"), QStringLiteral("tamincode")); !added)
            return added.status();
        // Only a null or empty TaminCode is filled, so a list kept earlier is never replaced, even
        // when other insurers are chosen now. The value read back below shows what is kept.
        auto set = tx.exec(QStringLiteral("UPDATE ts_s SET tamincode = ? WHERE tamincode IS NULL OR tamincode = ''"),
                           {report.codes});
        if (!set)
            return set.status();
        report.taminCodeSet = *set > 0;
        // MAX reads one value however many ts_s rows there are.
        auto kept = tx.scalar(QStringLiteral("SELECT MAX(tamincode) FROM ts_s"));
        if (!kept)
            return kept.status();
        report.taminCode = kept->toString();
        return Status::success();
    });
    if (!done)
        return done;
    return report;
}

}  // namespace tariffs
