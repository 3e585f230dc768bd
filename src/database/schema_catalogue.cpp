/*
 * Describes the program's schema as data and turns it into SQL for PostgreSQL or SQLite. The
 * helpers in the anonymous namespace assemble Column, Index, Table and View values; buildTables
 * and buildViews fill lists that tables() and views() build once, on first use, into
 * function-local statics. As a result, the pointers that table(), view() and Table::column return
 * stay valid for the rest of the run. Every lookup by name ignores case. The statement builders
 * (createTable, createIndex, addColumn, createView, dropView) use only the values passed to them.
 * Each of them writes column names through quoteName, because "group" is a reserved word.
 */
#include "database/schema_catalogue.h"

namespace schema {

namespace {

// Every Column is made here. A length of 0 means no declared width, which columnDefinition writes
// as TEXT. An empty byDefault means no DEFAULT clause is written.
Column column(const char* name, ColumnType type, int length = 0, bool notNull = false, const QString& byDefault = {})
{
    Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.length = length;
    c.notNull = notNull;
    c.defaultValue = byDefault;
    return c;
}

Column integer(const char* name) { return column(name, ColumnType::Integer); }
Column bigint(const char* name) { return column(name, ColumnType::BigInt); }
Column dbl(const char* name) { return column(name, ColumnType::Double); }
Column text(const char* name, int length = 0) { return column(name, ColumnType::Text, length); }
Column dateText(const char* name, int length) { return column(name, ColumnType::DateText, length); }
// The identity column is marked not null, but columnDefinition writes neither NOT NULL nor DEFAULT
// for an Identity column, because its type string already makes it the key.
Column identity(const char* name) { return column(name, ColumnType::Identity, 0, true); }
Column dateTime(const char* name) { return column(name, ColumnType::DateTime); }

// Flags default to 0, so a row written without one reads as "no" rather than as neither.
Column flag(const char* name) { return column(name, ColumnType::Flag, 0, false, QStringLiteral("0")); }
// A required flag is NOT NULL with a default, so an insert that leaves it out stores byDefault.
// For example, requiredFlag("active", 1) becomes "active SMALLINT NOT NULL DEFAULT 1".
Column requiredFlag(const char* name, int byDefault)
{
    return column(name, ColumnType::Flag, 0, true, QString::number(byDefault));
}

// singleRow holds column and value pairs for a table that keeps one row, as ts, ts_s and
// r_s_properties use it. An empty list means no such row.
Table table(const char* name, const QList<Column>& columns, const QList<Index>& indexes = {},
            const QList<std::pair<QString, QVariant>>& singleRow = {})
{
    Table t;
    t.name = QString::fromLatin1(name);
    t.columns = columns;
    t.indexes = indexes;
    t.singleRow = singleRow;
    return t;
}

// from carries the whole tail of the select, starting with FROM and including any WHERE, because
// createView appends it unchanged after the expressions.
ViewSelect selectPart(const QStringList& expressions, const QString& from)
{
    ViewSelect s;
    s.expressions = expressions;
    s.from = from;
    return s;
}

// Each select must give exactly as many expressions as the view has columns; createView asserts
// this in debug builds.
View view(const QString& name, const QStringList& columns, const QList<ViewSelect>& selects)
{
    View v;
    v.name = name;
    v.columns = columns;
    v.selects = selects;
    return v;
}
// Sets a default on a column whose helper takes none, as takhfif.type does with integer().
Column withDefault(Column c, const QString& literal)
{
    c.defaultValue = literal;
    return c;
}

// The columns keep the order given here, and indexName joins them in that order. For example,
// on({"rid", "radif"}) on eventsradio is named eventsradio_rid_radif_idx.
Index on(std::initializer_list<const char*> columns)
{
    Index i;
    for (const char* c : columns)
        i.columns << QString::fromLatin1(c);
    return i;
}

// The service lines. The four events tables share this list in this order: reports and the
// v_RadiSono view combine them column by column.
QList<Column> eventsColumns()
{
    // A fresh list is returned on each call. The only identity column, "row", numbers the lines,
    // and claimView uses it to pick each prescription's first line. The column "group" must be
    // quoted in SQL, which quoteName does.
    return {
        bigint("rid"),
        integer("radif"),
        bigint("tservice"),
        bigint("service"),
        dateText("sdate", 50),
        bigint("snum"),
        bigint("tarefeh"),
        bigint("mazad"),
        integer("dcode"),
        integer("wcode"),
        flag("internal"),
        dbl("sahmins"),
        dbl("sahmp"),
        integer("opid"),
        dateText("tozih", 50),
        dateText("stime", 5),
        bigint("tsum"),
        dbl("ntarefeh"),
        dbl("nmazad"),
        integer("takhfifcode"),
        dbl("takhfifmab"),
        dateText("daten", 10),
        dateText("datep", 10),
        text("pezeshk", 100),
        text("nezam_p", 50),
        integer("code_pezeshk"),
        dbl("takhfifzar"),
        flag("raftari"),
        dbl("darsad"),
        flag("raftarpardakht"),
        dbl("pardakhtibimar"),
        dbl("pardakhtibimeh"),
        integer("pezeshk_p"),
        integer("bimar_kind"),
        flag("pasokh_n_f"),
        flag("pasokh_n_l"),
        text("pasokh", 4000),
        integer("sabt_k_p"),
        integer("sen"),
        flag("mamo_gh"),
        integer("mah"),
        flag("saratan"),
        text("address", 250),
        text("tel", 15),
        flag("r_s_m"),
        identity("row"),
        integer("t_expose"),
        integer("ins_code"),
        text("ins_no", 50),
        integer("sex"),
        integer("noe_bimary"),
        integer("sh_daftar"),
        text("pasokh_h", 400),
        text("pasokh_f", 400),
        text("pasokh_single", 400),
        flag("align_p"),
        flag("align_p_h"),
        flag("align_p_f"),
        text("all_graphy", 400),
        integer("group"),
        dateText("etebar_date", 10),
        integer("tedadgrafi"),
        text("tozihat", 200),
        text("hand_no", 11),
        dbl("sahmsalamat"),
        text("rvucode", 20),  // as wide as services.rvucode, so a copied code is never cut
        integer("rvuverjen"),
        integer("noe_noskhe"),
        text("insnotamin", 50),
    };
}

// Reception, claims and reports select lines by file and prescription and by their dates.
QList<Index> eventsIndexes()
{
    // radif also gets its own index, because a search by radif without rid cannot use the index
    // that starts with rid.
    return {on({"rid", "radif"}), on({"radif"}), on({"sdate"}), on({"datep"}), on({"daten"}), on({"ins_code"})};
}

// The code lists the electronic-prescription queue translates through.
QList<Column> codeListColumns()
{
    // Some lab diagnosis names run past 70 characters.
    return {text("code", 10), text("name", 250), requiredFlag("active", 1), identity("row")};
}

// Called once, by tables(). The order of this list is the order tableNames() reports. rs_doctors
// and echo_doctors share doctorColumns, but only rs_doctors is also indexed by nezam_p.
QList<Table> buildTables()
{
    QList<Table> t;

    // Patients, files and the services performed.
    t << table("bimar",
               {bigint("pid"), bigint("pid_s"), text("name", 25), text("family", 25), text("father", 25),
                integer("paznum"), text("dob"), text("job"), text("phone"), text("address")},
               {on({"pid_s"}), on({"pid"})});
    t << table("register",
               {bigint("rid"), bigint("pid"), dateText("from_date", 10), dateText("from_hour", 5),
                integer("ins_code"), text("ins_no", 50), text("insnotamin", 50), integer("bimar_kind"),
                flag("tarkhis"),
                integer("dcode"),
                dateText("to_date", 10)},  // discharge date, printed on the inpatient statement
               {on({"rid"}), on({"pid"})});
    // The four events tables get equal but separate column and index lists, one call of each
    // helper per table.
    for (const char* events : {"eventsradio", "eventssono", "eventsgama", "eventsecho"})
        t << table(events, eventsColumns(), eventsIndexes());
    t << table("film_ezafeh_r",
               {bigint("radif"), bigint("code_film"), dateText("date", 10), dateText("time", 5), flag("bastary"),
                bigint("code_service"), identity("row")},
               {on({"radif"}), on({"date"})});
    t << table("hamelegi",
               {integer("radif"), identity("code"), dateText("sdate", 10), dateText("stime", 5), integer("opr"),
                text("fetus", 100), text("fetal", 100), text("presentation", 100), text("placenta", 100),
                text("amniotic", 100), text("bpd1", 50), text("bpd2", 50), text("hc1", 50), text("hc2", 50),
                text("ac1", 50), text("ac2", 50), text("fl1", 50), text("fl2", 50), text("crl1", 50),
                text("crl2", 50), text("g_age", 50), text("g_w", 50), text("g_day", 100), text("efbw", 100),
                text("edc", 100), text("molahezat", 1000)},
               {on({"radif"})});
    t << table("d_pardakht",
               {bigint("rid"), integer("radif"), integer("tservice"), integer("opr"), dateText("pardate", 10),
                dateText("par_time", 5), dbl("mab_naghd"), dbl("mab_bon"), dbl("mab_check"), dbl("par_shodeh"),
                dbl("barghasht"), dbl("bedehi"), dbl("talab"), bigint("checkno"), dateText("checkdate", 10),
                integer("bank"), text("shobeh", 50), text("sh_hesab", 50), text("saheb_hesab", 50),
                text("vajh", 50), integer("check_pas")},
               {on({"rid"}), on({"radif"}), on({"pardate"})});
    t << table("takhfifb",
               {bigint("rid"), integer("manba"), bigint("mablagh"), dateText("tdate", 10), identity("row")},
               {on({"rid"})});
    t << table("radio_resid",
               {text("rid", 20), text("radif", 20), integer("tedad"), dateText("sdate", 10), dateText("stime", 5)},
               {on({"rid", "radif"})});
    t << table("fish",
               {text("title"), text("sh_parvandeh"), text("radif"), text("sen"), text("bimar"), text("bimeh"),
                text("pezeshk_m"), text("service"), text("mab_kol"), text("sdate"), text("stime"),
                text("pardakhty"), text("par_emruz"), text("bedehi")},
               {});
    t << table("list_koli",
               {integer("count"), text("name_b", 100), text("family_b", 100), text("sh_bimeh", 100),
                text("nezam_p", 100), dateText("date_no", 100), bigint("kol"), bigint("price_bimeh"),
                bigint("price_bimar"), text("name_p", 100), text("family_p", 100), text("list", 2500),
                text("services", 500)},
               {});

    // Services, tariffs and insurers.
    t << table("tservices",
               {bigint("code"), text("name", 50), identity("row"), bigint("serrecno"), flag("active"),
                text("str_bimeh", 50), text("changeservice", 10)},
               {on({"code"})});
    t << table("services",
               {bigint("code"), text("name", 50), bigint("num"), bigint("tarefeh"), bigint("mazad"), bigint("pesc"),
                flag("internal"), integer("peigiri"), integer("base"), bigint("tcode"), identity("row"),
                flag("type"), flag("active"), bigint("icd_code"), integer("sercode"), text("rvucode", 20),
                integer("rvuverjen")},
               {on({"code"}), on({"tcode"}), on({"num"})});
    t << table("tbl_rvu_total",
               {text("rvu_code", 20), text("rvu_title", 250), dbl("prounit"), dbl("techunit"), flag("is_star"),
                integer("rvuverjen")},
               {on({"rvu_code", "rvuverjen"})});
    // The seed row names only radio_tarefe, with a null QVariant as its value.
    t << table("ts",
               {text("radio_tarefe", 50), text("sono_tarefe", 50), text("tarefehradio", 50),
                text("tarefehsono", 50),
                // The access codes of the tariff re-apply form, as argon2id hashes.
                text("tarefehradiocode", 255), text("tarefehsonocode", 255)},
               {},
               // One row, so the markers of the tariff raises can be written and tested.
               {{"radio_tarefe", QVariant()}});
    t << table("organs_m",
               {bigint("code"), text("name", 50), flag("active"), integer("bimeh_type"), text("rcode_bimeh", 50),
                text("mcode_bimeh", 50), text("scode_bimeh", 50),
                text("pathname", 255),  // a full path of the claim file; folders run long
                integer("list_no"), integer("box")},
               {on({"code"})});
    t << table("organs_s",
               {bigint("code"), identity("row"), dbl("deduct"), integer("deduct_salamat"), dateText("from_d", 10),
                dateText("to_d", 10)},
               {on({"code"})});
    t << table("bimeh_type", {integer("code"), text("name", 25)}, {on({"code"})});
    t << table("raftar",
               {integer("bimehcode"), bigint("sercode"), bigint("tarefeh"), bigint("tafavot"), dbl("darsad"),
                bigint("bimar"), bigint("sazman"), flag("bimparda")},
               {on({"sercode", "bimehcode"})});

    // Films, people and places.
    t << table("film", {integer("code"), text("name", 50), flag("activ")}, {on({"code"})});
    t << table("r_service_film", {bigint("service"), integer("film"), identity("row")}, {on({"service"})});
    t << table("g_aks", {integer("code"), text("name", 30), flag("activ"), flag("t_or_d")}, {on({"code"})});
    t << table("g_aks2", {integer("code"), text("name", 30), flag("activ")}, {on({"code"})});
    t << table("g_aks_echo", {integer("code"), text("name", 30), flag("activ"), flag("t_or_d")}, {on({"code"})});
    t << table("g_aks_gama", {integer("code"), text("name", 30), flag("activ")}, {on({"code"})});
    const QList<Column> doctorColumns{
        integer("code"), text("name", 100), text("family", 50), text("name_khali", 50), text("onvan", 50),
        text("nezam_p", 50), text("takhasos", 50), integer("group"), text("address"), text("tel"),
        integer("num_noskhe"), flag("active")};
    t << table("rs_doctors", doctorColumns, {on({"code"}), on({"nezam_p"})});
    t << table("echo_doctors", doctorColumns, {on({"code"})});
    t << table("tbl_takhasos",
               {text("code", 50), text("name", 50), requiredFlag("active", 1), identity("row")},
               {on({"code"})});
    t << table("takhfif",
               {bigint("code"), text("name", 35), flag("active"), withDefault(integer("type"), QStringLiteral("0")),
                flag("pay")},
               {on({"code"})});
    t << table("place", {integer("code"), text("name", 50), flag("active")}, {on({"code"})});
    t << table("bank", {integer("code"), text("name", 50), flag("active")}, {on({"code"})});

    // Normal-answer templates: radiology and mammography, and sonography.
    t << table("pasokh_n",
               {integer("code"), integer("tcode"), bigint("service"), text("onvan", 100), text("pasokh_l"),
                text("pasokh_f"), text("alignment", 1), text("name", 100), flag("active")},
               {on({"code"}), on({"service"})});
    t << table("pasokh_n2",
               {integer("code"), bigint("service"), text("onvan", 100), text("pasokh_l"), text("pasokh_f"),
                text("alignment", 1), text("name", 100), flag("active")},
               {on({"code"}), on({"service"})});

    // Users, settings and counters.
    t << table("t_user",
               {bigint("code"), text("name", 25),
                text("pass", 255),  // an argon2id hash string
                requiredFlag("pazireshr", 0), requiredFlag("pasokhr", 0), requiredFlag("normalr", 0),
                requiredFlag("gozareshr", 0), requiredFlag("pazireshs", 0), requiredFlag("pasokhs", 0),
                requiredFlag("normals", 0), requiredFlag("tuser", 0), requiredFlag("tpass", 0),
                requiredFlag("tarif15", 0), requiredFlag("cash", 0)},
               {on({"code"})});
    t << table("ts_s",
               {text("name", 100), bigint("tserial"), text("code_software", 50), dateText("verjendate", 10),
                integer("rvuverjen"), integer("bimarpro"), integer("inspro"), integer("rvu_k"), integer("pro_k"),
                integer("tech_k"),
                text("tamincode", 255)},  // comma-separated insurer codes; a long list must fit
               {},
               // Tariff book 3 and its K coefficients, as the upgrade of an older database sets them.
               {{"tserial", QVariant()},
                {"verjendate", QStringLiteral("97/03/01")},
                {"rvuverjen", 3},
                {"bimarpro", 40800},
                {"inspro", 95100},
                {"rvu_k", 95200},
                {"pro_k", 135900},
                {"tech_k", 168000}});
    // The worklist columns have no entry in the seed row.
    t << table("r_s_properties",
               {flag("a4_radio"), flag("a4_sono"), flag("heder_radio"), flag("heder_sono"), flag("fishpreview"),
                flag("pasokhpreview"), text("sarbarg"), text("sarbarg_pasokh"), text("techname", 100),
                text("techorder", 50), text("webopr", 50), text("webpass", 50),
                // The modality worklist served to the imaging devices: its AE title, port and
                // address, and per group the modality and the station's AE title.
                text("wl_aetitle", 16), integer("wl_port"), text("wl_bind", 64), text("wl_modality_radio", 16),
                text("wl_modality_mamo", 16), text("wl_modality_sono", 16), text("wl_station_radio", 16),
                text("wl_station_mamo", 16), text("wl_station_sono", 16)},
               {},
               // Empty titles rather than nulls: a null title stops the settings from loading.
               {{"a4_radio", 0},
                {"a4_sono", 0},
                {"heder_radio", 0},
                {"heder_sono", 0},
                {"fishpreview", 0},
                {"pasokhpreview", 0},
                {"sarbarg", QStringLiteral("")},
                {"sarbarg_pasokh", QStringLiteral("")},
                {"techname", QStringLiteral("")},
                {"techorder", QStringLiteral("")},
                {"webopr", QStringLiteral("")},
                {"webpass", QStringLiteral("")}});

    // The electronic-prescription queue, read by the external sender, and its send log.
    QList<Column> website;
    // The queue's columns are added in this order: thirteen text(50) fields, then the 8000-wide
    // JSON list, then fifteen more text(50) fields, then the send flags and the patient's contact
    // details. Here radif and rid are text, unlike in the events tables.
    for (const char* c : {"p1", "p2", "sbletserial", "sprescdate", "sdocid", "sdoc_spec", "sdocfname", "sdoclname",
                          "sdoc_type", "spartype", "scust_service_type", "sbastari", "sparlist"})
        website << text(c, 50);
    website << text("sparlistjson", 8000);
    for (const char* c : {"slabgrpcode", "sfirstdiagnosecode", "slabdiagnosecode", "slabdiagnosecomment",
                          "stotalsession", "sorganno", "sphysiodiagnosecode", "sphysiodiagnosecomment",
                          "sdarmanphysio", "sdarmandoc", "s2k", "sdocfani_id", "radif", "rid", "sertype"})
        website << text(c, 50);
    website << flag("send") << flag("readytosend") << text("inscode", 50) << text("pname", 100)
            << text("pfamily", 100) << text("mobile", 20);
    t << table("tbl_website", website, {on({"radif"})});
    t << table("tbl_send",
               {identity("id"), text("senduid", 50), text("websiteradif", 50), dateText("senddate", 10),
                text("sendtime", 50), text("sendmsgcode", 50), text("sendmsgtext", 250), text("requestid", 50),
                dateTime("createdate")},
               {});
    // The four code lists share one column layout and have no index.
    for (const char* list : {"tbl_custservicetype", "tbl_labdiagnose", "tbl_labtype", "tbl_partype"})
        t << table(list, codeListColumns(), {});
    t << table("tbl_message",
               {integer("msgcode"), text("msgtext", 250), requiredFlag("active", 1), identity("row")},
               {});
    return t;
}

// ---- Views ----------------------------------------------------------------------------------

// The file's patient kind decides (a line without a file falls back to its own); a kind that
// was never recorded counts as an outpatient, the reception's usual case.
QString patientKind(const QString& line)
{
    // MAX turns several register rows with the same rid into one value, and NULL when there are
    // none. For example, if register has rid 7 with bimar_kind 2, the result is 2. If there is no
    // register row and the line's kind is null, the result is 1. The result is therefore never
    // NULL.
    return QStringLiteral("COALESCE((SELECT MAX(r.bimar_kind) FROM register r WHERE r.rid = %1.rid), %1.bimar_kind, 1)")
        .arg(line);
}

// Reaches the patient through register.pid = bimar.pid_s. MAX picks one value when several rows
// match and gives NULL when none do. field is written into the SQL as given.
QString patientField(const QString& line, const QString& field)
{
    return QStringLiteral("(SELECT MAX(b.%2) FROM register r JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = %1.rid)")
        .arg(line, field);
}

// The number as the claim files want it: the social-security form (national code and three parts
// separated by "-") where it exists, else the number as typed; the line's own before the file's.
QString insuranceNumber(const QString& line)
{
    // NULLIF turns empty strings into NULL so that COALESCE passes over them. For example, a line
    // with insnotamin '' and ins_no '123' gives '123'. The file's value is used only when both of
    // the line's fields are empty or null.
    return QStringLiteral(
               "COALESCE(NULLIF(%1.insnotamin, ''), NULLIF(%1.ins_no, ''), "
               "(SELECT MAX(COALESCE(NULLIF(r.insnotamin, ''), r.ins_no)) FROM register r WHERE r.rid = %1.rid))")
        .arg(line);
}

// Matches on x.code only. Duplicate codes collapse to their MAX, and no match gives NULL.
QString lookup(const QString& table, const QString& field, const QString& key)
{
    return QStringLiteral("(SELECT MAX(x.%2) FROM %1 x WHERE x.code = %3)").arg(table, field, key);
}

// The 28 output names shared by the four claim views. Each claimView expression must stand at the
// same position. deliv_date is the line's datep, and visit_date is its daten.
const QStringList claimColumns{
    "radif", "rid", "ins_code", "deliv_date", "visit_date", "sdate", "etebar_date", "no_bimeh", "noe_bimary",
    "gorooh", "page_nos", "doc_id_no", "pezeshk", "name", "family", "shm_s", "shm_b", "tot_price", "acc_year",
    "acc_moon", "list_no", "box", "sex", "age", "kind_sick", "name_doc", "famil_doc", "r_s"};

// Radio and Mamo split the radiology prescriptions by the mammography test. RadioMamo adds no such
// test, so it holds both. Sono alone reads eventssono.
enum class Modality { Radio, Mamo, RadioMamo, Sono };

// One row per outpatient prescription (the lines of one file with one radif). The prescription's
// own fields come from its first line (lowest row); the shares are summed over all its lines,
// each line's per-unit amount times its count (no count counts as 1). The view is a plain
// selection of first lines, so a date or insurer condition on it reaches the table's indexes.
View claimView(const QString& name, Modality modality)
{
    // Radio, Mamo and RadioMamo all read eventsradio.
    const QString t = modality == Modality::Sono ? QStringLiteral("eventssono") : QStringLiteral("eventsradio");
    const QString sameRx = QStringLiteral("x.rid = h.rid AND x.radif = h.radif");
    // SUM skips lines whose amount is null. For example, two lines with tarefeh 1000 × tedadgrafi
    // 2 and 500 × null give 2000 + 500 = 2500.
    const auto sum = [&](const QString& amount) {
        return QStringLiteral("(SELECT SUM(x.%1 * COALESCE(x.tedadgrafi, 1)) FROM %2 x WHERE %3)").arg(amount, t, sameRx);
    };

    ViewSelect s;
    s.expressions = {
        "h.radif", "h.rid", "h.ins_code", "h.datep", "h.daten", "h.sdate", "h.etebar_date", insuranceNumber("h"),
        "h.noe_bimary", "h.\"group\"", "h.sh_daftar", "h.nezam_p", "h.pezeshk", patientField("h", "name"),
        patientField("h", "family"), sum("pardakhtibimeh"), sum("sahmp"),
        QStringLiteral("CAST(%1 AS BIGINT)").arg(sum("tarefeh")), "SUBSTR(h.datep, 1, 2)", "SUBSTR(h.datep, 4, 2)",
        lookup("organs_m", "list_no", "h.ins_code"), lookup("organs_m", "box", "h.ins_code"), "h.sex", "h.sen",
        "h.noe_bimary", lookup("rs_doctors", "name_khali", "h.code_pezeshk"),
        lookup("rs_doctors", "family", "h.code_pezeshk"),
        modality == Modality::Sono ? QStringLiteral("4") : QStringLiteral("3")};

    // A line is kept only when no line with the same rid and radif has a smaller row. For example,
    // rows 10, 11 and 12 of rid 5, radif 2 give one result row, from row 10. The outpatient test
    // is applied to that first line only.
    s.from = QStringLiteral("FROM %1 h\nWHERE NOT EXISTS (SELECT 1 FROM %1 x WHERE %2 AND x.row < h.row)\n  AND %3 = 1")
                 .arg(t, sameRx, patientKind("h"));
    // A prescription is a mammography when reception entered it under the mammography group
    // (r_s_m, set on all its lines) or when any of its services belongs to a mammography group.
    const QString mamo =
        QStringLiteral("EXISTS (SELECT 1 FROM %1 x WHERE %2 AND (x.r_s_m = 1 OR x.tservice IN (0, 3)))").arg(t, sameRx);
    // Radio keeps the prescriptions without a mammography mark and Mamo only those with one.
    // RadioMamo adds nothing, so it keeps every outpatient prescription. acc_year and acc_moon cut
    // datep: "97/03/01" gives "97" and "03".
    if (modality == Modality::Radio)
        s.from += QStringLiteral("\n  AND NOT ") + mamo;
    else if (modality == Modality::Mamo)
        s.from += QStringLiteral("\n  AND ") + mamo;
    return view(name, claimColumns, {s});
}

// One row per service line of a patient who is not an outpatient (inpatients and emergencies),
// with the ward and the executor by name.
View inpatientView()
{
    // Unlike the claim views, this view is not grouped: amounts are per line, multiplied by the
    // line's count, and the raw per-unit values follow as separate columns. Staff and ward names
    // come through lookup, so an unknown code gives NULL.
    ViewSelect s;
    s.expressions = {
        "e.radif", "e.rid", "e.ins_code", "e.datep", "e.daten", "e.sdate", "e.etebar_date", insuranceNumber("e"),
        "e.noe_bimary", "e.\"group\"", "e.sh_daftar", "e.nezam_p", "e.pezeshk", patientField("e", "name"),
        patientField("e", "family"), "e.pardakhtibimeh * COALESCE(e.tedadgrafi, 1)",
        "e.sahmp * COALESCE(e.tedadgrafi, 1)", "e.tarefeh * COALESCE(e.tedadgrafi, 1)",
        lookup("place", "name", "e.wcode"),
        // A sonography service entered under the mammography group is done by sonography staff.
        QStringLiteral("CASE WHEN e.tservice = 2 THEN %1 ELSE %2 END")
            .arg(lookup("g_aks2", "name", "e.dcode"), lookup("g_aks", "name", "e.dcode")),
        "e.hand_no", "e.tedadgrafi", "e.service", lookup("services", "name", "e.service"), "e.tarefeh",
        "e.sahmins", "e.sahmp", "e.pardakhtibimeh", "e.pardakhtibimar", patientKind("e"), "e.wcode", "e.dcode",
        "e.row"};
    // patientKind never yields NULL, so each radiology line's kind is either 1 (the claim views'
    // case) or something else (this view's case).
    s.from = QStringLiteral("FROM eventsradio e\nWHERE %1 <> 1").arg(patientKind("e"));
    return view("veventsbastari",
                {"radif", "rid", "ins_code", "deliv_date", "visit_date", "sdate", "etebar_date", "no_bimeh",
                 "noe_bimary", "gorooh", "page_nos", "doc_id_no", "pezeshk", "name", "family", "shm_s", "shm_b",
                 "tot_price", "n_place", "n_mojri", "hand_no", "tedadgrafi", "service", "geraphy_name", "tarefeh",
                 "sahmins", "sahmp", "pardakhtibimeh", "pardakhtibimar", "bimar_kind", "wcode", "dcode", "row"},
                {s});
}

// Every line of both service tables, R_S 3 for the radiology table and 4 for sonography.
View radiSonoView()
{
    // The column list and the expressions both come from eventsColumns, so a column added there
    // reaches the view without further change. Both selects give the same columns in the same
    // order, and UNION ALL matches them by position.
    QStringList columns;
    for (const Column& c : eventsColumns())
        columns << c.name;
    QStringList expressions;
    for (const QString& c : columns)
        expressions << SchemaCatalogue::quoteName(c);
    return view("v_radisono", columns + QStringList{"r_s"},
                {selectPart(expressions + QStringList{"3"}, "FROM eventsradio"),
                 selectPart(expressions + QStringList{"4"}, "FROM eventssono")});
}

// One row per payment, with the patient's name.
View paymentsView()
{
    ViewSelect s;
    // COALESCE keeps a missing first or last name from turning the whole name NULL. A payment
    // whose file has no patient gets NULL from MAX over no rows.
    s.expressions = {
        "p.rid", "p.radif",
        "(SELECT MAX(COALESCE(b.name, '') || ' ' || COALESCE(b.family, '')) "
        "FROM register r JOIN bimar b ON b.pid_s = r.pid WHERE r.rid = p.rid)",
        "p.pardate", "p.par_time", "p.mab_naghd", "p.mab_check", "p.mab_bon", "p.barghasht", "p.tservice", "p.opr"};
    s.from = QStringLiteral("FROM d_pardakht p");
    return view("v_pardakhti_bimar",
                {"rid", "radif", "name_bimar", "pardate", "par_time", "mab_naghd", "mab_check", "mab_bon",
                 "barghasht", "tservice", "opr"},
                {s});
}

// All normal-answer templates in one list; sonography templates carry tcode 2. A view, so no
// desk rebuilds a shared table.
View templatesView()
{
    // pasokh_n2 has no tcode column, so the constant 2 takes its place, keeping the two selects
    // equal in width.
    View v = view("pasokh_n3", {"code", "tcode", "alignment", "onvan", "pasokh_l", "pasokh_f", "service"},
                  {selectPart({"code", "tcode", "alignment", "onvan", "pasokh_l", "pasokh_f", "service"}, "FROM pasokh_n"),
                   selectPart({"code", "2", "alignment", "onvan", "pasokh_l", "pasokh_f", "service"}, "FROM pasokh_n2")});
    v.replacesWorkTable = true;
    return v;
}

QList<View> buildViews()
{
    // Called once, by views(); the order here is the order viewNames() reports.
    return {radiSonoView(),
            claimView("veventsradio", Modality::Radio),
            claimView("veventsmamo", Modality::Mamo),
            claimView("veventsradiomamo", Modality::RadioMamo),
            claimView("veventssono", Modality::Sono),
            inpatientView(),
            paymentsView(),
            templatesView()};
}

// inCreateTable is false for ALTER TABLE ADD COLUMN, where no key can be declared. On PostgreSQL,
// DateText gets the "C" collation so that dates such as "97/03/01" compare byte by byte, as
// SQLite's default does. For example, flag("internal") gives "internal SMALLINT DEFAULT 0", and
// text("name", 25) gives "name VARCHAR(25)".
QString columnDefinition(const Column& c, Engine engine, bool inCreateTable)
{
    const bool pg = engine == Engine::Postgres;
    QString type;
    switch (c.type) {
    case ColumnType::Integer: type = QStringLiteral("INTEGER"); break;
    case ColumnType::BigInt: type = QStringLiteral("BIGINT"); break;
    case ColumnType::Flag: type = QStringLiteral("SMALLINT"); break;
    case ColumnType::Double: type = QStringLiteral("DOUBLE PRECISION"); break;
    case ColumnType::Text:
    case ColumnType::DateText:
        type = c.length > 0 ? QStringLiteral("VARCHAR(%1)").arg(c.length) : QStringLiteral("TEXT");
        // SQLite's default BINARY collation already compares byte by byte.
        if (pg && c.type == ColumnType::DateText)
            type += QStringLiteral(" COLLATE \"C\"");
        break;
    case ColumnType::Identity:
        // The numbers never repeat, not even after the last row is deleted. An explicit value
        // (a restored row) is accepted too.
        if (pg)
            type = inCreateTable ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                                 : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
        else
            type = inCreateTable ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT") : QStringLiteral("INTEGER");
        break;
    case ColumnType::DateTime: type = QStringLiteral("TIMESTAMP"); break;
    }
    // Identity skips NOT NULL and DEFAULT, because its type string already carries what it needs.
    QString def = SchemaCatalogue::quoteName(c.name) + QLatin1Char(' ') + type;
    if (c.type != ColumnType::Identity) {
        if (c.notNull)
            def += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + c.defaultValue;
    }
    return def;
}

}  // namespace

// Returns the first column whose name matches in any case, as a pointer into columns, or nullptr
// when none matches.
const Column* Table::column(const QString& wanted) const
{
    for (const Column& c : columns)
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QStringList Table::columnNames() const
{
    QStringList names;
    for (const Column& c : columns)
        names << c.name;
    return names;
}

// Built on the first call only. Initialising a function-local static is thread-safe in C++11, and
// the list never changes afterwards.
const QList<Table>& SchemaCatalogue::tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const QList<View>& SchemaCatalogue::views()
{
    static const QList<View> all = buildViews();
    return all;
}

// A linear scan that ignores case. It returns a pointer into the static list, or nullptr.
const Table* SchemaCatalogue::table(const QString& name)
{
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const View* SchemaCatalogue::view(const QString& name)
{
    for (const View& v : views())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

QStringList SchemaCatalogue::tableNames()
{
    QStringList names;
    for (const Table& t : tables())
        names << t.name;
    return names;
}

QStringList SchemaCatalogue::viewNames()
{
    QStringList names;
    for (const View& v : views())
        names << v.name;
    return names;
}

// Only "group", in any case, is quoted, and it is written back in lower case: "Group" gives
// "\"group\"". Every other name passes unchanged, so it must be usable as a plain identifier.
QString SchemaCatalogue::quoteName(const QString& name)
{
    if (name.compare(QLatin1String("group"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"group\"");
    return name;
}

QString SchemaCatalogue::indexName(const Table& table, const Index& index)
{
    return table.name + QLatin1Char('_') + index.columns.join(QLatin1Char('_')) + QStringLiteral("_idx");
}

// Unlike createIndex, there is no IF NOT EXISTS, so this statement fails on a table that already
// exists. The columns follow the catalogue's order.
QString SchemaCatalogue::createTable(const Table& table, Engine engine)
{
    QStringList defs;
    for (const Column& c : table.columns)
        defs << QStringLiteral("  ") + columnDefinition(c, engine, true);
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(table.name, defs.join(QStringLiteral(",\n")));
}

// IF NOT EXISTS makes a second run on a database that already has the index do nothing. The engine
// is ignored because both accept the same statement.
QString SchemaCatalogue::createIndex(const Table& table, const Index& index, Engine)
{
    QStringList cols;
    for (const QString& c : index.columns)
        cols << quoteName(c);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(indexName(table, index), table.name, cols.join(QStringLiteral(", ")));
}

// Gives one statement, or three for an identity column on SQLite.
QStringList SchemaCatalogue::addColumn(const Table& table, const Column& column, Engine engine)
{
    QStringList statements{QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                               .arg(table.name, columnDefinition(column, engine, false))};
    if (column.type == ColumnType::Identity && engine == Engine::Sqlite) {
        // SQLite cannot add a key to a table that exists: the column becomes a plain integer,
        // the rows there are numbered in their order, and a trigger numbers every new row that
        // comes without a number.
        const QString c = quoteName(column.name);
        // Rows already in the table take their rowid as their number.
        statements << QStringLiteral("UPDATE %1 SET %2 = rowid").arg(table.name, c);
        // Numbers only the rows inserted without a value, as one more than the largest number
        // present. For example, a largest row of 41 gives the new row 42. The trigger's name joins
        // the table and the unquoted column name, such as eventsradio_row_number.
        statements << QStringLiteral(
                          "CREATE TRIGGER IF NOT EXISTS %1_%2_number AFTER INSERT ON %1 FOR EACH ROW "
                          "WHEN NEW.%3 IS NULL BEGIN "
                          "UPDATE %1 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %1) WHERE rowid = NEW.rowid; "
                          "END")
                          .arg(table.name, column.name, c);
    }
    return statements;
}

QString SchemaCatalogue::createView(const View& view, Engine)
{
    // The asserts check only in debug builds.
    Q_ASSERT(!view.selects.isEmpty());
    QStringList cols;
    for (const QString& c : view.columns)
        cols << quoteName(c);
    QStringList selects;
    for (const ViewSelect& s : view.selects) {
        Q_ASSERT(s.expressions.size() == view.columns.size());
        selects << QStringLiteral("SELECT ") + s.expressions.join(QStringLiteral(",\n       ")) +
                       QLatin1Char('\n') + s.from;
    }
    // There is no IF NOT EXISTS or OR REPLACE, so this fails on a view that exists; dropView
    // removes it first.
    return QStringLiteral("CREATE VIEW %1 (%2) AS\n%3")
        .arg(view.name, cols.join(QStringLiteral(", ")), selects.join(QStringLiteral("\nUNION ALL\n")));
}

// IF EXISTS makes dropping an absent view do nothing.
QString SchemaCatalogue::dropView(const View& view) { return QStringLiteral("DROP VIEW IF EXISTS ") + view.name; }

}  // namespace schema
