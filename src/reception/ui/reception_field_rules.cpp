/*
 * Builds the reception form's field tables, all keyed by widget objectName: the step run on
 * leaving a field, the pick list a field opens, each field's arrow-key neighbours, and the Tab
 * order. The constructor captures the header and line panels by pointer inside lambdas, so those
 * panels must live as long as any copy of a step. The three steps that belong to the form, plus
 * its family search, come in through FormSteps. The arrow and Tab tables are static and built
 * once, on first call.
 */
#include "reception/ui/reception_field_rules.h"

#include "reception/ui/reception_header_panel.h"
#include "reception/ui/reception_line_panel.h"

ReceptionFieldRules::ReceptionFieldRules(ReceptionHeaderPanel& header, ReceptionLinePanel& line, const FormSteps& form)
{
    // Lambdas capture these pointers, not the references, so each run only holds the panel's
    // address and the panel must outlive it.
    ReceptionHeaderPanel* h = &header;
    ReceptionLinePanel* l = &line;
    // Fields with no entry here run nothing of their own when left; the three form steps come
    // straight from FormSteps.
    exits_ = {
        {"c_tservice", form.groupLeft},
        {"sh_parvandeh", form.fileLeft},
        {"radif", form.prescriptionLeft},
        {"c_bimeh", [h] { h->insurerLeft(); }},
        {"etebar_date", [h] { h->validityDateLeft(); }},
        {"tarikh_noskheh", [h] { h->prescriptionDateLeft(); }},
        {"tarikh_print", [h] { h->printDateLeft(); }},
        {"tarikh_pasokh", [h] { h->answerDateLeft(); }},
        {"c_pezeshk", [h] { h->doctorLeft(); }},
        {"nezam_p", [h] { h->councilNumberLeft(); }},
        {"c_g_aks", [h] { h->executorLeft(); }},
        {"c_p_p", [h] { h->reporterLeft(); }},
        {"tozihat", [h] { h->mobileLeft(); }},
        {"hand_No", [h] { h->handNoLeft(); }},
        {"c_place", [h] { h->wardLeft(); }},
        {"c_geraphy", [l] { l->serviceLeft(); }},
        {"c_film", [l] { l->filmLeft(); }},
        {"c_takhfif_d", [l] { l->discountGiverLeft(); }},
        {"m_takhfif", [l] { l->discountAmountLeft(); }},
        {"d_takhfif", [l] { l->discountPercentLeft(); }},
    };
    // A field may have both an exit step and a pick; the file number's pick is the form's family
    // search rather than a panel method.
    picks_ = {
        {"c_tservice", [h] { h->pickGroup(); }},
        {"c_bimeh", [h] { h->pickInsurer(); }},
        {"c_g_aks", [h] { h->pickExecutor(); }},
        {"c_p_p", [h] { h->pickReporter(); }},
        {"c_geraphy", [l] { l->pickService(); }},
        {"c_film", [l] { l->pickFilm(); }},
        {"c_takhfif_d", [l] { l->pickDiscountGiver(); }},
        {"c_place", [h] { h->pickWard(); }},
        {"sh_parvandeh", form.searchFamily},
        {"c_pezeshk", [h] { h->pickDoctor(); }},
    };
}

// Each row is one field's neighbours in left, up, right, down order. For example, from "c_bimeh"
// Left goes to "edtMeliCode", Up to "c_tservice", Right to "radif" and Down to "name". Targets
// such as "edtMeliCode" or "sh_daftar" appear without a row of their own, so arrows pressed there
// keep their usual meaning.
const QList<ReceptionFieldRules::Arrows>& ReceptionFieldRules::arrows()
{
    // left, up, right, down
    static const QList<Arrows> table = {
        {"c_tservice", "sh_parvandeh", "", "", "c_bimeh"},
        {"sh_parvandeh", "radif", "", "c_tservice", "edtMeliCode"},
        {"radif", "c_bimeh", "", "sh_parvandeh", "sh_daftar"},
        {"c_bimeh", "edtMeliCode", "c_tservice", "radif", "name"},
        {"sh_daftar", "etebar_date", "radif", "edtMeliCode", "tarikh_noskheh"},
        {"etebar_date", "", "sh_daftar", "", ""},
        {"name", "family", "c_bimeh", "etebar_date", "sen"},
        {"family", "noe_bimary", "c_bimeh", "name", "sex"},
        {"noe_bimary", "tarikh_noskheh", "edtMeliCode", "family", "c_pezeshk"},
        {"tarikh_noskheh", "tarikh_print", "sh_daftar", "noe_bimary", ""},
        {"tarikh_print", "sen", "", "tarikh_noskheh", "nezam_p"},
        {"sen", "sex", "name", "tarikh_print", "c_g_aks"},
        {"sex", "c_pezeshk", "", "sen", ""},
        {"c_pezeshk", "n_pezeshk", "noe_bimary", "sex", "c_p_p"},
        {"n_pezeshk", "nezam_p", "noe_bimary", "c_pezeshk", "c_p_p"},
        {"nezam_p", "c_g_aks", "tarikh_print", "n_pezeshk", "tarikh_noskheh"},
        {"c_g_aks", "c_p_p", "sen", "nezam_p", "c_geraphy"},
        {"c_p_p", "t_expose", "c_pezeshk", "c_g_aks", ""},
        {"t_expose", "tarikh_pasokh", "", "c_p_p", ""},
        {"tarikh_pasokh", "tozihat", "nezam_p", "t_expose", "tozihat"},
        {"tozihat", "c_geraphy", "c_g_aks", "tarikh_pasokh", ""},
        {"c_geraphy", "edtTedadGraf", "tozihat", "tozihat", "c_takhfif_d"},
        {"edtTedadGraf", "c_film", "c_geraphy", "c_geraphy", ""},
        {"c_film", "c_takhfif_d", "tozihat", "edtTedadGraf", ""},
        {"c_takhfif_d", "", "c_geraphy", "c_film", ""},
    };
    // A function-local static, built on the first call and shared by every later caller.
    return table;
}

const QList<const char*>& ReceptionFieldRules::tabOrder()
{
    // Order of focus for Tab, including the extra panel's mammography fields and "Button11". The
    // form skips any name that matches no widget.
    static const QList<const char*> order = {
        "c_tservice", "sh_parvandeh", "Bimar_kind", "radif", "c_bimeh", "edtMeliCode", "edtInsNo", "edtBookNo",
        "edtPageNo", "sh_daftar", "etebar_date", "name", "family", "noe_bimary", "tarikh_noskheh", "tarikh_print",
        "sen", "sex", "noe_noskhe", "c_pezeshk", "n_pezeshk", "nezam_p", "c_g_aks", "c_p_p", "t_expose",
        "tarikh_pasokh", "tozihat", "hand_No", "c_place", "c_geraphy", "edtTedadGraf", "c_film", "c_takhfif_d",
        "m_takhfif", "d_takhfif", "film_m", "mamo_gh", "mah", "saratan", "address", "tel", "Button11"};
    return order;
}
