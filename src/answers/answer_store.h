#pragma once

#include "printing/template_document.h"
#include "reception/service_group.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

// The written answer of a prescription: a heading, a body and a closing, each with its reading
// direction.
struct AnswerText {
    QString header;  // pasokh_h
    QString body;    // pasokh, without the two blanks it is stored with
    QString footer;  // pasokh_f
    bool headerLeftToRight = false;  // align_p_h
    bool bodyLeftToRight = false;    // align_p
    bool footerLeftToRight = false;  // align_p_f
};

// One stored service line as the answer tab shows it.
struct AnswerLine {
    qint64 file = 0;           // rid
    qint64 prescription = 0;   // radif
    qint64 service = 0;
    int tservice = 0;          // the service's group as stored on the line
    bool mammography = false;  // r_s_m: admitted under the mammography group
    bool fromSonographyTable = false;
    QString date, time;        // sdate, stime
    QString referringDoctor;   // pezeshk
    QString age, months, address, tel;
    bool previousMammogram = false, cancerHistory = false;
    std::optional<qint64> answeringDoctor;  // pezeshk_p
    std::optional<AnswerText> answer;       // none while the line has no answer
    bool answeredAlone = false;             // pasokh_single: the answer was saved for this service only
};

// A line of a patient's file in the line list the tab opens.
struct AnswerLineChoice {
    qint64 prescription = 0;
    qint64 service = 0;
    int tservice = 0;
    QString serviceName, date, time;
    QString body;                           // the stored answer, without its two blanks
    std::optional<qint64> answeringDoctor;
};

// Which lines an answer is saved to or printed from: every line of the prescription in the
// group's table, or the one line of a service.
struct AnswerTarget {
    reception::ServiceGroup group = reception::ServiceGroup::Radiology;
    std::optional<qint64> file;     // the patient file; when known, only its lines are touched
    qint64 prescription = 0;
    std::optional<qint64> service;  // c_graphy_b
};

// An answering doctor of g_aks (radiology) or g_aks2 (sonography).
struct AnsweringDoctor {
    QString name;
    bool active = true;
};

// Reads and writes the answers stored on the service lines. An answer is always read from and
// written to the table its line is in: eventssono for sonography, eventsradio for every other
// group.
class AnswerStore {
public:
    // The body's column holds 4000 characters, two of them the blanks it is stored behind.
    static constexpr int kMaxBody = 3998;

    explicit AnswerStore(Session& session) : session_(session) {}

    // The group a line loaded by its prescription number is answered under. A radiology line
    // admitted as mammography (r_s_m) or carrying a mammography service (tservice 0) is
    // mammography; any other line of the radiology table stays radiology, so its answer is never
    // written to the sonography table.
    static reception::ServiceGroup groupOfLine(reception::ServiceGroup shown, const AnswerLine& line);
    // Whether an answer of the group reads its answering doctors from g_aks2.
    static bool sonographyDoctors(reception::ServiceGroup group, std::optional<int> lineGroup);

    // The patient of a file: refused when the file is unknown or the patient discharged.
    struct Patient {
        QString name, family;
    };
    Result<Patient> patient(qint64 file);
    // The file's last prescription in the group's table.
    Result<std::optional<qint64>> lastPrescription(reception::ServiceGroup group, qint64 file);
    // The first line of a prescription in the group's table.
    Result<std::optional<AnswerLine>> line(reception::ServiceGroup group, qint64 prescription);
    // The names of the prescription's services in order, joined by " ، ".
    Result<QString> serviceNames(reception::ServiceGroup group, qint64 prescription);
    Result<QList<qint64>> services(reception::ServiceGroup group, qint64 prescription);
    Result<QString> serviceName(qint64 code);
    Result<bool> prescriptionHasService(reception::ServiceGroup group, qint64 prescription, qint64 service);
    Result<std::vector<AnswerLineChoice>> fileLines(reception::ServiceGroup group, qint64 file);
    Result<std::optional<AnsweringDoctor>> answeringDoctor(bool sonography, qint64 code);

    // Writes the answer to the target's lines in one transaction and gives how many were written;
    // refused when the user may not answer the group or the target has no line.
    Result<int> save(const AnswerTarget& target, const AnswerText& text, std::optional<qint64> doctor,
                     const QString& serviceNames);
    // The same inside a transaction the caller holds.
    Result<int> saveIn(Database& tx, const AnswerTarget& target, const AnswerText& text,
                       std::optional<qint64> doctor, const QString& serviceNames);
    // Whether the logged-in user may write answers of the group.
    Status mayAnswer(reception::ServiceGroup group) const;

    // What the answer document prints: one record per distinct answer of the target's lines (a
    // prescription answered as a whole prints once), in the list "answers"; the first record's
    // values are also the document's own fields. Refused when the target has no answer.
    Result<TemplateData> printData(const AnswerTarget& target);

private:
    Session& session_;
};

// The two blanks an answer body is stored behind, added on writing and taken off on reading, so
// saving a loaded answer again never grows it.
QString storedBody(const QString& body);
QString shownBody(const QString& stored);
