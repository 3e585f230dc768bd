/*
 * Holds the rows a new database is shipped with (service groups, the electronic-prescription code
 * lists and the prescribers' specialities) and the tariff-book settings, and writes them only
 * where the database has none. tables() builds the list once. Each writeWhereEmpty pass takes a
 * numbering lock inside its own transaction and inserts a table's rows only when it finds the
 * table empty, so a table with even one row is left as it is. fillTariffBookWhereEmpty works the
 * same way on ts_s, setting only columns that are null, zero or blank. Both report what they
 * wrote, so a second run reports nothing.
 */
#include "database/seed_rows.h"

#include "database/schema_catalogue.h"
#include "shell/database.h"

using namespace Qt::StringLiterals;

namespace {

// Every row it makes is active. Code and name are both given as text, so codes such as 00134 or 02
// reach the insert with their leading zeros.
SeedTable codeList(const QString& table, std::initializer_list<std::pair<QString, QString>> rows)
{
    SeedTable t{table, {}};
    for (const auto& [code, name] : rows)
        t.rows << SeedRow{code, name, true};
    return t;
}

// The list's order is the order in which writeWhereEmpty(db) seeds the tables and reports them.
QList<SeedTable> buildTables()
{
    QList<SeedTable> all;
    // The service groups. Older rows and templates carry group 0 for mammography; new
    // mammography services sit in the radiology group, and reception admits mammography under
    // group 3, so group 0 starts inactive and stays out of reception's pick list. Group 10000
    // holds the services whose codes are typed by hand.
    all << SeedTable{u"tservices"_s,
                     {SeedRow{0, u"ماموگرافي"_s, false}, SeedRow{1, u"راديولوژي"_s, true},
                      SeedRow{2, u"سونوگرافي"_s, true}, SeedRow{3, u"ماموگرافي"_s, true},
                      SeedRow{20, u"اكوكارديوگرافي"_s, true}, SeedRow{60, u"گاما"_s, true},
                      SeedRow{10000, u"جراحي"_s, true}}};
    // The code lists of the electronic-prescription queue.
    all << codeList(u"tbl_custservicetype"_s,
                    {
                     {u"4020"_s, u"عادي"_s},
                     {u"4040"_s, u"پزشک خانواده"_s},
                     {u"4021"_s, u"خاص ملکي و غير ملکي"_s},
                     {u"4022"_s, u"ماما"_s},
                    });
    // Negative codes, given as text like the others.
    all << codeList(u"tbl_labtype"_s,
                    {
                     {u"-2"_s, u"ژنتيک و ساير خدمات آزمايشگاهي"_s},
                     {u"-3"_s, u"آسيب شناسي و ساير خدمات آزمايشگاهي"_s},
                     {u"-4"_s, u"ساير خدمات آزمايشگاهي"_s},
                    });
    all << codeList(u"tbl_partype"_s,
                    {
                     {u"02"_s, u"آزمايشگاه"_s},
                     {u"03"_s, u"راديولوژي"_s},
                     {u"04"_s, u"سونوگرافي"_s},
                     {u"05"_s, u"سي تي اسکن"_s},
                     {u"06"_s, u"ام آر آي"_s},
                     {u"07"_s, u"پزشک هسته اي"_s},
                     {u"11"_s, u"آنژيوگرافي"_s},
                     {u"12"_s, u"خدمات مکمل بر اقدامات تشخيص"_s},
                     {u"13"_s, u"فيزيوتراپي"_s},
                     {u"14"_s, u"سنجش تراکم استخوان"_s},
                    });
    // Thirty-two rows, codes 0 to 31.
    all << codeList(u"tbl_labdiagnose"_s,
                    {
                     {u"0"_s, u"ساير(لطفا توضيح تکميلي ثبت شود)"_s},
                     {u"1"_s, u"کاريو تايپ نواري(روش عادي)"_s},
                     {u"2"_s, u"کاريو تايپ نواري High Resolution(با قدرت تفکيک بالا(HR))"_s},
                     {u"3"_s, u"کاريو تايپ به منظور بررسي سلول هاي آمنيون"_s},
                     {u"4"_s, u"کاريو تايپ به منظور بررسي سلول هاي پرزهاي جفتي(CVS)"_s},
                     {u"5"_s, u"کاريو تايپ از بافت هاي توپر (پوست و جنينTC)"_s},
                     {u"6"_s, u"بررسي MR و ديسمورفيک با کمک تکنيک fish"_s},
                     {u"7"_s, u"کاريو تايپ سلول هاي مغز استخوان (MDS)غير بدخيم"_s},
                     {u"8"_s, u"بررسي کروموزوم فيلادلفيا(PH)"_s},
                     {u"9"_s, u"بررسي انکوژن هاي BCR-ABL-CMLو ... در نمونه مغز استخوان(بدخيم- سرطان ها)"_s},
                     {u"10"_s, u"بررسي انکوژن هاي BCR-ABLدر نمونه خون محيطي"_s},
                     {u"11"_s, u"Fragile X"_s},
                     {u"12"_s, u"فانکوني و سندروم آتاکسي تلانژر کنازي"_s},
                     {u"13"_s, u"سندروم بلوم"_s},
                     {u"14"_s, u"بررسي Xmnl"_s},
                     {u"15"_s, u"موزائيسم"_s},
                     {u"16"_s, u"بررسيPCR کمي جهت Translocation هاي CMV و BK ويروس"_s},
                     {u"17"_s, u"PCR ژن هاي مرتبط با سرطان"_s},
                     {u"18"_s, u"بررسي PCR فاکتورهاي انعقادي خون"_s},
                     {u"19"_s, u"PKU جهت تعيين وضعيت جنين"_s},
                     {u"20"_s, u"PKU جهت تعيين ناقلين"_s},
                     {u"21"_s, u"FLT3"_s},
                     {u"22"_s, u"Jak2"_s},
                     {u"23"_s, u"N-myc"_s},
                     {u"24"_s, u"بررسي ژن 1GYT"_s},
                     {u"25"_s, u"انجام PCR کيفي (Qualitative) براي RNA ويروس ها"_s},
                     {u"26"_s, u"انجام PCR کمي براي RNA ويروس ها"_s},
                     {u"27"_s, u"انجام PCR کيفي (Qualitative) براي DNA"_s},
                     {u"28"_s, u"انجام PCR کمي براي DNA ويروس ها"_s},
                     {u"29"_s, u"بررسي ژن مقاومت به لاميوودين (موتاسيون در YMDD) در HBV"_s},
                     {u"30"_s, u"آزمايش Connexin: بررسي ناشنوايي مادرزادي"_s},
                     {u"31"_s, u"HLAPCR"_s},
                    });
    // The prescribers' specialities.
    all << codeList(u"tbl_takhasos"_s,
                    {
                     {u"00134"_s, u"پاتولوژي"_s},
                     {u"00177"_s, u"پزشک خانواده"_s},
                     {u"00132"_s, u"پزشکي قانوني"_s},
                     {u"00185"_s, u"پزشکي ورزشي"_s},
                     {u"00176"_s, u"پزشکي اجتماعي"_s},
                     {u"00153"_s, u"پزشکي فضائي"_s},
                     {u"00170"_s, u"پزشکي نظامي"_s},
                     {u"00162"_s, u"ژنتيک"_s},
                     {u"00175"_s, u"گوش و حلق و بيني"_s},
                     {u"00198"_s, u"آسيب شناسي باليني"_s},
                     {u"00166"_s, u"آمار حياتي"_s},
                     {u"00160"_s, u"آناتومي"_s},
                     {u"00163"_s, u"اپيدميولوژي"_s},
                     {u"00197"_s, u"اطفال- متابوليک ارثي"_s},
                     {u"00169"_s, u"اقتصاد درمان"_s},
                     {u"00159"_s, u"انگل شناسي"_s},
                     {u"00156"_s, u"ايمونولوژي"_s},
                     {u"00168"_s, u"بافت شناسي"_s},
                     {u"00214"_s, u"بهداشت تنظيم خانواده"_s},
                     {u"00200"_s, u"بهداشت خانواده"_s},
                     {u"00196"_s, u"بهداشت عمومي"_s},
                     {u"00165"_s, u"بهداشت مادر و کودک"_s},
                     {u"00152"_s, u"بيهوشي"_s},
                     {u"00161"_s, u"بيوشيمي"_s},
                     {u"00164"_s, u"تغذيه"_s},
                     {u"00167"_s, u"جنين شناسي"_s},
                     {u"00211"_s, u"دندان پزشک متخصص پروتزهاي ثابت و اکلوژن"_s},
                     {u"00210"_s, u"دندان پزشک متخصص پروتزهاي دنداني (ثابت و متحرک)"_s},
                     {u"00212"_s, u"دندان پزشک متخصص آسيب شناسي فک و دهان"_s},
                     {u"00201"_s, u"دندان پزشک متخصص آناتومي دندان"_s},
                     {u"00204"_s, u"دندان پزشک متخصص ارتودنسي"_s},
                     {u"00203"_s, u"دندان پزشک متخصص اطفال"_s},
                     {u"00202"_s, u"دندان پزشک متخصص ايمپلنت دنداني"_s},
                     {u"00207"_s, u"دندان پزشک متخصص بيماري هاي دهان و تشخيص"_s},
                     {u"00213"_s, u"دندان پزشک متخصص بيولوژي دهان"_s},
                     {u"00205"_s, u"دندان پزشک متخصص جراحي دهان و فک و صورت"_s},
                     {u"00206"_s, u"دندان پزشک متخصص جراحي لثه"_s},
                     {u"00209"_s, u"دندان پزشک متخصص درمان ريشه"_s},
                     {u"00208"_s, u"دندان پزشک متخصص دندانپزشکي ترميمي"_s},
                     {u"00172"_s, u"دندانپزشک"_s},
                     {u"00173"_s, u"دندانپزشک متخصص"_s},
                     {u"00124"_s, u"راديولوژي"_s},
                     {u"00178"_s, u"طب پيشگيري"_s},
                     {u"00130"_s, u"طب کار"_s},
                     {u"00215"_s, u"طب سالمندان"_s},
                     {u"00100"_s, u"عمومي"_s},
                     {u"00155"_s, u"فارماکولوژي"_s},
                     {u"00148"_s, u"فوق تخصص چشم- استرانيسم"_s},
                     {u"00150"_s, u"فوق تخصص چشم- اکونوپلاستيک"_s},
                     {u"00146"_s, u"فوق تخصص چشم- شبکيه"_s},
                     {u"00147"_s, u"فوق تخصص چشم- قرنيه"_s},
                     {u"00149"_s, u"فوق تخصص چشم- نوروافتالمولوژيست"_s},
                     {u"00142"_s, u"فوق تخصص ارتوپدي- دست"_s},
                     {u"00141"_s, u"فوق تخصص ارتوپدي- زانو"_s},
                     {u"00121"_s, u"فوق تخصص اطفال- گوارش"_s},
                     {u"00123"_s, u"فوق تخصص اطفال- اعصاب"_s},
                     {u"00117"_s, u"فوق تخصص اطفال- ايمونولوژي"_s},
                     {u"00118"_s, u"فوق تخصص اطفال- خون وانکولوژي"_s},
                     {u"00122"_s, u"فوق تخصص اطفال- عفوني"_s},
                     {u"00119"_s, u"فوق تخصص اطفال- غدد"_s},
                     {u"00116"_s, u"فوق تخصص اطفال- قلب"_s},
                     {u"00120"_s, u"فوق تخصص اطفال- نوزادان"_s},
                     {u"00115"_s, u"فوق تخصص اطفال- کليه"_s},
                     {u"00180"_s, u"فوق تخصص بخش هاي ويژه"_s},
                     {u"00139"_s, u"فوق تخصص جراحي- پلاستيک و ترميمي"_s},
                     {u"00136"_s, u"فوق تخصص جراحي- اطفال"_s},
                     {u"00137"_s, u"فوق تخصص جراحي- توراکس"_s},
                     {u"00138"_s, u"فوق تخصص جراحي- قلب و عروق"_s},
                     {u"00109"_s, u"فوق تخصص داخلي- گوارش"_s},
                     {u"00103"_s, u"فوق تخصص داخلي- کليه"_s},
                     {u"00106"_s, u"فوق تخصص داخلي- خون انکولوژي"_s},
                     {u"00105"_s, u"فوق تخصص داخلي- روماتولوژي"_s},
                     {u"00108"_s, u"فوق تخصص داخلي- ريه"_s},
                     {u"00107"_s, u"فوق تخصص داخلي- غدد"_s},
                     {u"00104"_s, u"فوق تخصص داخلي- قلب و عروق"_s},
                     {u"00129"_s, u"فوق تخصص روانپزشکي- اطفال"_s},
                     {u"00189"_s, u"فيزيکال مديسين و روماتولوژي"_s},
                     {u"00154"_s, u"فيزيولوژي"_s},
                     {u"00158"_s, u"قارچ شناسي"_s},
                     {u"00174"_s, u"ماما"_s},
                     {u"00131"_s, u"متخصص پزشکي فيزيکي و توانبخشي"_s},
                     {u"00127"_s, u"متخصص پزشکي هسته اي"_s},
                     {u"00112"_s, u"متخصص پوست"_s},
                     {u"00145"_s, u"متخصص چشم"_s},
                     {u"00140"_s, u"متخصص ارتوپدي"_s},
                     {u"00114"_s, u"متخصص اطفال"_s},
                     {u"00143"_s, u"متخصص اورولوژي"_s},
                     {u"00135"_s, u"متخصص جراحي عمومي"_s},
                     {u"00144"_s, u"متخصص جراحي- اعصاب"_s},
                     {u"00102"_s, u"متخصص داخلي"_s},
                     {u"00125"_s, u"متخصص راديوتراپي"_s},
                     {u"00128"_s, u"متخصص روانپزشکي"_s},
                     {u"00151"_s, u"متخصص زنان"_s},
                     {u"00133"_s, u"متخصص طب و اورژانس"_s},
                     {u"00113"_s, u"متخصص عفوني"_s},
                     {u"00110"_s, u"متخصص قلب و عروق"_s},
                     {u"00111"_s, u"متخصص نورولوژي"_s},
                     {u"00171"_s, u"مديريت خدمات بهداشتي و درماني"_s},
                     {u"00157"_s, u"ميکروبيولوژي"_s},
                    });
    return all;
}

// The settings that fillTariffBookWhereEmpty writes into empty ts_s columns and that tariffBook()
// hands out. The code reads them by member name, in the member order of TariffBookSettings.
const TariffBookSettings kTariffBook{3, "97/03/01", 95200, 135900, 168000, 40800, 95100};

}  // namespace

const QList<SeedTable>& SeedRows::tables()
{
    // Built on the first call only, and only once even if two threads call at once, as C++ does
    // for function statics. Every later call gets the same list, and the reference lives until the
    // program ends.
    static const QList<SeedTable> all = buildTables();
    return all;
}

const TariffBookSettings& SeedRows::tariffBook() { return kTariffBook; }

// Inserts a table's shipped rows only when the table is empty and gives how many it inserted. An
// empty tservices gives 7; the same table holding one row of any kind gives 0 and is left as it
// is. Nothing is merged by code.
Result<int> SeedRows::writeWhereEmpty(Database& db, const SeedTable& seed)
{
    // The table must be one the schema catalogue knows, because its name is spliced into the SQL.
    // Q_ASSERT is compiled out of release builds, so there it is not tested.
    Q_ASSERT(schema::SchemaCatalogue::table(seed.table));
    int rows = 0;
    Status s = db.transaction([&](Database& tx) -> Status {
        // Reset inside the body, so the result counts only the inserts of the run that ended,
        // should the transaction run the body more than once.
        rows = 0;
        // Two desks seeding at once: the later one finds the rows of the first.
        Status locked = tx.lockForNumbering(u"seed "_s + seed.table);
        if (!locked)
            return locked;
        // Table names come from the fixed list above.
        auto count = tx.scalar(u"SELECT COUNT(*) FROM "_s + seed.table);
        if (!count)
            return count.status();
        if (count->toLongLong() > 0)
            return Status::success();
        // Only the table name is spliced; code, name and active go in as bound values.
        const QString insert = u"INSERT INTO %1 (code, name, active) VALUES (?, ?, ?)"_s.arg(seed.table);
        for (const SeedRow& row : seed.rows) {
            // active is written as the integer 1 or 0 on either engine.
            auto r = tx.exec(insert, {row.code, row.name, row.active ? 1 : 0});
            if (!r)
                return r.status();
            ++rows;
        }
        return Status::success();
    });
    // A failed insert fails the transaction, and its status is returned instead of the count.
    if (!s)
        return s;
    return rows;
}

// Seeds every shipped table in list order, each in its own transaction, and lists only those that
// received rows. A new database gives one pair per table; a fully seeded one gives an empty list.
// The first failure stops the run, and tables written before it keep their rows.
Result<std::vector<std::pair<QString, int>>> SeedRows::writeWhereEmpty(Database& db)
{
    std::vector<std::pair<QString, int>> written;
    for (const SeedTable& seed : tables()) {
        auto rows = writeWhereEmpty(db, seed);
        if (!rows)
            return rows.status();
        if (*rows > 0)
            written.emplace_back(seed.table, *rows);
    }
    return written;
}

// Writes the tariff-book settings into ts_s columns that hold nothing and gives the names of the
// columns it changed. For example, with only rvu_k null, it sets rvu_k in every row where it is
// null and gives rvu_k alone.
Result<QStringList> SeedRows::fillTariffBookWhereEmpty(Database& db)
{
    const TariffBookSettings& book = tariffBook();
    // The column names spliced into the UPDATE below come only from this fixed list; each is
    // paired with its book value.
    const std::pair<const char*, int> numbers[] = {
        {"rvuverjen", book.version}, {"bimarpro", book.patientProK}, {"inspro", book.insurerProK},
        {"rvu_k", book.rvuK},        {"pro_k", book.proK},           {"tech_k", book.techK}};
    QStringList filled;
    Status s = db.transaction([&](Database& tx) -> Status {
        // Cleared for the same reason rows is reset in writeWhereEmpty.
        filled.clear();
        // A lock name of its own, so two desks filling the settings at once take turns, and the
        // later one finds the values already set.
        Status locked = tx.lockForNumbering(u"settings ts_s"_s);
        if (!locked)
            return locked;
        auto count = tx.scalar(u"SELECT COUNT(*) FROM ts_s"_s);
        if (!count)
            return count.status();
        // An empty ts_s gets one row with a NULL tserial, so the UPDATEs below have a row to fill.
        // A ts_s that already holds rows gets none added, and every row with a column unset is
        // filled.
        if (count->toLongLong() == 0) {
            auto added = tx.exec(u"INSERT INTO ts_s (tserial) VALUES (NULL)"_s);
            if (!added)
                return added.status();
        }
        for (const auto& [column, value] : numbers) {
            // A coefficient of 0 prices every service at nothing: it counts as not set.
            auto r = tx.exec(u"UPDATE ts_s SET %1 = ? WHERE %1 IS NULL OR %1 = 0"_s.arg(QLatin1String(column)), {value});
            if (!r)
                return r.status();
            // A column is listed once if any row changed. A column already set everywhere is left
            // out, so a second run lists nothing.
            if (*r > 0)
                filled << QLatin1String(column);
        }
        // TRIM makes a date of only spaces count as empty. The book's date goes in as text, and
        // verjendate is listed after the numeric columns.
        auto date = tx.exec(u"UPDATE ts_s SET verjendate = ? WHERE verjendate IS NULL OR TRIM(verjendate) = ''"_s,
                            {QString::fromLatin1(book.date)});
        if (!date)
            return date.status();
        if (*date > 0)
            filled << u"verjendate"_s;
        return Status::success();
    });
    // On failure the status is returned and the list is dropped.
    if (!s)
        return s;
    return filled;
}
