/*
 * Turns the reception form's typed texts into a CheckedAdmission and stops at the first value that
 * cannot be stored, each refusal naming the control to focus. Each command's entry point (save,
 * edit, quote, line edit) runs its own first checks and then the shared valuesAndCodes. That step
 * converts every field through typedValues, looks up the insurer and the discount giver in the
 * database, and derives the stored insurance number and the named flag. Only beforeSave then
 * checks a hand-typed prescription number against the group's lines table. The caller's
 * CheckedAdmission is filled as the checks go, so after a refusal it holds only part of the
 * values.
 */
#include "reception/admission_checks.h"

#include "reception/line_tables.h"
#include "reception/reception_messages.h"
#include "shell/database.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"

namespace AdmissionChecks {

namespace {

Status numberOf(const QString& text, const QString& field, std::optional<qint64>& out)
{
    // Reset first, so a blank or refused text leaves nothing in out rather than a value from an
    // earlier call.
    out.reset();
    if (text.trimmed().isEmpty())
        return Status::success();
    // A refused conversion leaves out empty and is reported as digits-only, with field as the
    // focus.
    out = digits(text);
    if (!out)
        return Status::failure(reception_text::digitsOnly, field);
    return Status::success();
}

// For columns that take 0 when blank: an empty text gives 0 and success, and a refused text also
// leaves 0 but returns the failure.
Status numberOr0(const QString& text, const QString& field, qint64& out)
{
    std::optional<qint64> v;
    Status s = numberOf(text, field, v);
    out = v.value_or(0);
    return s;
}

Status textFits(const QString& text, int size, const QString& field)
{
    // QString::size counts UTF-16 units of the untrimmed text, so leading and trailing spaces
    // count toward the limit.
    if (text.size() > size)
        return Status::failure(reception_text::textTooLong.arg(size), field);
    return Status::success();
}

Status dateIsValid(const QString& text, int century, const QString& field)
{
    // A blank box, or one showing only its mask, is always accepted; only a typed date is filled
    // and checked against the session's century.
    if (isBlank(text))
        return Status::success();
    if (!IsValidShamsiDate(FillMaskDate(text), century))
        return Status::failure(reception_text::badDate, field);
    return Status::success();
}

// Every value of the form that is stored must be storable: numbers where the columns hold numbers,
// real dates, texts within their columns.
Status typedValues(const AdmissionForm& f, int century, CheckedAdmission& c)
{
    // v is scratch for the fields that are adjusted before they land in c: the count and both
    // discount parts.
    std::optional<qint64> v;
    Status s;
    if (!(s = numberOf(f.fileNumber, QStringLiteral("sh_parvandeh"), c.file)))
        return s;
    if (!(s = numberOf(f.prescription, QStringLiteral("radif"), c.prescription)))
        return s;
    if (!(s = numberOf(f.insurerCode, QStringLiteral("c_bimeh"), c.insurer)))
        return s;
    if (!(s = numberOf(f.doctorCode, QStringLiteral("c_pezeshk"), c.doctor)))
        return s;
    if (!(s = numberOf(f.serviceCode, QStringLiteral("c_geraphy"), c.service)))
        return s;
    if (!(s = numberOf(f.count, QStringLiteral("edtTedadGraf"), v)))
        return s;
    // An empty count means 1; "0" gives 0 and fails the next check; "1000" passes as digits but is
    // above kMaxCount (999).
    c.count = v.value_or(1);
    if (c.count < 1)
        return Status::failure(reception_text::countAboveZero, QStringLiteral("edtTedadGraf"));
    if (c.count > kMaxCount)
        return Status::failure(QStringLiteral("تعداد بيش از %1 پذيرفته نمي شود").arg(kMaxCount),
                               QStringLiteral("edtTedadGraf"));
    if (!(s = numberOr0(f.executor, QStringLiteral("c_g_aks"), c.executor)))
        return s;
    if (!(s = numberOr0(f.reporter, QStringLiteral("c_p_p"), c.reporter)))
        return s;
    if (!(s = numberOr0(f.exposures, QStringLiteral("t_expose"), c.exposures)))
        return s;
    if (!(s = numberOr0(f.age, QStringLiteral("sen"), c.age)))
        return s;
    if (!(s = numberOr0(f.bookletPage, QStringLiteral("sh_daftar"), c.bookletPage)))
        return s;
    if (!(s = numberOr0(f.months, QStringLiteral("mah"), c.months)))
        return s;
    if (!(s = numberOf(f.ward, QStringLiteral("c_place"), c.ward)))
        return s;
    if (!(s = numberOf(f.discountGiver, QStringLiteral("c_takhfif_d"), c.discountGiver)))
        return s;
    if (!(s = numberOf(f.discountAmount, QStringLiteral("m_takhfif"), v)))
        return s;
    // The amount is copied as it is, including nothing when its box is blank.
    c.discount.amount = v;
    if (!(s = numberOf(f.discountPercent, QStringLiteral("d_takhfif"), v)))
        return s;
    // The percent is taken only when no amount was typed. With amount "5000" and percent "10", the
    // 10 is still checked as digits but not kept.
    if (!c.discount.amount)
        c.discount.percent = v;
    // The hand number is stored as text but must still be digits; its length is checked with the
    // other texts below.
    if (!f.handNo.trimmed().isEmpty() && !digits(f.handNo))
        return Status::failure(reception_text::digitsOnly, QStringLiteral("hand_No"));
    // Any index outside 0 to 2, such as -1 when nothing is chosen, is refused.
    if (f.patientKind < 0 || f.patientKind > 2)
        return Status::failure(reception_text::chooseAdmissionKind, QStringLiteral("Bimar_kind"));

    // The entries refer into f, so the table lives only for this call; its order is the order in
    // which refusals are found.
    const struct {
        const QString& text;
        int size;
        const char* field;
    } texts[] = {
        {f.name, TextLimit::name, "name"},
        {f.family, TextLimit::family, "family"},
        {f.insNo.meli, TextLimit::insuranceNumber, "edtMeliCode"},
        {f.address, TextLimit::address, "address"},
        {f.tel, TextLimit::tel, "tel"},
        {f.mobile, TextLimit::mobile, "tozihat"},
        {f.handNo, TextLimit::handNo, "hand_No"},
        {f.doctorName, TextLimit::doctorName, "n_pezeshk"},
        {f.councilNumber, TextLimit::councilNumber, "nezam_p"},
    };
    for (const auto& t : texts)
        if (!(s = textFits(t.text, t.size, QString::fromLatin1(t.field))))
            return s;

    const struct {
        const QString& text;
        const char* field;
    } dates[] = {{f.validityDate, "etebar_date"},
                 {f.prescriptionDate, "tarikh_noskheh"},
                 {f.printDate, "tarikh_print"},
                 {f.answerDate, "tarikh_pasokh"}};
    // Dates are checked last, so a name that is too long is reported before a bad date.
    for (const auto& d : dates)
        if (!(s = dateIsValid(d.text, century, QString::fromLatin1(d.field))))
            return s;
    return Status::success();
}

Status insurerKnown(Database& db, const CheckedAdmission& c)
{
    // No insurer, or code 0 (the form's patient without insurance), skips the lookup.
    if (!c.insurer || *c.insurer == 0)
        return Status::success();
    // Grouping by code turns a code listed more than once into one row, and MAX(active) counts it
    // as active when any of its rows is.
    auto rows = db.query(QStringLiteral("SELECT MAX(active) AS active FROM organs_m WHERE code = ? GROUP BY code"),
                         {*c.insurer});
    // A database failure is passed on as it is, not turned into an unknown-insurer refusal.
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(reception_text::unknownInsurer, QStringLiteral("c_bimeh"));
    // The insurer field refuses an insurer that is no longer active; so does the command.
    const QVariant active = rows->data[0][0];
    // A NULL active counts as active; only an explicit 0 refuses.
    if (!active.isNull() && active.toInt() == 0)
        return Status::failure(QStringLiteral(". اين بيمه در حال حاضر فعال نيست"), QStringLiteral("c_bimeh"));
    return Status::success();
}

Status giverKnown(Database& db, const CheckedAdmission& c)
{
    if (!c.discountGiver || *c.discountGiver == 0)
        return Status::success();
    // Rows marked inactive are not counted, so an inactive giver is refused as an unknown code.
    auto n = db.scalar(QStringLiteral("SELECT count(*) FROM takhfif WHERE code = ? AND (active IS NULL OR active <> 0)"),
                       {*c.discountGiver});
    if (!n)
        return n.status();
    if (n->toLongLong() == 0)
        return Status::failure(reception_text::unknownCode, QStringLiteral("c_takhfif_d"));
    return Status::success();
}

// The form's values checked and converted, and its codes known: everything before a write.
Status valuesAndCodes(Session& session, const AdmissionForm& f, CheckedAdmission& c)
{
    // The order matters: the lookups that follow read c.insurer and c.discountGiver, which
    // typedValues fills.
    if (Status s = typedValues(f, session.century(), c); !s)
        return s;
    if (Status s = insurerKnown(session.db(), c); !s)
        return s;
    if (Status s = giverKnown(session.db(), c); !s)
        return s;
    // This reads c.tamin as the caller left it. beforeSave and beforeEdit set it first;
    // beforeQuote does not, so a quote keeps whatever value c arrived with.
    c.insNo = InsuranceNumber::toStored(f.insNo, f.insurerCode, c.tamin);
    // A name made only of spaces counts as not typed.
    c.named = !f.name.trimmed().isEmpty() && !f.family.trimmed().isEmpty();
    return Status::success();
}

Status groupChosen(const AdmissionForm& f)
{
    if (!f.group)
        return Status::failure(reception_text::groupFirst, QStringLiteral("c_tservice"));
    return Status::success();
}

// A prescription number typed by hand must be one the open file already has, or one handed out
// before whose lines are gone. Another file's number would put this line (and, through the films
// keyed by prescription and service, the other file's films) under the other patient; a number not
// handed out yet would later be handed to someone else.
Status typedPrescriptionIsTheFiles(Database& db, reception::ServiceGroup group, const CheckedAdmission& c)
{
    // No typed number means a new one will be drawn, so there is nothing to check.
    if (!c.prescription)
        return Status::success();
    const QString table = LineTables::linesTable(group);
    // Lists every file that has a line under this number in the group's own lines table.
    auto owners = db.query(QStringLiteral("SELECT DISTINCT rid FROM %1 WHERE radif = ?").arg(table), {*c.prescription});
    if (!owners)
        return owners.status();
    // Older data may hold one number under two files: the open file's own number stays usable.
    for (const Row owner : *owners) {
        // A new patient has no file, so it never matches, and any existing owner refuses the
        // number.
        if (c.file && owner["rid"].toLongLong() == *c.file)
            return Status::success();
    }
    if (!owners->empty())
        return Status::failure(reception_text::prescriptionOfAnotherFile, QStringLiteral("radif"));
    // Sonography numbers are compared with the highest radif in eventssono, others with the
    // highest tserial in ts_s. If the highest is 1200, 1250 is refused, while 1100 with no lines
    // left passes.
    auto handed = db.scalar(LineTables::isSono(group)
                                ? QStringLiteral("SELECT max(radif) FROM eventssono")
                                : QStringLiteral("SELECT max(tserial) FROM ts_s"));
    if (!handed)
        return handed.status();
    // A NULL maximum means nothing has been handed out yet, so every typed number is refused.
    if (handed->isNull() || *c.prescription > handed->toLongLong())
        return Status::failure(reception_text::prescriptionNotDrawn, QStringLiteral("radif"));
    return Status::success();
}

}  // namespace

const QString& blankDate()
{
    // A function-local static built once, returned by reference so each caller compares against
    // the same string.
    static const QString mask = QStringLiteral("  /  /  ");
    return mask;
}

std::optional<qint64> digits(const QString& text)
{
    // Longer texts are refused here without reaching typedNumber; fifteen digits always fit in a
    // qint64.
    if (text.trimmed().size() > 15)
        return std::nullopt;
    return typedNumber(text);
}

bool isBlank(const QString& text)
{
    // Three forms count as blank: empty after trimming, exactly the mask, or nothing but slashes
    // and spaces however they are spaced.
    return text.trimmed().isEmpty() || text == blankDate() || QString(text).remove(u'/').trimmed().isEmpty();
}

QString storedDate(const QString& text)
{
    // A blank date is always written as the mask itself, however the box was left.
    if (isBlank(text))
        return blankDate();
    return FillMaskDate(text);
}

Status beforeSave(Session& session, const AdmissionForm& f, CheckedAdmission& c)
{
    // A missing council number or specialty is refused with the focus on the doctor code rather
    // than on either of them.
    if (f.councilNumber.trimmed().isEmpty() || f.specialty.trimmed().isEmpty())
        return Status::failure(reception_text::noCouncilNumber, QStringLiteral("c_pezeshk"));
    if (f.prescriptionKind < 0)
        return Status::failure(reception_text::noPrescriptionKind, QStringLiteral("noe_noskhe"));
    // tamin comes from the typed insurer code compared against the session's list, and it must be
    // set before the number check that depends on it.
    c.tamin = InsuranceNumber::IsTaminInsurer(f.insurerCode, session.TaminCodes);
    if (Status s = InsuranceNumber::checkBeforeSave(f.insNo, c.tamin, false); !s)
        return s;
    if (Status s = groupChosen(f); !s)
        return s;
    if (Status s = valuesAndCodes(session, f, c); !s)
        return s;
    // Only a save checks a typed prescription number; f.group is known to be present because
    // groupChosen passed above.
    return typedPrescriptionIsTheFiles(session.db(), *f.group, c);
}

// A quote skips the doctor, prescription kind, insurance number and typed prescription checks that
// a save runs.
Status beforeQuote(Session& session, const AdmissionForm& f, CheckedAdmission& c)
{
    if (Status s = groupChosen(f); !s)
        return s;
    return valuesAndCodes(session, f, c);
}

Status beforeEdit(Session& session, const AdmissionForm& f, CheckedAdmission& c)
{
    c.tamin = InsuranceNumber::IsTaminInsurer(f.insurerCode, session.TaminCodes);
    if (Status s = InsuranceNumber::checkBeforeSave(f.insNo, c.tamin, true); !s)
        return s;
    // Any insurer code other than "0" after trimming, an empty one included, requires the first
    // part of the insurance number.
    if (f.insurerCode.trimmed() != QLatin1String("0") && f.insNo.meli.isEmpty())
        return Status::failure(reception_text::insuranceNumberRequired, QStringLiteral("edtMeliCode"));
    return valuesAndCodes(session, f, c);
}

Status lineCanBeEdited(const AdmissionForm& f, const CheckedAdmission& c)
{
    if (Status s = groupChosen(f); !s)
        return s;
    // c.file comes from an earlier before-check; a new patient without a file number cannot have a
    // line edited.
    if (!c.file)
        return Status::failure(reception_text::noFileToEditLine, QStringLiteral("sh_parvandeh"));
    return Status::success();
}

}  // namespace AdmissionChecks
