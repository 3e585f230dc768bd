#pragma once

#include <QString>
#include <optional>
#include <vector>

// The plain records the claim files and the claim list are made from. The claim store reads them
// from the database; the writers and the list layout only read these, so each format rule can be
// checked on a small hand-made record. A field the database held as null is std::nullopt (or an
// empty text where the formats make no difference between the two).
namespace claims {

// One service line of a claimed prescription (a row of eventsradio or eventssono).
struct ClaimService {
    std::optional<qint64> service;      // service code
    QString serviceName;                // services.name
    std::optional<qint64> nationalCode; // services.num (srv_row)
    QString kindName;                   // tservices.str_bimeh of the line's tservice (srv_kind)
    std::optional<double> tariff;       // tarefeh, per unit
    std::optional<double> insurerShare; // pardakhtibimeh, per unit
    std::optional<double> patientShare; // sahmp, per unit
    std::optional<qint64> count;        // tedadgrafi; none counts as 1
    QString doctor;                     // pezeshk
    QString councilNumber;              // nezam_p
    QString prescriptionDate;           // daten, yy/mm/dd
};

// One claimed prescription: a row of the claim views (vEventsRadio, vEventsMamo,
// vEventsRadioMamo, vEventsSono) or of the grouped general query, with its service lines.
struct ClaimPrescription {
    qint64 prescription = 0;            // radif
    qint64 file = 0;                    // rid
    std::optional<qint64> insurer;      // ins_code
    QString deliveryDate;               // deliv_date (datep), yy/mm/dd
    QString visitDate;                  // visit_date (daten)
    QString admissionDate;              // sdate
    QString validityDate;               // etebar_date
    QString insuranceNumber;            // no_bimeh
    std::optional<qint64> diseaseKind;  // noe_bimary (kind_sick)
    std::optional<double> doctorGroup;  // gorooh
    std::optional<double> pageNumber;   // page_nos (sh_daftar)
    QString councilNumber;              // doc_id_no (nezam_p)
    QString doctor;                     // pezeshk
    QString name, family;               // the patient
    std::optional<double> insurerShare; // shm_s: summed over the lines, times their counts in the views
    std::optional<double> patientShare; // shm_b
    std::optional<double> totalPrice;   // tot_price
    QString accountYear, accountMonth;  // acc_year, acc_moon: two digits of the print date
    std::optional<double> listNumber;   // organs_m.list_no
    std::optional<double> box;          // organs_m.box
    std::optional<double> sex;
    std::optional<double> age;          // sen
    QString doctorName, doctorFamily;   // rs_doctors.name_khali, rs_doctors.family
    std::vector<ClaimService> services;
    // The shares the tag file claims for the prescription: every one of its lines, whatever the
    // line's own date, each per-unit share times its count (no count counts as 1), summed. The
    // prescription is listed in one period only, so a line delivered in the next period is paid
    // through these or never. The claim store fills them; left empty, the lines above are taken
    // to be all the prescription's lines.
    struct Shares {
        double patient = 0;
        double insurer = 0;
    };
    std::optional<Shares> wholeShares;
};

// The head of a tag claim file.
struct TagFileHeader {
    QString centreCode;    // the centre's code at the insurer (ClaimInsurerCode)
    QString centreName;    // r_s_properties.sarbarg
    QString softwareCode;  // ts_s.code_software
    QString techOrder;     // r_s_properties.techorder
    QString from, to;      // the claimed period, yy/mm/dd
    QString century;       // the century digits of today's full date ("14")
};

}  // namespace claims
