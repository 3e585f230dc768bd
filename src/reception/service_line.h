#pragma once

#include <QString>
#include <optional>

// One service line of a patient file as stored (eventsradio or eventssono), with the name of its
// service. Nulls stay nothing; what the screen shows for them is the screen's affair.
struct ServiceLine {
    qint64 row = 0;
    qint64 file = 0;                     // rid
    std::optional<qint64> prescription;  // radif
    std::optional<qint64> service;
    QString serviceName;                 // the service's name (geraphy_name); empty when unknown
    QString date, time;                  // sdate, stime: when the line was admitted
    std::optional<qint64> count;         // TedadGrafi; a line without one counts once
    std::optional<qint64> lineGroup;     // tservice: the group of the line's service
    bool mammography = false;            // r_s_m: admitted under the mammography group

    // The prescription header the line carries.
    std::optional<qint64> insurer;       // ins_code
    std::optional<QString> insNoTamin;
    QString validityDate;                // etebar_date
    std::optional<qint64> executor;      // dcode
    std::optional<qint64> reporter;      // pezeshk_p
    std::optional<qint64> discountGiver; // takhfifcode
    std::optional<qint64> ward;          // wcode
    QString handNo;
    std::optional<qint64> age;           // sen
    std::optional<int> sex;              // 1 man, 2 woman
    std::optional<int> doctorGroup;      // group: 1 physician, 2 dentist, 3 midwife
    std::optional<qint64> bookletPage;   // sh_daftar
    std::optional<int> diseaseKind;      // noe_bimary
    std::optional<int> prescriptionKind; // noe_noskhe, from 1
    bool previousMammo = false;          // mamo_gh
    std::optional<qint64> months;        // mah
    bool cancerHistory = false;          // saratan
    QString address, tel;
    QString prescriptionDate;            // daten
    QString answerDate;                  // tozih
    QString printDate;                   // datep
    std::optional<qint64> exposures;     // t_expose
    QString mobile;                      // tozihat
    QString doctorName;                  // pezeshk
    std::optional<qint64> doctorCode;    // code_pezeshk
    QString councilNumber;               // nezam_p

    // Amounts of one unit of the line as stored (the count multiplies them), and the discount of
    // the whole line.
    std::optional<double> tariff;         // tarefeh
    std::optional<double> insurerPays;    // pardakhtibimeh
    std::optional<double> patientPays;    // pardakhtibimar
    std::optional<double> patientShare;   // sahmp
    std::optional<double> subsidy;        // sahmsalamat
    std::optional<double> discountAmount; // takhfifmab
    std::optional<double> discountPercent;// takhfifzar
};
