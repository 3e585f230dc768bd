/*
 * Loads and saves the centre's settings and the modality worklist settings, both kept in
 * r_s_properties. Nothing here inserts a row: both saves update every row and report
 * missingRowMessage when no row changed. Older databases may lack the worklist columns, so
 * loadWorklist and saveWorklist first ask for the table's columns and take wl_aetitle as the sign
 * that they exist. saveWorklist runs checkWorklist before it touches the database.
 */
#include "basedata/settings_store.h"

#include "shell/database.h"

namespace {

// A null QString is bound as SQL NULL; the readers of these columns expect text.
QVariant storedText(const QString& text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// Keeps NULL apart from empty text, so techname and techorder read as absent rather than empty.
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
    // Flags count only when exactly 1, so NULL reads as false; the text lambda reads NULL as an
    // empty string.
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
    // Zero changed rows means the table has no row at all.
    if (*changed == 0)
        return Status::failure(missingRowMessage());
    return Status::success();
}

namespace {

// Joined into the SELECT in this order; loadWorklist then reads each column by name.
const char* const kWorklistColumns[] = {"wl_aetitle",       "wl_port",          "wl_bind",
                                        "wl_modality_radio", "wl_modality_mamo", "wl_modality_sono",
                                        "wl_station_radio",  "wl_station_mamo",  "wl_station_sono"};

// DICOM's AE title: up to 16 characters of the default repertoire, no backslash, not all blanks.
bool validAeTitle(const QString& text)
{
    // size counts leading and trailing blanks too, while trimmed only makes sure the text is not
    // all blanks. Example: "  " is refused, and " CT " passes with its blanks.
    if (text.trimmed().isEmpty() || text.size() > 16)
        return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E || c == u'\\')
            return false;
    return true;
}

// A code string: capitals, digits, blank and underscore, up to 16.
bool validModality(const QString& text)
{
    if (text.trimmed().isEmpty() || text.size() > 16)
        return false;
    for (QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'_'))
            return false;
    return true;
}

}  // namespace

Status SettingsStore::checkWorklist(const WorklistSettings& s)
{
    const QString badAe = QStringLiteral("عنوان AE بايد 1 تا 16 حرف لاتين و بدون \\ باشد");
    const QString badModality = QStringLiteral("نوع دستگاه (Modality) بايد 1 تا 16 حرف بزرگ لاتين يا رقم باشد");
    // An empty field means unset and is not checked. The first bad field ends the check, in this
    // order: AE title, port, bind address, modalities, stations.
    if (!s.aeTitle.isEmpty() && !validAeTitle(s.aeTitle))
        return Status::failure(badAe, QStringLiteral("wl_aetitle"));
    // Port 0 passes, since it means unset.
    if (s.port < 0 || s.port > 65535)
        return Status::failure(QStringLiteral("شماره پورت بايد بين 1 و 65535 باشد"), QStringLiteral("wl_port"));
    // The bind address is only limited to 64 characters with no blank; its form is not checked.
    if (s.bindAddress.size() > 64 || s.bindAddress.contains(u' '))
        return Status::failure(QStringLiteral("نشاني شبکه معتبر نمي باشد"), QStringLiteral("wl_bind"));
    const std::pair<const QString*, const char*> modalities[] = {
        {&s.modalityRadio, "wl_modality_radio"}, {&s.modalityMamo, "wl_modality_mamo"}, {&s.modalitySono, "wl_modality_sono"}};
    // Example: a mammography modality of "mg" is refused and names the wl_modality_mamo field.
    for (const auto& [value, field] : modalities)
        if (!value->isEmpty() && !validModality(*value))
            return Status::failure(badModality, QString::fromLatin1(field));
    const std::pair<const QString*, const char*> stations[] = {
        {&s.stationRadio, "wl_station_radio"}, {&s.stationMamo, "wl_station_mamo"}, {&s.stationSono, "wl_station_sono"}};
    // Station names follow the AE title rule and share its message.
    for (const auto& [value, field] : stations)
        if (!value->isEmpty() && !validAeTitle(*value))
            return Status::failure(badAe, QString::fromLatin1(field));
    return Status::success();
}

Result<WorklistSettings> SettingsStore::loadWorklist()
{
    auto columns = db_.columns(QStringLiteral("r_s_properties"));
    if (!columns)
        return columns.status();
    WorklistSettings s;
    // Without wl_aetitle the table is taken to lack every wl_ column, and all settings read as
    // unset instead of the query failing.
    if (!columns->contains(QStringLiteral("wl_aetitle")))
        return s;
    QStringList names;
    for (const char* c : kWorklistColumns)
        names << QString::fromLatin1(c);
    auto rows = db_.query(QStringLiteral("SELECT %1 FROM r_s_properties LIMIT 1").arg(names.join(u',')));
    if (!rows)
        return rows.status();
    // A missing row also reads as all unset, while load refuses it.
    if (rows->empty())
        return s;
    const Row r = rows->row(0);
    s.aeTitle = r.text("wl_aetitle").trimmed();
    s.port = r["wl_port"].toInt();
    s.bindAddress = r.text("wl_bind").trimmed();
    s.modalityRadio = r.text("wl_modality_radio").trimmed();
    s.modalityMamo = r.text("wl_modality_mamo").trimmed();
    s.modalitySono = r.text("wl_modality_sono").trimmed();
    s.stationRadio = r.text("wl_station_radio").trimmed();
    s.stationMamo = r.text("wl_station_mamo").trimmed();
    s.stationSono = r.text("wl_station_sono").trimmed();
    return s;
}

Status SettingsStore::saveWorklist(const WorklistSettings& s)
{
    // Invalid input is refused before the database is asked anything.
    if (Status checked = checkWorklist(s); !checked)
        return checked;
    auto columns = db_.columns(QStringLiteral("r_s_properties"));
    if (!columns)
        return columns.status();
    // Without the columns the UPDATE would fail, so the refusal asks for the upgrade to be run
    // first.
    if (!columns->contains(QStringLiteral("wl_aetitle")))
        return Status::failure(QStringLiteral("جدول تنظيمات ستونهاي ليست کار دستگاهها را ندارد؛ "
                                              "ابتدا radiology upgrade را اجرا نماييد"));
    auto changed = db_.exec(
        QStringLiteral("UPDATE r_s_properties SET wl_aetitle = ?, wl_port = ?, wl_bind = ?, wl_modality_radio = ?, "
                       "wl_modality_mamo = ?, wl_modality_sono = ?, wl_station_radio = ?, wl_station_mamo = ?, "
                       "wl_station_sono = ?"),
        {storedText(s.aeTitle), s.port, storedText(s.bindAddress), storedText(s.modalityRadio),
         storedText(s.modalityMamo), storedText(s.modalitySono), storedText(s.stationRadio),
         storedText(s.stationMamo), storedText(s.stationSono)});
    if (!changed)
        return changed.status();
    // Zero changed rows means the settings row is missing.
    if (*changed == 0)
        return Status::failure(missingRowMessage());
    return Status::success();
}
