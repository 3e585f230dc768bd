#include "reception/admission_store.h"

#include "reception/admission_checks.h"
#include "reception/admission_line.h"
#include "reception/admission_writer.h"
#include "reception/line_tables.h"
#include "reception/reception_messages.h"
#include "shell/database.h"
#include "shell/session.h"

#include <QTime>
#include <algorithm>

using reception::ServiceGroup;

// The three commands read as their steps. Each command writes in one transaction, whose first
// statement takes the admissions lock (AdmissionWriter::lockAdmissions).

namespace {

using AdmissionChecks::digits;
using AdmissionChecks::isBlank;

// What a command reports before it has done anything: the file number as typed.
AdmissionOutcome started(const AdmissionForm& f)
{
    AdmissionOutcome out;
    out.fileNumber = f.fileNumber;
    return out;
}

AdmissionOutcome refused(AdmissionOutcome out, const Status& status)
{
    out.errors << status;
    out.focus = status.field();
    return out;
}

AdmissionOutcome written(AdmissionOutcome out, qint64 prescription, const QString& confirmation)
{
    out.prescription = prescription;
    out.lineWritten = true;
    out.confirmation = confirmation;
    out.focus = QStringLiteral("c_geraphy");
    return out;
}

QString clockNow()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm"));
}

}  // namespace

AdmissionOutcome AdmissionStore::save(const AdmissionForm& f)
{
    AdmissionOutcome out = started(f);
    CheckedAdmission c;
    if (Status s = AdmissionChecks::beforeSave(session_, f, c); !s)
        return refused(out, s);
    auto today = session_.ServerDate();
    if (!today)
        return refused(out, today.status());
    auto patient = patientToSave(c, *today);
    if (!patient)
        return refused(out, patient.status());
    auto line = priceLine(f, c, *today, out);
    if (!line) {
        // Everything is checked before anything is written; a refused line still keeps the
        // patient typed, so the desk finds the file when it corrects the line.
        Status kept = session_.db().transaction([&](Database& tx) -> Status {
            if (Status s = AdmissionWriter::lockAdmissions(tx); !s)
                return s;
            return writePatient(tx, f, c, *patient, out);
        });
        return refused(out, kept ? line.status() : kept);
    }
    // The patient, the prescription number, the line and its films: one transaction.
    qint64 prescription = 0;
    Status done = session_.db().transaction([&](Database& tx) -> Status {
        if (Status s = AdmissionWriter::lockAdmissions(tx); !s)
            return s;
        if (Status s = writePatient(tx, f, c, *patient, out); !s)
            return s;
        auto drawn = writeNewLine(tx, f, c, *line, *today, out.admissionClock);
        if (!drawn)
            return drawn.status();
        prescription = *drawn;
        return Status::success();
    });
    if (!done) {
        out.fileNumber = f.fileNumber;  // nothing of it was kept
        return refused(out, done);
    }
    return written(out, prescription, reception_text::lineSaved.arg(prescription));
}

AdmissionOutcome AdmissionStore::edit(const AdmissionForm& f)
{
    AdmissionOutcome out = started(f);
    CheckedAdmission c;
    if (Status s = AdmissionChecks::beforeEdit(session_, f, c); !s)
        return refused(out, s);
    if (!editPatient(f, c, out))
        return out;
    if (Status s = AdmissionChecks::lineCanBeEdited(f, c); !s)
        return refused(out, s);
    QString today;
    if (isBlank(f.admissionDate)) {
        auto serverToday = session_.ServerDate();
        if (!serverToday)
            return refused(out, serverToday.status());
        today = *serverToday;
    }
    auto line = priceLine(f, c, today, out);
    if (!line)
        return refused(out, line.status());
    auto stored = selectedLine(f, c);
    if (!stored)
        return refused(out, stored.status());
    if (Status s = rewriteSelectedLine(f, c, *line, *stored, out.admissionClock); !s)
        return refused(out, s);
    return written(out, *c.prescription, reception_text::lineEdited);
}

AdmissionOutcome AdmissionStore::remove(const AdmissionForm& f)
{
    AdmissionOutcome out = started(f);
    const ServiceGroup group = f.group.value_or(ServiceGroup::Other);
    const auto file = digits(f.fileNumber);
    if (!file)
        return refused(out, Status::failure(reception_text::noFileToDelete, QStringLiteral("sh_parvandeh")));
    const auto prescription = digits(f.prescription);
    if (!prescription)
        return refused(out, Status::failure(reception_text::noPrescriptionToDelete, QStringLiteral("radif")));
    auto line = AdmissionWriter::findLine(session_.db(), group, *file, *prescription, f.selectedRow.value_or(0));
    if (!line)
        return refused(out, line.status());
    if (!*line)
        return refused(out, Status::failure(reception_text::prescriptionNotInFile, QStringLiteral("radif")));
    Status removed = session_.db().transaction([&](Database& tx) -> Status {
        if (Status s = AdmissionWriter::lockAdmissions(tx); !s)
            return s;
        if (Status s = AdmissionWriter::deleteLine(tx, group, (*line)->row); !s)
            return s;
        if (LineTables::isSono(group))
            return Status::success();
        return AdmissionWriter::removeFilms(tx, *prescription, {(*line)->service});
    });
    if (!removed)
        return refused(out, removed);
    out.prescription = *prescription;
    out.confirmation = reception_text::lineDeleted;
    out.focus = QStringLiteral("c_geraphy");
    return out;
}

// F1's patient, checked before anything is written: a new file for a named patient without one
// (stamped now), or the file given, which must be one a command may change. Without a file or a
// name there is nothing to add a line to.
Result<AdmissionStore::PatientToSave> AdmissionStore::patientToSave(const CheckedAdmission& c, const QString& today)
{
    PatientToSave p;
    if (!c.file && c.named) {
        auto now = session_.ServerTime();
        if (!now)
            return now.status();
        p.openedOn = today;
        p.openedAt = *now;
        return p;
    }
    if (!c.file)
        return Status::failure(reception_text::patientIncomplete);
    auto stored = AdmissionWriter::usableFile(session_.db(), *c.file);
    if (!stored)
        return stored.status();
    p.pid = stored->pid;
    return p;
}

// Writes F1's patient inside the caller's transaction: opens the new file (using one of the
// referring doctor's letterheads), or rewrites the names and insurance of the file given when
// they were typed. The new file's number goes into the outcome and the checked values.
Status AdmissionStore::writePatient(Database& tx, const AdmissionForm& f, CheckedAdmission& c,
                                    const PatientToSave& p, AdmissionOutcome& out)
{
    if (!p.pid) {
        if (c.doctor)
            if (Status s = AdmissionWriter::takeLetterhead(tx, *c.doctor); !s)
                return s;
        auto drawn = AdmissionWriter::openFile(tx, f, c, p.openedOn, p.openedAt);
        if (!drawn)
            return drawn.status();
        c.file = *drawn;
        out.fileNumber = QString::number(*drawn);
        return Status::success();
    }
    if (!c.named)
        return Status::success();
    return AdmissionWriter::updatePatient(tx, *c.file, *p.pid, f, c);
}

// F2's patient: the open file's names and insurance. False when the command ends here (out says
// why): the file cannot be changed, the patient kind would change, only the patient was edited,
// or there is no line to edit.
bool AdmissionStore::editPatient(const AdmissionForm& f, const CheckedAdmission& c, AdmissionOutcome& out)
{
    const bool lineGiven = c.prescription && c.service;
    if (!c.file) {
        out.errors << Status::failure(reception_text::noFileToEdit, QStringLiteral("sh_parvandeh"));
    } else {
        auto stored = AdmissionWriter::usableFile(session_.db(), *c.file);
        if (!stored) {
            out = refused(out, stored.status());
            return false;
        }
        if (c.named) {
            if (stored->patientKind && *stored->patientKind != f.patientKind) {
                out.plainMessage = reception_text::kindUnchangeable;
                out.focus = QStringLiteral("Bimar_kind");
                return false;
            }
            if (Status s = AdmissionWriter::updatePatient(session_.db(), *c.file, stored->pid, f, c); !s) {
                out = refused(out, s);
                return false;
            }
            if (!lineGiven) {
                out.confirmation = reception_text::patientEdited;
                return false;
            }
        }
    }
    if (lineGiven)
        return true;
    if (out.errors.isEmpty())
        out.errors << Status::failure(reception_text::inputIncomplete);
    out.focus = out.errors.last().field();
    return false;
}

// The line's service as the group allows it, priced on the admission date (today's when the box
// is blank). The admission clock is taken here, and the discount is reported as priced.
Result<PricedLine> AdmissionStore::priceLine(const AdmissionForm& f, const CheckedAdmission& c,
                                             const QString& today, AdmissionOutcome& out)
{
    std::optional<LineService> service;
    if (c.service) {
        auto found = AdmissionLine::findService(session_.db(), *f.group, *c.service);
        if (!found)
            return found.status();
        service = *found;
    }
    if (!service)
        return Status::failure(reception_text::lineIncomplete, QStringLiteral("c_geraphy"));
    out.admissionClock = clockNow();
    const QString date = isBlank(f.admissionDate) ? today : f.admissionDate;
    auto priced = AdmissionLine::price(session_, *service, c, date);
    if (!priced)
        return priced.status();
    out.priced = true;
    if (c.discount.amount || c.discount.percent)
        out.discount = AdmissionOutcome::Discount{priced->discount.amount, priced->discount.percent};
    return priced;
}

// F1's line, inside the caller's transaction: on the prescription typed (marking or clearing
// mammography on it) or on a number drawn now, with its films. Gives the prescription number.
Result<qint64> AdmissionStore::writeNewLine(Database& tx, const AdmissionForm& f, const CheckedAdmission& c,
                                            const PricedLine& priced, const QString& today, const QString& clock)
{
    const ServiceGroup group = *f.group;
    const bool sono = LineTables::isSono(group);
    const LineContent line{f, c, priced, session_.CurrentUserCode};
    qint64 prescription = 0;
    if (c.prescription) {
        prescription = *c.prescription;
        if (!sono)
            if (Status s = AdmissionWriter::markMammography(tx, *c.file, prescription, group == ServiceGroup::Mammography);
                !s)
                return s;
    } else {
        auto drawn = AdmissionWriter::drawPrescription(tx, group);
        if (!drawn)
            return drawn.status();
        prescription = *drawn;
    }
    if (Status s = AdmissionWriter::insertLine(tx, group, *c.file, prescription, line, today, clock,
                                               session_.RvuVersion);
        !s)
        return s;
    if (!sono)
        if (Status s = AdmissionWriter::writeFilms(tx, prescription, line, clock); !s)
            return s;
    return prescription;
}

// F2's line: the one selected in the grid, within the file, the prescription and the group's
// reach.
Result<StoredLine> AdmissionStore::selectedLine(const AdmissionForm& f, const CheckedAdmission& c)
{
    auto line = AdmissionWriter::findLine(session_.db(), *f.group, *c.file, *c.prescription,
                                          f.selectedRow.value_or(0));
    if (!line)
        return line.status();
    if (!*line)
        return Status::failure(reception_text::lineNotInFile, QStringLiteral("radif"));
    return **line;
}

// F2's line rewritten: its service, price and header, the letterhead moved to the doctor now
// given, and the films of the old and the new service replaced by the form's.
Status AdmissionStore::rewriteSelectedLine(const AdmissionForm& f, const CheckedAdmission& c,
                                           const PricedLine& priced, const StoredLine& stored, const QString& clock)
{
    const ServiceGroup group = *f.group;
    const LineContent line{f, c, priced, session_.CurrentUserCode};
    return session_.db().transaction([&](Database& tx) -> Status {
        if (Status s = AdmissionWriter::lockAdmissions(tx); !s)
            return s;
        if (Status s = AdmissionWriter::rewriteLine(tx, group, stored.row, line); !s)
            return s;
        if (Status s = AdmissionWriter::moveLetterhead(tx, c.doctor, stored.doctor); !s)
            return s;
        if (LineTables::isSono(group))
            return Status::success();
        if (Status s = AdmissionWriter::removeFilms(tx, *c.prescription, {stored.service, priced.service.code}); !s)
            return s;
        return AdmissionWriter::writeFilms(tx, *c.prescription, line, clock);
    });
}

Result<Pricing::Quote> AdmissionStore::quote(const QString& group, const Pricing::QuoteRequest& request)
{
    Database& db = session_.db();
    QString groupCode = group;
    if (groupCode.trimmed().isEmpty()) {
        auto own = db.scalar(QStringLiteral("SELECT MAX(tcode) FROM services WHERE code = ?"), {request.service});
        if (!own)
            return own.status();
        if (own->isNull())
            return Status::failure(reception_text::unknownService, QStringLiteral("c_geraphy"));
        groupCode = own->toString();
    }
    // The request as the line's fields would hold it, so save's own checks read it.
    AdmissionForm f;
    f.group = reception::groupOfCode(groupCode);
    f.serviceCode = QString::number(request.service);
    if (request.insurer)
        f.insurerCode = QString::number(*request.insurer);
    // A count longer than the field takes reads as the first one too large, so the refusal names
    // the limit rather than calling it no number.
    f.count = QString::number(std::min(request.count, kMaxCount + 1));
    if (request.discount.amount)
        f.discountAmount = QString::number(*request.discount.amount);
    if (request.discount.percent)
        f.discountPercent = QString::number(*request.discount.percent);
    CheckedAdmission c;
    if (Status s = AdmissionChecks::beforeQuote(session_, f, c); !s)
        return s;
    auto service = AdmissionLine::findService(db, *f.group, *c.service);
    if (!service)
        return service.status();
    if (!*service)
        return Status::failure(reception_text::lineIncomplete, QStringLiteral("c_geraphy"));
    return Pricing::quote(session_, request);
}
