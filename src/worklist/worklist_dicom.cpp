/*
 * Translates between DICOM worklist data sets and the worklist's own types. filterOf converts the
 * device's character set when needed and reads the matching keys, refusing malformed dates.
 * answerFor builds one response per item by walking the keys the request asked for and filling
 * each from a table of known values, at the top level and in the scheduled procedure step. With
 * latin set, names and descriptions pass through persianToLatin, and the study UID is derived from
 * the accession number alone.
 */
#include "worklist/worklist_dicom.h"

#include "worklist/latin_letters.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcsequen.h>

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUuid>

namespace worklist_dicom {

namespace {

QString text(DcmItem& item, const DcmTagKey& tag)
{
    OFString value;
    if (item.findAndGetOFStringArray(tag, value).bad())
        return {};
    return QString::fromUtf8(value.c_str()).trimmed();
}

// DA matching: a date, a range of two, or a range open on one side.
Status readDates(const QString& value, WorklistFilter& filter)
{
    // An empty value leaves both dates unset. YYYYMMDD sets from and to to the same day; YYYYMMDD-
    // sets only from; -YYYYMMDD sets only to. A lone dash, or sixteen digits with no dash, is
    // refused.
    if (value.isEmpty())
        return Status::success();
    static const QRegularExpression shape(QStringLiteral("^(\\d{8})?(-)?(\\d{8})?$"));
    const auto m = shape.match(value);
    auto date = [](const QString& digits) {
        return QDate::fromString(digits, QStringLiteral("yyyyMMdd"));
    };
    const QString first = m.captured(1), second = m.captured(3);
    const bool range = m.hasCaptured(2) && !m.captured(2).isEmpty();
    if (!m.hasMatch() || (first.isEmpty() && second.isEmpty()) || (!range && !second.isEmpty()))
        return Status::failure(QStringLiteral("not a DICOM date or date range: %1").arg(value));
    if (!first.isEmpty()) {
        filter.from = date(first);
        // A well-formed but impossible date, such as month 13, is refused. from may already be set
        // when the second date fails, but filterOf then returns the failure and not the filter.
        if (!filter.from->isValid())
            return Status::failure(QStringLiteral("no such date: %1").arg(first));
    }
    if (!range) {
        filter.to = filter.from;
    } else if (!second.isEmpty()) {
        filter.to = date(second);
        if (!filter.to->isValid())
            return Status::failure(QStringLiteral("no such date: %1").arg(second));
    }
    return Status::success();
}

// Text for a value: at most `length` characters, and no backslash, which separates values.
OFString value(const QString& text, int length)
{
    // The length counts UTF-16 characters before encoding, so a Persian value may take more bytes
    // than length.
    QString t = text;
    t.replace(u'\\', u'/');
    return OFString(t.left(length).toUtf8().constData());
}

QString shown(const QString& text, bool latin)
{
    return latin ? persianToLatin(text) : text;
}

QString personName(const QString& family, const QString& name, bool latin)
{
    // Each part is trimmed and cut to 64 characters. With no given name the family name stands
    // alone; with no family name the result starts with ^.
    const QString f = shown(family, latin).trimmed().left(64);
    const QString n = shown(name, latin).trimmed().left(64);
    QString pn = n.isEmpty() ? f : f + u'^' + n;
    pn.replace(u'=', u'-');  // = starts another component group
    return pn;
}

// The worklist's value of each key it knows, outside the scheduled procedure step.
struct Known {
    DcmTagKey tag;
    QString text;
    int length;
};

std::vector<Known> topLevel(const WorklistItem& item, bool latin)
{
    const QString referring = personName(item.referringFamily, item.referringName, latin);
    const QString description = shown(item.serviceName, latin);
    // An age of 7 becomes 007Y; with no age the key is answered empty.
    const QString age = item.age ? QString::number(*item.age).rightJustified(3, u'0') + u'Y' : QString();
    // Birth date is always answered empty. The referring doctor fills both physician keys, and the
    // patient ID is the file number.
    return {
        {DCM_AccessionNumber, item.accessionNumber, 16},
        {DCM_ReferringPhysicianName, referring, 64 * 3},
        {DCM_RequestingPhysician, referring, 64 * 3},
        {DCM_PatientName, patientName(item, latin), 64 * 3},
        {DCM_PatientID, QString::number(item.file), 64},
        {DCM_PatientBirthDate, QString(), 8},
        {DCM_PatientSex, item.sex, 16},
        {DCM_PatientAge, age, 4},
        {DCM_StudyInstanceUID, studyInstanceUid(item.accessionNumber), 64},
        {DCM_RequestedProcedureDescription, description, 64},
        {DCM_RequestedProcedureID, item.stepId, 16},
    };
}

std::vector<Known> stepLevel(const WorklistItem& item, bool latin)
{
    // An invalid scheduled date formats as an empty string. The performing physician is always
    // empty and the status is always SCHEDULED.
    return {
        {DCM_Modality, item.modality, 16},
        {DCM_ScheduledStationAETitle, item.stationAeTitle, 16},
        {DCM_ScheduledProcedureStepStartDate, item.scheduledDate.toString(QStringLiteral("yyyyMMdd")), 8},
        {DCM_ScheduledProcedureStepStartTime, item.scheduledTime, 16},
        {DCM_ScheduledProcedureStepDescription, shown(item.serviceName, latin), 64},
        {DCM_ScheduledProcedureStepID, item.stepId, 16},
        {DCM_ScheduledProcedureStepStatus, QStringLiteral("SCHEDULED"), 16},
        {DCM_ScheduledPerformingPhysicianName, QString(), 64},
    };
}

const Known* lookUp(const std::vector<Known>& known, const DcmTagKey& tag)
{
    for (const Known& k : known)
        if (k.tag == tag)
            return &k;
    return nullptr;
}

// Copies the keys asked for in `asked` into `answer` with the worklist's values; a key the
// worklist does not know is answered empty (a sequence as an empty sequence).
void answerKeys(DcmItem& asked, DcmItem& answer, const std::vector<Known>& known)
{
    for (unsigned long i = 0; i < asked.card(); ++i) {
        DcmElement* element = asked.getElement(i);
        const DcmTag& tag = element->getTag();
        // Group length elements, the character set and the step sequence are skipped, because
        // answerFor writes the character set and the step itself.
        if (tag.getElement() == 0 || tag == DCM_SpecificCharacterSet || tag == DCM_ScheduledProcedureStepSequence)
            continue;
        if (const Known* k = lookUp(known, tag))
            answer.putAndInsertOFStringArray(tag, value(k->text, k->length));
        else
            answer.insertEmptyElement(tag);
    }
}

}  // namespace

QString patientName(const WorklistItem& item, bool latin)
{
    return personName(item.family, item.name, latin);
}

QString studyInstanceUid(const QString& accessionNumber)
{
    // A fixed namespace makes the name-based UUID, and so the UID, the same for the same accession
    // number on every run.
    static const QUuid space = QUuid::fromString(QStringLiteral("{8c5f3a0e-2b1d-4c7e-9a64-52d1f0c3b7a9}"));
    const QByteArray bytes =
        QUuid::createUuidV5(space, QStringLiteral("radiology worklist order ") + accessionNumber).toRfc4122();
    // The 16 UUID bytes are read big-endian into one 128-bit number and written in decimal. The
    // do-while writes 0 for a zero number, and at most 39 digits keep the UID within 64
    // characters.
    unsigned __int128 number = 0;
    for (char b : bytes)
        number = (number << 8) | static_cast<unsigned char>(b);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(number % 10)));
        number /= 10;
    } while (number != 0);
    return QStringLiteral("2.25.") + digits;
}

Result<WorklistFilter> filterOf(DcmDataset& request)
{
    WorklistFilter filter;
    // Devices send their query in the character set they name; the worklist reads UTF-8.
    OFString charset;
    // An absent or empty character set, ISO_IR 192 or ISO_IR 6 leaves the data set as it is, and
    // its text is then read as UTF-8.
    if (request.findAndGetOFStringArray(DCM_SpecificCharacterSet, charset).good() && !charset.empty()
        && charset != "ISO_IR 192" && charset != "ISO_IR 6")
        request.convertToUTF8();  // what cannot be converted is left as it came

    filter.patientName = text(request, DCM_PatientName).section(u'=', 0, 0);
    filter.patientId = text(request, DCM_PatientID);
    filter.accessionNumber = text(request, DCM_AccessionNumber);
    DcmItem* step = nullptr;
    // Only the first item of the step sequence is read. With no sequence, modality, station and
    // dates stay empty and match everything.
    if (request.findAndGetSequenceItem(DCM_ScheduledProcedureStepSequence, step, 0).good() && step) {
        filter.modality = text(*step, DCM_Modality);
        filter.stationAeTitle = text(*step, DCM_ScheduledStationAETitle);
        if (Status s = readDates(text(*step, DCM_ScheduledProcedureStepStartDate), filter); !s)
            return s;
    }
    return filter;
}

std::unique_ptr<DcmDataset> answerFor(DcmDataset& request, const WorklistItem& item, bool latin)
{
    auto answer = std::make_unique<DcmDataset>();
    // With latin set, the character set key is returned empty only when the device asked for it,
    // and is left out otherwise.
    if (!latin)
        answer->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    else if (request.tagExists(DCM_SpecificCharacterSet))
        answer->insertEmptyElement(DCM_SpecificCharacterSet);
    answerKeys(request, *answer, topLevel(item, latin));

    // The scheduled procedure step: the keys asked for, or all of them for an empty sequence.
    DcmSequenceOfItems* askedSteps = nullptr;
    if (request.findAndGetSequence(DCM_ScheduledProcedureStepSequence, askedSteps).good() && askedSteps) {
        DcmItem* step = nullptr;
        // -2 appends a new item, so the answer carries one step item. A request without the
        // sequence gets an answer without one.
        answer->findOrCreateSequenceItem(DCM_ScheduledProcedureStepSequence, step, -2);
        const std::vector<Known> known = stepLevel(item, latin);
        if (step && askedSteps->card() > 0) {
            // Only the keys of the first asked item are answered.
            answerKeys(*askedSteps->getItem(0), *step, known);
        } else if (step) {
            for (const Known& k : known)
                step->putAndInsertOFStringArray(k.tag, value(k.text, k.length));
        }
    }
    return answer;
}

}  // namespace worklist_dicom
