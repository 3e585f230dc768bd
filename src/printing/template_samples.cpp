/*
 * Builds made-up TemplateData for each kind of template, so the editor can preview a template and
 * check its names against values shaped like the real ones. Each kind has its own builder that
 * fills the single fields and, where the template loops, named lists; sampleData picks the builder
 * by kind and returns a fresh copy on each call. The answer kinds carry an "answers" list of one
 * record, so an {{#each answers}} section runs exactly once. Values that stay empty, such as
 * "later", make any section condition on them fail, as a real blank would.
 */
#include "printing/template_samples.h"

namespace {

// The ticket's amounts agree with each other, though they are only strings: jam 4,250,000 minus
// sahm_bimeh 2,975,000 gives mab_kol 1,275,000, which is also the sum of the two rows' mablagh
// (525,000 + 750,000); mab_kol minus pardakhty 1,000,000 leaves bedehi 275,000.
TemplateData ticket()
{
    TemplateData d;
    d.fields = {
        {QStringLiteral("title"), QStringLiteral("مركز تصويربرداري نمونه")},
        {QStringLiteral("sh_parvandeh"), QStringLiteral("12045")},
        {QStringLiteral("radif"), QStringLiteral("88231")},
        {QStringLiteral("sdate"), QStringLiteral("1403/02/15")},
        {QStringLiteral("stime"), QStringLiteral("10:35")},
        {QStringLiteral("bimar"), QStringLiteral("مريم احمدي")},
        {QStringLiteral("sen"), QStringLiteral("34")},
        {QStringLiteral("bimeh"), QStringLiteral("تامين اجتماعي")},
        {QStringLiteral("pezeshk_m"), QStringLiteral("دكتر علي رضايي")},
        {QStringLiteral("service"), QStringLiteral("راديوگرافي قفسه سينه,سونوگرافي شكم و لگن,")},
        {QStringLiteral("jam"), QStringLiteral("4,250,000")},
        {QStringLiteral("sahm_bimeh"), QStringLiteral("2,975,000")},
        {QStringLiteral("mab_kol"), QStringLiteral("1,275,000")},
        {QStringLiteral("pardakhty"), QStringLiteral("1,000,000")},
        {QStringLiteral("par_emruz"), QStringLiteral("1,000,000")},
        {QStringLiteral("bedehi"), QStringLiteral("275,000")},
    };
    // Two rows, so a table over services shows {{@row}} as 1 and 2. Names missing from a row, such
    // as title, are looked up among the document's fields.
    d.lists[QStringLiteral("services")] = {
        {{QStringLiteral("name"), QStringLiteral("راديوگرافي قفسه سينه")},
         {QStringLiteral("tedad"), QStringLiteral("2")},
         {QStringLiteral("mablagh"), QStringLiteral("525,000")}},
        {{QStringLiteral("name"), QStringLiteral("سونوگرافي شكم و لگن")},
         {QStringLiteral("tedad"), QStringLiteral("1")},
         {QStringLiteral("mablagh"), QStringLiteral("750,000")}},
    };
    return d;
}

// The receipt has no list; every name it prints is a single field.
TemplateData receipt()
{
    TemplateData d;
    d.fields = {
        {QStringLiteral("title"), QStringLiteral("مركز تصويربرداري نمونه")},
        {QStringLiteral("bimar"), QStringLiteral("مريم احمدي")},
        {QStringLiteral("service"), QStringLiteral("راديوگرافي قفسه سينه,سونوگرافي شكم و لگن,")},
        {QStringLiteral("mab_kol"), QStringLiteral("1,000,000")},
        {QStringLiteral("sdate"), QStringLiteral("1403/02/15")},
        {QStringLiteral("sh_parvandeh"), QStringLiteral("12045")},
        {QStringLiteral("radif"), QStringLiteral("88231")},
        {QStringLiteral("tedad"), QStringLiteral("1")},
    };
    return d;
}

// dir_p and dir_p_h are "ltr", so the answer's body and header print left to right, while the
// footer stays "rtl". The line break in pasokh prints as a line break.
TemplateData answer()
{
    TemplateData d;
    d.fields = {
        {QStringLiteral("title"), QStringLiteral("مركز تصويربرداري نمونه")},
        {QStringLiteral("radif"), QStringLiteral("88231")},
        {QStringLiteral("sen"), QStringLiteral("34")},
        {QStringLiteral("sdate"), QStringLiteral("1403/02/15")},
        {QStringLiteral("pezeshk"), QStringLiteral("دكتر علي رضايي")},
        {QStringLiteral("onvane_dr"), QStringLiteral("متخصص داخلي")},
        {QStringLiteral("name_bimar"), QStringLiteral("مريم احمدي")},
        {QStringLiteral("name_pezeshk"), QStringLiteral("دكتر سارا كريمي")},
        {QStringLiteral("all_graphy"), QStringLiteral("سونوگرافي شكم و لگن")},
        {QStringLiteral("pasokh_h"), QStringLiteral("ABDOMINOPELVIC SONOGRAPHY")},
        {QStringLiteral("pasokh"), QStringLiteral("Liver is normal in size and echo.\nNo free fluid is seen.")},
        {QStringLiteral("pasokh_f"), QStringLiteral("با تشكر")},
        {QStringLiteral("dir_p_h"), QStringLiteral("ltr")},
        {QStringLiteral("dir_p"), QStringLiteral("ltr")},
        {QStringLiteral("dir_p_f"), QStringLiteral("rtl")},
    };
    // The document prints one page per distinct answer of the prescription.
    TemplateRecord only = d.fields;
    // Left empty so that a section on "later" does not hold, while the name still exists and
    // check() does not report it.
    only.insert(QStringLiteral("later"), QString());
    // The one row copies every document field, so every name inside the loop resolves from the row
    // itself.
    d.lists.insert(QStringLiteral("answers"), {only});
    return d;
}

// crl1, crl2 and molahezat are empty, so they print nothing, and any {{#if}} on them takes its
// else branch.
TemplateData pregnancyAnswer()
{
    TemplateData d;
    d.fields = {
        {QStringLiteral("title"), QStringLiteral("مركز تصويربرداري نمونه")},
        {QStringLiteral("name_bimar"), QStringLiteral("مريم احمدي")},
        {QStringLiteral("sen"), QStringLiteral("29")},
        {QStringLiteral("sdate"), QStringLiteral("1403/02/15")},
        {QStringLiteral("pezeshk"), QStringLiteral("دكتر علي رضايي")},
        {QStringLiteral("onvane_dr"), QStringLiteral("متخصص زنان و زايمان")},
        {QStringLiteral("name_pezeshk"), QStringLiteral("دكتر سارا كريمي")},
        {QStringLiteral("crl1"), QStringLiteral("")},
        {QStringLiteral("crl2"), QStringLiteral("")},
        {QStringLiteral("bpd1"), QStringLiteral("52 mm")},
        {QStringLiteral("bpd2"), QStringLiteral("21")},
        {QStringLiteral("fl1"), QStringLiteral("36 mm")},
        {QStringLiteral("fl2"), QStringLiteral("21")},
        {QStringLiteral("hc1"), QStringLiteral("190 mm")},
        {QStringLiteral("hc2"), QStringLiteral("21")},
        {QStringLiteral("ac1"), QStringLiteral("165 mm")},
        {QStringLiteral("ac2"), QStringLiteral("21")},
        {QStringLiteral("presentation"), QStringLiteral("Cephalic")},
        {QStringLiteral("fetal"), QStringLiteral("Normal")},
        {QStringLiteral("placenta"), QStringLiteral("Anterior, grade I")},
        {QStringLiteral("amniotic"), QStringLiteral("Normal")},
        {QStringLiteral("fetus"), QStringLiteral("Single")},
        {QStringLiteral("efbw"), QStringLiteral("410 gr")},
        {QStringLiteral("edc"), QStringLiteral("1403/08/20")},
        {QStringLiteral("g_age"), QStringLiteral("21")},
        {QStringLiteral("g_w"), QStringLiteral("21")},
        {QStringLiteral("g_day"), QStringLiteral("3")},
        {QStringLiteral("molahezat"), QStringLiteral("")},
        {QStringLiteral("pasokh"), QStringLiteral("Single live fetus.")},
        {QStringLiteral("dir_p"), QStringLiteral("ltr")},
    };
    // The document prints one page per distinct answer of the prescription.
    TemplateRecord only;
    // The row gets only these eight names, all of them present in fields; measurement names used
    // inside the loop fall back to the document's fields.
    for (const char* name : {"sen", "sdate", "pezeshk", "onvane_dr", "name_pezeshk", "name_bimar", "pasokh", "dir_p"})
        only.insert(QLatin1String(name), d.fields.value(QLatin1String(name)));
    only.insert(QStringLiteral("later"), QString());
    d.lists.insert(QStringLiteral("answers"), {only});
    return d;
}

}  // namespace

TemplateData sampleData(TemplateKind kind)
{
    switch (kind) {
    case TemplateKind::Ticket:
        return ticket();
    case TemplateKind::Receipt:
        return receipt();
    case TemplateKind::Answer:
        return answer();
    case TemplateKind::PregnancyAnswer:
        return pregnancyAnswer();
    }
    // Each of the four kinds returns from the switch; this marks any other value as one that is
    // never passed, and it keeps the function from ending without a return.
    Q_UNREACHABLE();
}
