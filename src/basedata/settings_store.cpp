#include "basedata/settings_store.h"

#include "shell/database.h"

namespace {

// A null QString is bound as SQL NULL; the readers of these columns expect text.
QVariant storedText(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

std::optional<QString> optionalText(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

}  // namespace

QString SettingsStore::missingRowMessage()
{
    return QStringLiteral("اطلاعات موجود نمي باشد");
}

Result<CentreSettings> SettingsStore::load()
{
    // The table is meant to hold one row; should there be more, any one of them is as good.
    auto rows = db_.query(QStringLiteral(
        "SELECT a4_radio, a4_sono, heder_radio, heder_sono, fishpreview, pasokhpreview, sarbarg_pasokh, "
        "sarbarg, techname, techorder, webopr, webpass FROM r_s_properties LIMIT 1"));
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(missingRowMessage());
    const Rows& r = *rows;
    auto flag = [&](const char* column) { return r.value(0, QString::fromLatin1(column)).toInt() == 1; };
    auto text = [&](const char* column) { return r.value(0, QString::fromLatin1(column)).toString(); };
    CentreSettings s;
    s.a4_radio = flag("a4_radio");
    s.a4_sono = flag("a4_sono");
    s.heder_radio = flag("heder_radio");
    s.heder_sono = flag("heder_sono");
    s.fishpreview = flag("fishpreview");
    s.pasokhpreview = flag("pasokhpreview");
    s.sarbarg_pasokh = text("sarbarg_pasokh");
    s.sarbarg = text("sarbarg");
    s.techname = optionalText(r.value(0, QStringLiteral("techname")));
    s.techorder = optionalText(r.value(0, QStringLiteral("techorder")));
    s.webopr = text("webopr");
    s.webpass = text("webpass");
    return s;
}

Status SettingsStore::save(const CentreSettings& s)
{
    // Every row is written, so a stray second row can never be the one a reader happens to get.
    auto changed = db_.exec(
        QStringLiteral("UPDATE r_s_properties SET a4_radio = ?, a4_sono = ?, heder_radio = ?, heder_sono = ?, "
                       "fishpreview = ?, pasokhpreview = ?, sarbarg_pasokh = ?, sarbarg = ?, techname = ?, "
                       "techorder = ?, webopr = ?, webpass = ?"),
        {int(s.a4_radio), int(s.a4_sono), int(s.heder_radio), int(s.heder_sono), int(s.fishpreview),
         int(s.pasokhpreview), storedText(s.sarbarg_pasokh), storedText(s.sarbarg),
         storedText(s.techname.value_or(QString())), storedText(s.techorder.value_or(QString())),
         storedText(s.webopr), storedText(s.webpass)});
    if (!changed)
        return changed.status();
    if (*changed == 0)
        return Status::failure(missingRowMessage());
    return Status::success();
}
