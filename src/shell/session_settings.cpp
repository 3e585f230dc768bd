/*
 * Turns the settings tables into session fields at log-in, and parses the quoted list of
 * social-security insurer codes. loadSessionSettings collects missing coefficients as warnings,
 * refreshes the server clock before converting today's date, then reads the letterhead and preview
 * switches; any failed query ends it with that status.
 */
#include "shell/session_settings.h"

#include "shell/database.h"
#include "shell/session.h"

QStringList splitCommaText(const QString& text)
{
    // A double quote toggles grouping and is dropped; outside quotes a comma or blank ends an
    // item. `any` marks a begun item, so separators in a row add nothing while "" adds an empty
    // item: 1, "2 3",,"" gives 1, 2 3 and an empty text.
    QStringList items;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == QLatin1Char(',') || c.isSpace())) {
            if (any)
                items << current;
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        items << current;
    return items;
}

Result<QStringList> loadTaminCodes(Database& db)
{
    auto cols = db.columns(QStringLiteral("ts_s"));
    if (!cols)
        return cols.status();
    // A database without the column gives an empty list rather than an error.
    if (!cols->contains(QStringLiteral("tamincode")))
        return QStringList();
    auto v = db.scalar(QStringLiteral("SELECT tamincode FROM ts_s"));
    if (!v)
        return v.status();
    return splitCommaText(v->toString());
}

Result<QStringList> loadSessionSettings(Session& session)
{
    Database& db = session.db();
    QStringList warnings;
    auto ts = db.query(QStringLiteral("SELECT rvuverjen, verjendate, pro_k, tech_k, inspro, bimarpro FROM ts_s"));
    if (!ts)
        return ts.status();
    if (ts->empty())
        return Status::failure(QStringLiteral("جدول تنظيمات سيستم (ts_s) خالي است"));

    // Only the first row is read; a null cell adds its message and leaves the session field as it
    // was.
    auto take = [&](const char* column, const char* message, auto apply) {
        const QVariant v = ts->value(0, QLatin1String(column));
        if (v.isNull())
            warnings << QString::fromUtf8(message);
        else
            apply(v);
    };
    take("rvuverjen", "شماره ورژن تعريف نشده است", [&](const QVariant& v) { session.RvuVersion = v.toInt(); });
    take("verjendate", "تاريخ ورژن جديد تعريف نشده است", [&](const QVariant& v) { session.VersionDate = v.toString(); });
    take("pro_k", "K جزء حرفه اي تعريف نشده است", [&](const QVariant& v) { session.ProK = v.toDouble(); });
    take("tech_k", "K جزءفني تعريف نشده است", [&](const QVariant& v) { session.TechK = v.toDouble(); });
    take("inspro", "سهم بيمه جز حرفه اي تعريف نشده است", [&](const QVariant& v) { session.InsurerProK = v.toInt(); });
    take("bimarpro", "سهم بيمار جز حرفه اي تعريف نشده است", [&](const QVariant& v) { session.PatientProK = v.toInt(); });

    // A new log-in is a new day's work: read the clock afresh.
    auto time = session.ServerTime();
    if (!time)
        return time.status();
    // ServerTime must run first: it reads the clock anew, and ServerDate then converts that fresh
    // moment instead of an earlier cached one.
    auto today = session.ServerDate();
    if (!today)
        return today.status();
    session.Today = *today;

    auto props = db.query(QStringLiteral("SELECT sarbarg, fishpreview, pasokhpreview FROM r_s_properties"));
    if (!props)
        return props.status();
    // An empty table or a null title leaves the title and both preview switches unchanged; a
    // switch is on only for the value 1.
    if (!props->empty()) {
        const QVariant title = props->value(0, QStringLiteral("sarbarg"));
        if (!title.isNull()) {
            session.LetterheadTitle = title.toString();
            session.ReceiptPreview = props->value(0, QStringLiteral("fishpreview")).toInt() == 1;
            session.AnswerPreview = props->value(0, QStringLiteral("pasokhpreview")).toInt() == 1;
        }
    }
    return warnings;
}
