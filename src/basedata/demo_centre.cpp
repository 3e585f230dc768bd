/*
 * Fills an empty database with a sample imaging centre: settings, service groups, a tariff book
 * and the services priced from it, films, insurers with their coverage periods, prescribing
 * doctors, executors, discount givers, wards and banks. DemoCentre::fill checks the date and that
 * the schema exists. Then, inside one transaction, it takes a lock, refuses when any data table
 * already has rows, and calls writeCentre. writeCentre reads the K coefficients from the settings
 * first, since the service prices are derived from them. It writes rows through a Writer, which
 * counts them per table into the DemoReport that fill returns, and TRY stops at the first failed
 * statement.
 */
#include "basedata/demo_centre.h"

#include "database/schema_catalogue.h"
#include "shell/database.h"
#include "shell/shamsi_date.h"

#include <QVariant>
#include <cmath>

namespace {

using schema::SchemaCatalogue;

// Written as the settings name, the print heading and the first line of the answer heading.
const char* const kCentreName = "مرکز تصويربرداري نمونه";

// Group codes reception and the claims rely on.
constexpr int kRadiology = 1;
constexpr int kSonography = 2;
// Mammography has a group row of its own, but writeCentre files every mammography service under
// kRadiology.
constexpr int kMammography = 3;

// kind indexes the per-kind counters in writeCentre, so it must stay 0, 1 or 2. film and film2 are
// film codes, each the position of a name in kFilms plus one.
struct DemoService {
    int kind;  // SerCode: 0 mammography, 1 radiology, 2 sonography
    const char* name;
    double pro, tech;  // tariff-book units
    bool star;         // outside insurance cover
    int film, film2;   // default films, 0 for none
};

// Units are of the size a real book gives such examinations, so the prices look familiar.
const std::vector<DemoService>& services()
{
    // The order matters: within each kind, it fixes every service's code and tariff code, which
    // are numbered in list order.
    static const std::vector<DemoService> all{
        {1, "راديوگرافی قفسه سينه PA", 0.5, 2.0, false, 5, 0},
        {1, "راديوگرافی قفسه سينه PA و لترال", 0.8, 3.2, false, 5, 5},
        {1, "راديوگرافی جمجمه دو نما", 0.7, 2.8, false, 2, 2},
        {1, "راديوگرافی سينوس‌ها", 0.6, 2.4, false, 2, 0},
        {1, "راديوگرافی ستون فقرات گردنی دو نما", 0.7, 2.6, false, 1, 1},
        {1, "راديوگرافی ستون فقرات پشتی دو نما", 0.8, 3.0, false, 3, 3},
        {1, "راديوگرافی ستون فقرات کمری دو نما", 0.9, 3.4, false, 3, 3},
        {1, "راديوگرافی لگن", 0.6, 2.4, false, 3, 0},
        {1, "راديوگرافی مفصل ران", 0.6, 2.2, false, 2, 0},
        {1, "راديوگرافی زانو دو نما", 0.6, 2.2, false, 2, 0},
        {1, "راديوگرافی مچ پا دو نما", 0.5, 2.0, false, 2, 0},
        {1, "راديوگرافی پا دو نما", 0.5, 2.0, false, 2, 0},
        {1, "راديوگرافی شانه", 0.5, 2.0, false, 2, 0},
        {1, "راديوگرافی بازو دو نما", 0.5, 2.0, false, 3, 0},
        {1, "راديوگرافی آرنج دو نما", 0.5, 1.8, false, 1, 0},
        {1, "راديوگرافی ساعد دو نما", 0.5, 1.8, false, 2, 0},
        {1, "راديوگرافی مچ دست دو نما", 0.5, 1.8, false, 1, 0},
        {1, "راديوگرافی دست دو نما", 0.5, 1.8, false, 2, 0},
        {1, "راديوگرافی شکم ساده", 0.6, 2.4, false, 5, 0},
        {1, "راديوگرافی پانوراميک دندان", 0.6, 2.0, false, 8, 0},
        {1, "راديوگرافی سفالومتری", 0.6, 2.2, false, 2, 0},
        {1, "راديوگرافی استخوان ران دو نما", 0.6, 2.4, false, 5, 0},
        {1, "راديوگرافی ساق پا دو نما", 0.5, 2.2, false, 5, 0},
        {1, "راديوگرافی پاشنه دو نما", 0.5, 1.8, false, 1, 0},
        {1, "راديوگرافی ترقوه", 0.5, 1.8, false, 2, 0},
        {1, "راديوگرافی دنده‌ها", 0.6, 2.4, false, 3, 0},
        {1, "راديوگرافی سن استخوانی", 0.5, 1.6, false, 1, 0},
        {1, "بلع باريم", 2.0, 6.0, false, 3, 3},
        {1, "ترانزيت روده باريک", 2.5, 8.0, false, 3, 3},
        {1, "اوروگرافی وريدی (IVP)", 3.0, 9.0, false, 3, 3},
        {0, "ماموگرافی دو طرفه", 2.0, 5.0, false, 6, 6},
        {0, "ماموگرافی يک طرفه", 1.2, 3.0, false, 6, 0},
        {0, "ماموگرافی با نمای تکميلی", 1.5, 3.5, false, 7, 0},
        {0, "ماموگرافی تشخيصی دو طرفه", 2.5, 6.0, false, 6, 7},
        {0, "گرافی نمونه برداشته شده پستان", 0.8, 2.0, false, 6, 0},
        {2, "سونوگرافی شکم و لگن", 3.0, 2.5, false, 0, 0},
        {2, "سونوگرافی شکم", 2.2, 1.8, false, 0, 0},
        {2, "سونوگرافی لگن", 1.8, 1.5, false, 0, 0},
        {2, "سونوگرافی کليه و مجاری ادراری", 1.8, 1.5, false, 0, 0},
        {2, "سونوگرافی تيروئيد", 1.6, 1.2, false, 0, 0},
        {2, "سونوگرافی پستان دو طرفه", 2.2, 1.6, false, 0, 0},
        {2, "سونوگرافی بارداری سه ماهه اول", 1.8, 1.4, false, 0, 0},
        {2, "سونوگرافی بارداری سه ماهه دوم و سوم", 2.2, 1.6, false, 0, 0},
        {2, "سونوگرافی NT", 3.0, 2.0, false, 0, 0},
        {2, "سونوگرافی آنومالی جنين", 4.0, 2.5, false, 0, 0},
        {2, "سونوگرافی بيضه", 1.6, 1.2, false, 0, 0},
        {2, "سونوگرافی پروستات", 1.6, 1.2, false, 0, 0},
        {2, "سونوگرافی ترانس واژينال", 2.4, 1.6, false, 0, 0},
        {2, "سونوگرافی بافت نرم", 1.4, 1.0, false, 0, 0},
        {2, "سونوگرافی گردن", 1.8, 1.4, false, 0, 0},
        {2, "سونوگرافی مفصل ران نوزاد", 1.8, 1.2, false, 0, 0},
        {2, "سونوگرافی مغز نوزاد", 2.0, 1.4, false, 0, 0},
        {2, "داپلر شريانی اندام تحتانی", 4.0, 3.0, false, 0, 0},
        {2, "داپلر وريدی اندام تحتانی", 4.0, 3.0, false, 0, 0},
        {2, "داپلر کاروتيد", 3.5, 2.5, false, 0, 0},
        {2, "داپلر کليه", 3.5, 2.5, false, 0, 0},
        {2, "داپلر بارداری", 3.0, 2.2, false, 0, 0},
        {2, "سونوگرافی چشم", 1.6, 1.2, false, 0, 0},
        {2, "سونوگرافی سه بعدی بارداری", 4.5, 3.0, true, 0, 0},
        {2, "سونوگرافی عضلات و تاندون", 1.8, 1.4, false, 0, 0},
    };
    return all;
}

// A film's code is its position plus one, so film 1 is the first name and film 8 the last.
const char* const kFilms[] = {
    "فيلم 18×24",          "فيلم 24×30",          "فيلم 30×40",        "فيلم 35×35",
    "فيلم 35×43",          "فيلم ماموگرافی 18×24", "فيلم ماموگرافی 24×30", "فيلم پانوراميک 15×30",
};

struct DemoInsurer {
    int code;
    const char* name;
    double deduct;  // coverage percentage of the period in force
    const char* claimFile;
};

// Insurer 1 is handled as social security (ts_s.tamincode).
const DemoInsurer kInsurers[] = {
    {1, "تامين اجتماعی (نمونه)", 70, "tamin.txt"},
    {2, "بيمه سلامت (نمونه)", 70, "salamat.txt"},
    {3, "نيروهای مسلح (نمونه)", 70, "mosallah.txt"},
    {4, "بيمه تکميلی نمونه", 90, "takmili.txt"},
    {5, "بيمه کارکنان نمونه", 100, "karkonan.txt"},
};
// Written to ts_s.tamincode and into the report. It is also the only insurer given an expired
// coverage period.
constexpr int kTaminInsurer = 1;

struct DemoDoctor {
    const char* first;
    const char* family;
    const char* title;
    const char* speciality;  // tbl_takhasos code
    int group;               // 1 physician, 2 dentist, 3 midwife
};

// Doctor codes are positions plus one. Each speciality code used here appears in kSpecialities.
const DemoDoctor kDoctors[] = {
    {"علی", "نمونه يکم", "جناب آقای دکتر", "00100", 1},
    {"مريم", "نمونه دوم", "سرکار خانم دکتر", "00151", 1},
    {"رضا", "نمونه سوم", "جناب آقای دکتر", "00140", 1},
    {"سارا", "نمونه چهارم", "سرکار خانم دکتر", "00114", 1},
    {"حسين", "نمونه پنجم", "جناب آقای دکتر", "00102", 1},
    {"نرگس", "نمونه ششم", "سرکار خانم دکتر", "00100", 2},
    {"زهرا", "نمونه هفتم", "سرکار خانم", "00100", 3},
};

// The specialities the demo doctors use, with their codes in the shipped speciality list; added
// only when that list does not have them yet.
const std::pair<const char*, const char*> kSpecialities[] = {
    {"00100", "عمومي"}, {"00102", "متخصص داخلي"}, {"00114", "متخصص اطفال"},
    {"00140", "متخصص ارتوپدي"}, {"00151", "متخصص زنان"},
};

// Column names go through SchemaCatalogue::quoteName, so a column named like an SQL keyword, such
// as group in rs_doctors, can be written. Values are bound, one placeholder each.
Status insertRow(Database& db, const char* table, const QStringList& columns, const QVariantList& values)
{
    Q_ASSERT(columns.size() == values.size());
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << SchemaCatalogue::quoteName(c);
        marks << QStringLiteral("?");
    }
    auto r = db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(QLatin1String(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                     values);
    return r ? Status::success() : r.status();
}

// Whole rials, a half going to the even neighbour, as reception prices a line.
qint64 rials(double amount) { return qint64(std::nearbyint(amount)); }

// Every counted demo row goes through row(). It appends a (table, count) pair to report.written,
// starting a new pair whenever the table differs from the last one written. Consecutive rows of
// one table therefore share a pair, while a table written again after another table would get a
// second pair.
class Writer {
public:
    Writer(Database& db, DemoReport& report) : db_(db), report_(report) {}

    Status row(const char* table, const QStringList& columns, const QVariantList& values)
    {
        Status s = insertRow(db_, table, columns, values);
        if (!s)
            return s;
        const QString name = QLatin1String(table);
        // Example: writing film, film and then r_service_film gives the pairs (film, 2) and
        // (r_service_film, 1).
        if (report_.written.empty() || report_.written.back().first != name)
            report_.written.emplace_back(name, 0);
        ++report_.written.back().second;
        return s;
    }

private:
    Database& db_;
    DemoReport& report_;
};

// Evaluates a Status once and returns it from the enclosing function when it failed. The do-while
// makes the macro a single statement, even directly after an if.
#define TRY(expr)                   \
    do {                            \
        Status s_ = (expr);         \
        if (!s_)                    \
            return s_;              \
    } while (0)

// The settings row keeps any K coefficient it has; missing ones take the values the schema
// seeds, which are those of the demo tariff book.
Status settings(Database& db, DemoReport& report, double& proK, double& techK)
{
    // The ts_s description comes from the schema catalogue; its singleRow seeds are the values a
    // new settings row starts with.
    const schema::Table* tsS = SchemaCatalogue::table(QStringLiteral("ts_s"));
    auto count = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ts_s"));
    if (!count)
        return count.status();
    // An empty settings table gets one row first, so the UPDATE below has a row to change.
    if (count->toLongLong() == 0) {
        auto added = db.exec(QStringLiteral("INSERT INTO ts_s (name) VALUES (?)"), {QString::fromUtf8(kCentreName)});
        if (!added)
            return added.status();
    }
    QStringList sets;
    QVariantList values;
    for (const auto& [column, seed] : tsS->singleRow) {
        if (seed.isNull())
            continue;
        // COALESCE keeps a value that is already set and fills only a null one. For example, a
        // pro_k already entered stays, while a null pro_k takes its seed.
        sets << QStringLiteral("%1 = COALESCE(%1, ?)").arg(column);
        values << seed;
    }
    // The name and the social-security insurer code are overwritten whatever the row held before.
    sets << QStringLiteral("name = ?") << QStringLiteral("tamincode = ?");
    values << QString::fromUtf8(kCentreName) << QString::number(kTaminInsurer);
    auto updated = db.exec(QStringLiteral("UPDATE ts_s SET ") + sets.join(QStringLiteral(", ")), values);
    if (!updated)
        return updated.status();
    auto k = db.query(QStringLiteral("SELECT rvuverjen, pro_k, tech_k FROM ts_s"));
    if (!k)
        return k.status();
    // Reads the first row, which the insert or update above made sure exists.
    const Row settings = k->row(0);
    // This tariff version is stamped on every tariff-book and service row written later.
    report.tariffVersion = settings["rvuverjen"].toInt();
    proK = settings["pro_k"].toDouble();
    techK = settings["tech_k"].toDouble();

    auto properties = db.scalar(QStringLiteral("SELECT COUNT(*) FROM r_s_properties"));
    if (!properties)
        return properties.status();
    // The print properties follow the same pattern: one row is made if there is none, and then its
    // headings are set.
    if (properties->toLongLong() == 0) {
        auto added = db.exec(QStringLiteral("INSERT INTO r_s_properties (sarbarg) VALUES ('')"));
        if (!added)
            return added.status();
    }
    auto titles = db.exec(
        QStringLiteral("UPDATE r_s_properties SET sarbarg = ?, sarbarg_pasokh = ?, techname = ?, techorder = ?"),
        {QString::fromUtf8(kCentreName),
         QString::fromUtf8("%1\nراديولوژی، سونوگرافی و ماموگرافی").arg(QString::fromUtf8(kCentreName)),
         QString::fromUtf8("دکتر نمونه مسئول فنی"), QStringLiteral("900100")});
    return titles ? Status::success() : titles.status();
}

Status writeCentre(Database& db, const QDate& today, DemoReport& report)
{
    double proK = 0, techK = 0;
    // The settings come first because the service prices below need proK and techK.
    TRY(settings(db, report, proK, techK));
    Writer w(db, report);

    // Groups: a new database ships with them, so only those it lacks are added.
    const std::pair<int, const char*> groups[] = {
        {kRadiology, "راديولوژی"}, {kSonography, "سونوگرافی"}, {kMammography, "ماموگرافی"}};
    // A group code that is already present is left alone, so its existing name is not overwritten.
    for (const auto& [code, name] : groups) {
        auto have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tservices WHERE code = ?"), {code});
        if (!have)
            return have.status();
        if (have->toLongLong() == 0)
            TRY(w.row("tservices", {"code", "name", "active"}, {code, QString::fromUtf8(name), 1}));
    }

    // The tariff book, then the services priced from it.
    struct Placed {
        qint64 code;
        QString rvu;
        const DemoService* s;
    };
    std::vector<Placed> placed;
    // next counts services per kind to build the tariff codes. nextCode supplies the service
    // codes; kinds 0 and 1 both draw from index 1, so the mammography codes continue the radiology
    // numbering.
    int next[3] = {0, 0, 0};  // per SerCode
    qint64 nextCode[3] = {kRadiology * 1000, kRadiology * 1000, kSonography * 1000};
    for (const DemoService& s : services()) {
        // Example: the first radiology service gets 700000 + 1000 + 5 = 701005 and the second
        // 701010; the first mammography service gets 703005 and the first sonography service
        // 702005.
        const int rvuBlock = s.kind == 0 ? 3 : s.kind;  // 701xxx radiology, 702xxx sonography, 703xxx mammography
        const QString rvu = QString::number(700000 + rvuBlock * 1000 + 5 * ++next[s.kind]);
        // Example: the radiology services take 1000, 1001 and so on in list order, and the
        // mammography services follow on from the last of them; sonography starts at 2000.
        const qint64 code = s.kind == 2 ? nextCode[2]++ : nextCode[1]++;
        placed.push_back({code, rvu, &s});
    }
    // The whole tariff book is written before any service, so the rvucode of every service row is
    // already present.
    for (const Placed& p : placed)
        TRY(w.row("tbl_rvu_total", {"rvu_code", "rvu_title", "prounit", "techunit", "is_star", "rvuverjen"},
                  {p.rvu, QString::fromUtf8(p.s->name), p.s->pro, p.s->tech, p.s->star ? 1 : 0,
                   report.tariffVersion}));
    for (const Placed& p : placed) {
        const int group = p.s->kind == 2 ? kSonography : kRadiology;
        // The price is the pro units times proK plus the tech units times techK, rounded by rials.
        // Example with proK 1000 and techK 400: the first service's 0.5 and 2.0 units give 500 +
        // 800 = 1300 rials. Mammography services take the radiology group.
        TRY(w.row("services",
                  {"code", "name", "num", "tarefeh", "mazad", "pesc", "internal", "tcode", "type", "active",
                   "sercode", "rvucode", "rvuverjen"},
                  {p.code, QString::fromUtf8(p.s->name), p.rvu.toLongLong(), rials(p.s->pro * proK + p.s->tech * techK),
                   0, 0, 1, group, 0, 1, p.s->kind, p.rvu, report.tariffVersion}));
    }

    // Films and the default films of each service.
    for (int i = 0; i < int(std::size(kFilms)); ++i)
        TRY(w.row("film", {"code", "name", "activ"}, {i + 1, QString::fromUtf8(kFilms[i]), 1}));
    // A service whose two defaults are equal, such as films 5 and 5, gets two identical rows; a 0
    // adds no row.
    for (const Placed& p : placed)
        for (int film : {p.s->film, p.s->film2})
            if (film != 0)
                TRY(w.row("r_service_film", {"service", "film"}, {p.code, film}));

    // Insurers and their coverage periods: the one in force runs from a year ago to a year
    // ahead; the social-security insurer also has the expired period before it.
    report.periodFrom = MiladiToShamsi(today.addYears(-1));
    report.periodTo = MiladiToShamsi(today.addYears(1));
    report.taminCode = QString::number(kTaminInsurer);
    // Example for insurer 2: rcode_bimeh is "121001", mcode_bimeh "321001" and scode_bimeh
    // "221001"; list_no and box both take the code itself.
    for (const DemoInsurer& in : kInsurers)
        TRY(w.row("organs_m",
                  {"code", "name", "active", "rcode_bimeh", "mcode_bimeh", "scode_bimeh", "pathname", "list_no", "box"},
                  {in.code, QString::fromUtf8(in.name), 1, QStringLiteral("1%1001").arg(in.code),
                   QStringLiteral("3%1001").arg(in.code), QStringLiteral("2%1001").arg(in.code),
                   QString::fromLatin1(in.claimFile), in.code, in.code}));
    // The expired period runs from two years ago to the day the current period starts, at a
    // coverage of 65.
    TRY(w.row("organs_s", {"code", "deduct", "deduct_salamat", "from_d", "to_d"},
              {kTaminInsurer, 65.0, 0, MiladiToShamsi(today.addYears(-2)), report.periodFrom}));
    for (const DemoInsurer& in : kInsurers)
        TRY(w.row("organs_s", {"code", "deduct", "deduct_salamat", "from_d", "to_d"},
                  {in.code, in.deduct, 0, report.periodFrom, report.periodTo}));

    // Prescribing doctors and the specialities they name.
    for (const auto& [code, name] : kSpecialities) {
        // Specialities are written directly rather than through the Writer, so they are not
        // counted in the report. A code already in the list is left as it is.
        auto have = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tbl_takhasos WHERE code = ?"), {QString::fromLatin1(code)});
        if (!have)
            return have.status();
        if (have->toLongLong() == 0) {
            auto added = db.exec(QStringLiteral("INSERT INTO tbl_takhasos (code, name, active) VALUES (?, ?, 1)"),
                                 {QString::fromLatin1(code), QString::fromUtf8(name)});
            if (!added)
                return added.status();
        }
    }
    // Doctor codes run from 1 in kDoctors order.
    int doctor = 0;
    for (const DemoDoctor& d : kDoctors) {
        ++doctor;
        const QString first = QString::fromUtf8(d.first), family = QString::fromUtf8(d.family);
        // Example for the first doctor: nezam_p is "90001" and tel is "021-88880001"; the name is
        // the first name and the family name joined by a space.
        TRY(w.row("rs_doctors",
                  {"code", "name", "family", "name_khali", "onvan", "nezam_p", "takhasos", "group", "address", "tel",
                   "num_noskhe", "active"},
                  {doctor, first + u' ' + family, family, first, QString::fromUtf8(d.title),
                   QString::number(90000 + doctor), QString::fromLatin1(d.speciality), d.group,
                   QString::fromUtf8("خيابان نمونه، پلاک %1").arg(doctor), QStringLiteral("021-8888%1").arg(doctor, 4, 10, QLatin1Char('0')),
                   50, 1}));
    }

    // Executors: radiologists answer (t_or_d 1), technicians take the images.
    const std::pair<const char*, int> radiology[] = {
        {"دکتر نمونه راديولوژيست يکم", 1}, {"دکتر نمونه راديولوژيست دوم", 1},
        {"کارشناس نمونه پرتو يکم", 0},     {"کارشناس نمونه پرتو دوم", 0},
        {"کارشناس نمونه ماموگرافی", 0}};
    // Each executor table numbers its rows from 1.
    int executor = 0;
    for (const auto& [name, doctorFlag] : radiology)
        TRY(w.row("g_aks", {"code", "name", "activ", "t_or_d"}, {++executor, QString::fromUtf8(name), 1, doctorFlag}));
    const char* const sonography[] = {"دکتر نمونه سونوگرافی يکم", "دکتر نمونه سونوگرافی دوم", "دکتر نمونه سونوگرافی سوم"};
    // Reset so that the sonography executors also start at 1.
    executor = 0;
    for (const char* name : sonography)
        TRY(w.row("g_aks2", {"code", "name", "activ"}, {++executor, QString::fromUtf8(name), 1}));

    // Discount givers, wards and banks.
    const char* const givers[] = {"مدير مرکز نمونه", "پرسنل مرکز نمونه", "خيريه نمونه", "پزشک معالج"};
    // Givers, wards and banks each number from 1 too, since code is reset before each list.
    int code = 0;
    for (const char* name : givers)
        TRY(w.row("takhfif", {"code", "name", "active"}, {++code, QString::fromUtf8(name), 1}));
    const char* const wards[] = {"اورژانس", "داخلی", "جراحی", "زنان و زايمان", "اطفال", "مراقبت‌های ويژه"};
    code = 0;
    for (const char* name : wards)
        TRY(w.row("place", {"code", "name", "active"}, {++code, QString::fromUtf8(name), 1}));
    const char* const banks[] = {"بانک نمونه الف", "بانک نمونه ب", "بانک نمونه ج"};
    code = 0;
    for (const char* name : banks)
        TRY(w.row("bank", {"code", "name", "active"}, {++code, QString::fromUtf8(name), 1}));
    return Status::success();
}

}  // namespace

// Exactly the tables that writeCentre writes through the Writer. fill checks these, minus
// tservices, for existing rows before writing anything.
QStringList DemoCentre::filledTables()
{
    return {"tservices", "services", "tbl_rvu_total", "film", "r_service_film", "organs_m", "organs_s",
            "rs_doctors", "g_aks", "g_aks2", "takhfif", "place", "bank"};
}

Result<DemoReport> DemoCentre::fill(Database& db, const QDate& today)
{
    // The coverage periods are placed around this date, so an invalid date is refused before
    // anything is written.
    if (!today.isValid())
        return Status::failure(QStringLiteral("no date to place the coverage periods around"));
    // A database without a services table has no schema yet; the message names the command that
    // creates one.
    if (!db.tables().contains(QStringLiteral("services")))
        return Status::failure(QStringLiteral("the database has no tables yet: run `radiology init` first"));
    DemoReport report;
    Status done = db.transaction([&](Database& tx) -> Status {
        // A transaction the server gave up on runs again from the start.
        report = DemoReport{};
        // Two desks starting the demo at once must not both find the tables empty.
        TRY(tx.lockForNumbering(QStringLiteral("demo centre")));
        QStringList holding;
        // The service groups come with every new database, so they do not count as data.
        QStringList mustBeEmpty = filledTables() << QStringLiteral("register");
        mustBeEmpty.removeAll(QStringLiteral("tservices"));
        for (const QString& table : mustBeEmpty) {
            // Names from the fixed list above, never from outside.
            auto n = tx.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table);
            if (!n)
                return n.status();
            // Each table with rows adds a part such as "film (8 rows)". Every table is counted
            // before failing, so the message names all of them at once.
            if (n->toLongLong() > 0)
                holding << QStringLiteral("%1 (%2 rows)").arg(table).arg(n->toLongLong());
        }
        if (!holding.isEmpty())
            return Status::failure(QStringLiteral("the database already holds data in %1; the demo centre is "
                                                  "written only into an empty database")
                                       .arg(holding.join(QStringLiteral(", "))));
        return writeCentre(tx, today, report);
    });
    // The report is returned only when the transaction succeeded; otherwise its Status is passed
    // on.
    if (!done)
        return done;
    return report;
}
