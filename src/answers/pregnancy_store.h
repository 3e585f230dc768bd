#pragma once

#include "answers/answer_store.h"
#include "printing/template_document.h"
#include "shell/status.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

class Session;

// The measurements of an obstetric sonography, one record per prescription (table hamelegi). All
// values are free text as the doctor types them; nothing is computed.
struct PregnancyRecord {
    // The record's text columns, in the order the form shows them.
    static const QStringList& columns();
    // The longest text each column takes.
    static int maxLength(const QString& column);
    // A new record: "Normal" heart and fluid, a "Single" foetus, " gr" for the weight.
    static PregnancyRecord defaults();

    QHash<QString, QString> values;  // by column name
    QString value(const QString& column) const { return values.value(column); }
};

class PregnancyStore {
public:
    explicit PregnancyStore(Session& session) : session_(session) {}

    // The prescription's record, if one was saved.
    Result<std::optional<PregnancyRecord>> load(qint64 prescription);
    // Writes the record (the prescription's one row: added the first time, changed after) and the
    // answer tab's answer to the prescription's lines, in one transaction.
    Status save(qint64 prescription, const PregnancyRecord& record, const AnswerTarget& answerTarget,
                const AnswerText& answer, std::optional<qint64> doctor, const QString& serviceNames);
    // What the pregnancy document prints for a prescription of a file (the file found from the
    // prescription when not given): the measurements, and one record per distinct answer of the
    // prescription's lines in the list "answers" (lines not answered yet are left out unless none
    // is answered); the first record's values are also the document's own fields. Refused when
    // there is no record.
    Result<TemplateData> printData(qint64 prescription, std::optional<qint64> file);

private:
    Session& session_;
};
