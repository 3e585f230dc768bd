#pragma once

#include "printing/template_document.h"
#include "printing/template_store.h"

// Made-up values for each template: the editor previews with them and checks a template's names
// against them, so they carry every field and list that the printing command fills.
//
// Ticket (print/fish.fr3):
//   title            the centre's title (the lists and receipts heading of the settings)
//   sh_parvandeh     file number            radif        prescription number
//   sdate, stime     admission date and time of the prescription's last line
//   bimar            patient's first and family name
//   sen              age                    bimeh        insurer's name
//   pezeshk_m        referring doctor       service      the service names, each followed by ","
//   jam              total of the tariffs   sahm_bimeh   the insurer's share
//   mab_kol          amount due by the patient (the patient's share, times the counts)
//   pardakhty        paid in all            par_emruz    paid today
//   bedehi           debt
//   list services:   name, tedad (count), mablagh (the patient's amount of the line)
// Amounts arrive formatted, as they are to be printed.
//
// Receipt (print/resid.fr3): title, bimar, service, mab_kol (the amount paid), sdate,
//   sh_parvandeh, radif, tedad (how many times the receipt has been printed).
// Answer (print/pasokh.fr3): the answer's fields by their column names, with dir_p, dir_p_h and
//   dir_p_f ("rtl" or "ltr") giving the direction of the body, header and footer.
// Pregnancy answer (print/pasokh_h.fr3): the answer's patient and doctor fields and the columns
//   of the measurement record.
TemplateData sampleData(TemplateKind kind);
