/*
 * Runs the answers page's steps behind its boxes and commands. Leave steps load a file's patient
 * and last prescription, then a prescription's line, and check the service, doctor and
 * normal-answer codes. Normal answers are appended to the body from a code, a picker, or the
 * file's line list. Saving writes target(), answerText(), answeringDoctor() and serviceNames()
 * through AnswerStore, and printing saves first, then prints the store's data with the answer
 * template. The steps share the page's boxes and lineGroup_, and the order in which boxes are
 * filled matters because their textChanged handlers run lookups.
 */
#include "answers/ui/answer_page.h"

#include "answers/answer_document.h"
#include "answers/answer_messages.h"
#include "answers/normal_answer_store.h"
#include "answers/ui/normal_answer_picker.h"
#include "answers/ui/pregnancy_form.h"
#include "printing/template_store.h"
#include "printing/ui/template_printing.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/line_list.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_list.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QUrl>

// The answers page's steps: loading a file and a prescription, the normal answers, saving and
// printing. Its screen is built in answer_page.cpp.

using reception::ServiceGroup;

namespace text = answer_text;

// ---------------------------------------------------------------------------------------------
// Exit steps and loading.

void AnswerPage::groupLeft()
{
    // The group's name is filled by the textChanged lookup, so a code left with an empty name is
    // taken as unknown and erased.
    if (!cTservice_->text().trimmed().isEmpty() && nTservice_->text().isEmpty()) {
        showError(text::unknownCode);
        cTservice_->clear();
    }
}

void AnswerPage::fileLeft()
{
    if (shParvandeh_->text().trimmed().isEmpty()) {
        clearHeader();
        clearText();
        return;
    }
    // A non-empty file box goes on to load the patient and the file's last prescription.
    loadPatient();
}

// The patient of the file in the box, and the file's last prescription (loaded when its box is left).
void AnswerPage::loadPatient()
{
    const auto file = number(shParvandeh_);
    // Text that is not a number is left as it is, with nothing loaded.
    if (!file)
        return;
    auto patient = store_.patient(*file);
    if (!patient) {
        clearHeader();
        clearText();
        // On a failed patient read, the header and text are cleared and the focus goes back to the
        // file box before the failure is shown.
        shParvandeh_->setFocus(Qt::OtherFocusReason);
        showFailure(this, patient.status());
        return;
    }
    name_->setText(patient->name);
    family_->setText(patient->family);
    auto last = store_.lastPrescription(group(), *file);
    if (!last) {
        showSystemError(this, last.message());
        return;
    }
    // Setting the prescription number triggers the service-name rebuild; a file with no
    // prescription empties the box.
    radif_->setText(*last ? QString::number(**last) : QString());
}

void AnswerPage::prescriptionLeft()
{
    const auto prescription = number(radif_);
    if (!prescription) {
        // Without a prescription number, the screen is cleared only when the file box is empty
        // too, so a loaded patient stays.
        if (shParvandeh_->text().trimmed().isEmpty()) {
            clearHeader();
            clearText();
        }
        cGraphy_->setFocus(Qt::OtherFocusReason);
        return;
    }
    clearHeader();
    clearText();
    // The number is kept on the session as NextRadif before the line is loaded.
    session_.NextRadif = *prescription;
    loadLine(*prescription);
    // The patient is read after loadLine because loadLine can replace the file number with the
    // line's own file.
    if (const auto file = number(shParvandeh_)) {
        auto patient = store_.patient(*file);
        if (patient) {
            name_->setText(patient->name);
            family_->setText(patient->family);
        } else {
            showFailure(this, patient.status());
        }
    }
    rebuildServiceNames();
    cGraphy_->setFocus(Qt::OtherFocusReason);
}

void AnswerPage::loadLine(qint64 prescription)
{
    auto found = store_.line(group(), prescription);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    // When no line is found, nothing is filled; the header and text were already cleared by the
    // caller.
    if (!*found)
        return;
    const AnswerLine& l = **found;
    shParvandeh_->setText(QString::number(l.file));
    const ServiceGroup answered = AnswerStore::groupOfLine(group(), l);
    // When the line belongs to another group, the group code is switched. This runs the code's
    // textChanged lookup, and every group() call after it reads the new group.
    if (answered != group())
        cTservice_->setText(reception::codeOfGroup(answered));
    tarikhPaziresh_->setText(l.date);
    saatPaziresh_->setText(l.time);
    storedTime_ = true;
    pezeshkM_->setText(l.referringDoctor);
    mammographyBoxes_.value(QStringLiteral("sen_p"))->setText(l.age);
    mammographyBoxes_.value(QStringLiteral("mah_p"))->setText(l.months);
    mammographyBoxes_.value(QStringLiteral("address_p"))->setText(l.address);
    mammographyBoxes_.value(QStringLiteral("tel_p"))->setText(l.tel);
    previousMammogram_->setChecked(l.previousMammogram);
    cancerHistory_->setChecked(l.cancerHistory);
    // A line without an answering doctor leaves cPezeshk_ as it was.
    if (l.answeringDoctor)
        cPezeshk_->setText(QString::number(*l.answeringDoctor));
    if (l.answer) {
        body_->setPlainText(l.answer->body);
        header_->setPlainText(l.answer->header);
        footer_->setPlainText(l.answer->footer);
        if (l.answeredAlone) {
            // The service code is set with signals blocked so its textChanged lookup does not run.
            // The name is read explicitly below, after the direction buttons.
            QSignalBlocker quiet(cGraphy_);
            cGraphy_->setText(QString::number(l.service));
        }
        (l.answer->bodyLeftToRight ? bodyLeft_ : bodyRight_)->setChecked(true);
        (l.answer->headerLeftToRight ? headerLeft_ : headerRight_)->setChecked(true);
        (l.answer->footerLeftToRight ? footerLeft_ : footerRight_)->setChecked(true);
        if (l.answeredAlone) {
            auto name = store_.serviceName(l.service);
            graphyNames_->setText(name ? *name : QString());
        }
    }
}

// The names of the prescription's services while no one service is chosen.
void AnswerPage::rebuildServiceNames()
{
    const auto prescription = number(radif_);
    if (!prescription) {
        graphyNames_->clear();
        return;
    }
    // Once a service code is in the box, its own name is shown instead of the prescription's list.
    if (!cGraphy_->text().trimmed().isEmpty())
        return;
    auto names = store_.serviceNames(group(), *prescription);
    graphyNames_->setText(names ? *names : QString());
}

void AnswerPage::serviceLeft()
{
    const auto prescription = number(radif_);
    const auto service = number(cGraphy_);
    if (!prescription || !service)
        return;
    // A service missing from the prescription is only reported; the code stays in the box.
    auto has = store_.prescriptionHasService(group(), *prescription, *service);
    if (!has) {
        showSystemError(this, has.message());
        return;
    }
    if (!*has)
        showPlainMessage(this, text::serviceNotOnPrescription);
}

void AnswerPage::doctorLeft()
{
    const auto code = number(cPezeshk_);
    if (!code) {
        nPezeshk_->clear();
        return;
    }
    auto doctor = store_.answeringDoctor(sonographyDoctors(), *code);
    if (!doctor) {
        showSystemError(this, doctor.message());
        return;
    }
    // An inactive doctor and an unknown code get different messages, but both empty the box and
    // return the focus to it.
    if (!*doctor || !(*doctor)->active) {
        nPezeshk_->clear();
        showError(*doctor ? text::inactiveDoctor : text::unknownDoctor);
        cPezeshk_->clear();
        cPezeshk_->setFocus(Qt::OtherFocusReason);
    }
}

void AnswerPage::normalCodeLeft()
{
    const auto code = number(normalCode_);
    if (!code) {
        normalTitle_->clear();
        return;
    }
    auto found = NormalAnswerStore(session_.db()).byCode(*code);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (!*found) {
        normalTitle_->clear();
        showPlainMessage(this, text::unknownNormalAnswer);
        normalCode_->clear();
        normalCode_->setFocus(Qt::OtherFocusReason);
    }
}

// ---------------------------------------------------------------------------------------------
// Normal answers.

void AnswerPage::appendAnswer(const NormalAnswer& answer, bool latin)
{
    // Setting the body raises its textChanged handler, which cuts the text back to
    // AnswerStore::kMaxBody.
    const QString add = latin ? answer.latin : answer.farsi;
    const QString now = body_->toPlainText();
    // The new answer goes on a new line under any existing text, or stands alone in an empty body.
    body_->setPlainText(now.isEmpty() ? add : now + QLatin1Char('\n') + add);
    body_->moveCursor(QTextCursor::End);
    // An empty alignment or "R" means right to left; any other value checks the left button.
    // Checking the button runs setDirection on the body.
    const bool rightToLeft = answer.alignment.isEmpty() || answer.alignment == QLatin1String("R");
    (rightToLeft ? bodyRight_ : bodyLeft_)->setChecked(true);
}

void AnswerPage::insertNormalAnswer()
{
    const auto code = number(normalCode_);
    if (!code)
        return;
    auto found = NormalAnswerStore(session_.db()).byCode(*code);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (!*found)
        return;
    appendAnswer(**found, latin_->isChecked());
    {
        // The code is cleared with signals blocked, so its textChanged handler does not clear the
        // title.
        QSignalBlocker quiet(normalCode_);
        normalCode_->clear();
    }
    // The title is set to a single space rather than cleared.
    normalTitle_->setText(QStringLiteral(" "));
    normalCode_->setFocus(Qt::OtherFocusReason);
}

void AnswerPage::pickFarsiAnswer()
{
    // The Farsi command needs both a doctor code and the doctor's name, so an unknown or inactive
    // doctor also blocks it.
    if (cPezeshk_->text().trimmed().isEmpty() || nPezeshk_->text().trimmed().isEmpty()) {
        showError(text::noAnsweringDoctor);
        return;
    }
    // The Farsi command reports in the error strip, the Latin one in a message box.
    pickTemplate(false, [this](const QString& m) { showError(m); }, text::notAnOutpatientPrescription);
}

void AnswerPage::pickLatinAnswer()
{
    pickTemplate(true, [this](const QString& m) { showPlainMessage(this, m); }, text::notAPrescription);
}

// The normal answers of the prescription's services, from the table the group reads; the one
// picked goes into the body.
void AnswerPage::pickTemplate(bool latin, const std::function<void(const QString&)>& refuse, const QString& noLines)
{
    const auto prescription = number(radif_);
    if (!prescription) {
        refuse(text::prescriptionFirst);
        return;
    }
    auto services = store_.services(group(), *prescription);
    if (!services) {
        showSystemError(this, services.message());
        return;
    }
    // An empty service list is refused with the message the command passed in.
    if (services->isEmpty()) {
        refuse(noLines);
        return;
    }
    // Sonography reads its own source, mammography reads the Combined source, and every other
    // group reads the radiology source.
    const NormalAnswerSource source = group() == ServiceGroup::Sonography    ? NormalAnswerSource::Sonography
                                      : group() == ServiceGroup::Mammography ? NormalAnswerSource::Combined
                                                                             : NormalAnswerSource::Radiology;
    auto rows = NormalAnswerStore(session_.db()).forServices(source, *services);
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    if (auto picked = Tpasokh_n_show::pick(*rows, this))
        appendAnswer(*picked, latin);
}

void AnswerPage::pickNormalAnswer()
{
    LookupRequest request;
    request.table = QStringLiteral("pasokh_n3");
    request.nameColumn = QStringLiteral("onvan");
    const auto picked = Tsearch_c2::pick(session_.db(), request, this);
    if (picked)
        normalCode_->setText(picked->code.trimmed());
}

void AnswerPage::pickDoctor()
{
    LookupRequest request;
    // Sonography doctors come from g_aks2, filtered on activ = 1. The others come from g_aks,
    // filtered on both activ = 1 and t_or_d = 1.
    if (sonographyDoctors()) {
        request.table = QStringLiteral("g_aks2");
        request.baseFilter = {{QStringLiteral("activ"), {1}}};
    } else {
        request.table = QStringLiteral("g_aks");
        request.baseFilter = {{QStringLiteral("activ"), {1}}, {QStringLiteral("t_or_d"), {1}}};
    }
    const auto picked = Tsearch_c2::pick(session_.db(), request, this);
    if (picked)
        cPezeshk_->setText(picked->code.trimmed());
}

// The file's lines; the one picked is shown with its answer.
void AnswerPage::pickLine()
{
    const auto file = number(shParvandeh_);
    // Without a file number, the list opens empty.
    std::vector<AnswerLineChoice> lines;
    if (file) {
        auto read = store_.fileLines(group(), *file);
        if (!read) {
            showSystemError(this, read.message());
            return;
        }
        lines = std::move(*read);
    }
    QList<QStringList> rows;
    for (const AnswerLineChoice& l : lines)
        rows << QStringList{QString::number(l.prescription), l.date, l.time, l.serviceName};
    const auto picked = Tbimeh::pick(rows, this);
    if (!picked)
        return;
    // The picked index comes from the rows built from lines, so it indexes the same vector.
    const AnswerLineChoice& l = lines[size_t(*picked)];
    ExitsSuppressed quiet(this);
    // lineGroup_ is set before cPezeshk_ changes, because that box's textChanged lookup calls
    // sonographyDoctors(), which reads lineGroup_.
    lineGroup_ = l.tservice;
    radif_->setText(QString::number(l.prescription));
    cGraphy_->setText(QString::number(l.service));
    graphyNames_->setText(l.serviceName);
    // The picked line's body replaces the memo rather than being appended to it.
    body_->setPlainText(l.body);
    if (l.answeringDoctor)
        cPezeshk_->setText(QString::number(*l.answeringDoctor));
    else
        cPezeshk_->clear();
}

// ---------------------------------------------------------------------------------------------
// Saving and printing.

bool AnswerPage::saveAnswer()
{
    auto written = store_.save(target(), answerText(), answeringDoctor(), serviceNames());
    if (!written) {
        // A refusal from the store is shown in a plain message box; true is returned only after
        // the write succeeds.
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return false;
    }
    showPlainMessage(this, text::answerSaved);
    return true;
}

void AnswerPage::saveAndPrint()
{
    // The command does nothing, with no message, when the body, the group, the prescription or the
    // file is missing.
    if (body_->toPlainText().isEmpty() || cTservice_->text().trimmed().isEmpty() || !number(radif_) ||
        !number(shParvandeh_))
        return;
    // The answer is saved first, so the print data is read from what was just stored.
    if (!saveAnswer())
        return;
    auto data = store_.printData(target());
    if (!data) {
        showFailure(this, data.status());
        return;
    }
    // session_.AnswerPreview is passed with the template and the data to the printing call.
    template_printing::print(this, TemplateStore().load(TemplateKind::Answer), *data, session_.AnswerPreview);
}

void AnswerPage::clearForNew()
{
    // Unlike reset(), this keeps the group code, the answering doctor, the normal-answer code and
    // lineGroup_.
    ExitsSuppressed quiet(this);
    shParvandeh_->clear();
    radif_->clear();
    clearHeader();
    clearText();
    cTservice_->setFocus(Qt::OtherFocusReason);
}

void AnswerPage::openPregnancyForm()
{
    // The command is ignored outside sonography, even when called without its key.
    if (group() != ServiceGroup::Sonography)
        return;
    // A pregnancy answer is a sonography answer: refused before its form opens, not at its save.
    if (Status may = store_.mayAnswer(ServiceGroup::Sonography); !may) {
        showError(may.message());
        return;
    }
    const auto prescription = number(radif_);
    if (!prescription) {
        showError(text::pregnancyPrescriptionFirst);
        return;
    }
    // The form gets the page itself, which it reads through target(), answerText() and the other
    // getters when it saves. exec() keeps it modal until it closes.
    Tf_hamelegi form(session_, *this, *prescription, this);
    form.exec();
}

void AnswerPage::openDocument()
{
    // The document is prepared in the desk folder from the raw texts of the group, file and
    // prescription boxes.
    auto path = answer_document::prepare(answer_document::deskFolder(), cTservice_->text(), shParvandeh_->text(),
                                         radif_->text());
    if (!path) {
        showFailure(this, path.status());
        return;
    }
    // The desktop's own application for the document; nothing goes through a shell.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(*path)))
        showError(QStringLiteral("برنامه اي براي باز كردن %1 پيدا نشد").arg(QDir::toNativeSeparators(*path)));
}
