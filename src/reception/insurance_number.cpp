/*
 * Converts a patient's insurance number between the four boxes the reception shows and the two
 * stored columns, and checks the boxes before a save. A social-security number is joined with
 * dashes at fixed positions by ComposeInsNo and cut back at the same positions by SplitInsNo. Any
 * other insurer keeps one free text in the first part. fromStored fills the boxes from InsNoTamin,
 * toStored gives the column values back, and checkBeforeSave reports the first rule the parts
 * break, with the box to focus.
 */
#include "reception/insurance_number.h"

#include "reception/reception_messages.h"

namespace InsuranceNumber {

bool IsTaminInsurer(const QString& insurerCode, const QStringList& taminCodes)
{
    // Trimming lets " 5 " match the code "5". An empty code is never social security, even if the
    // list holds an empty entry.
    const QString code = insurerCode.trimmed();
    return !code.isEmpty() && taminCodes.contains(code);
}

QString ComposeInsNo(const Parts& p)
{
    // Parts are not padded here; only empty ones are replaced. Example: meli "1234567890", item
    // "12", empty booklet, page "3" give "1234567890-12-00-3".
    const QString item = p.item.isEmpty() ? QStringLiteral("0000") : p.item;
    const QString book = p.book.isEmpty() ? QStringLiteral("00") : p.book;
    const QString page = p.page.isEmpty() ? QStringLiteral("00") : p.page;
    return p.meli + QLatin1Char('-') + item + QLatin1Char('-') + book + QLatin1Char('-') + page;
}

Parts SplitInsNo(const QString& stored)
{
    // Positions counted from 1: 1-10, 12-15, 17-18, 20-21; missing characters give empty parts.
    Parts p;
    // Example: "1234567890-0012-05-07" gives "1234567890", "0012", "05" and "07", skipping the
    // dashes at indexes 10, 15 and 18. A text of 10 characters or fewer leaves item, booklet and
    // page at their defaults.
    p.meli = stored.mid(0, 10);
    p.item = stored.mid(11, 4);
    p.book = stored.mid(16, 2);
    p.page = stored.mid(19, 2);
    if (p.item.isEmpty())
        p.item = QStringLiteral("0000");
    if (p.book.isEmpty())
        p.book = QStringLiteral("00");
    if (p.page.isEmpty())
        p.page = QStringLiteral("00");
    return p;
}

Parts fromStored(const QVariant& insNoTamin, bool tamin)
{
    // A null column gives an empty national code with the default item, booklet and page.
    if (insNoTamin.isNull())
        return SplitInsNo(QString());
    const QString text = insNoTamin.toString();
    // Another insurer's text is not cut, so all of it, dashes included, lands in the first part.
    if (!tamin) {
        Parts p = SplitInsNo(QString());
        p.meli = text;
        return p;
    }
    return SplitInsNo(text);
}

QString padPart(const QString& part, int width)
{
    return part.rightJustified(width, QLatin1Char('0'));
}

Stored toStored(const Parts& p, const QString& insurerCode, bool tamin)
{
    Stored s;
    if (!p.meli.isEmpty()) {
        if (tamin) {
            // Ins_No holds the four parts with no separators. Example: "1234567890", "0012", "05",
            // "07" give "123456789000120507".
            s.insNoTamin = ComposeInsNo(p);
            s.insNo = p.meli + p.item + p.book + p.page;
        } else {
            s.insNoTamin = p.meli;
            s.insNo = p.meli;
        }
    } else if (insurerCode.trimmed() == QLatin1String("0")) {
        s.insNoTamin = QStringLiteral("0");
        s.insNo = QStringLiteral("0");
    }
    return s;
}

Status checkBeforeSave(const Parts& p, bool tamin, bool onEdit)
{
    if (!tamin)
        return Status::success();
    // A page of "00" counts as missing, like an empty one.
    const bool complete = !p.meli.isEmpty() && !p.item.isEmpty() && !p.book.isEmpty() && !p.page.isEmpty()
                          && p.page != QLatin1String("00") && p.meli.size() == 10;
    if (!complete) {
        // The national code's length is tested first. If it is right and a real page is set, the
        // gap is in the item or booklet, so edtInsNo is focused; otherwise the page is missing.
        if (p.meli.size() != 10)
            return Status::failure(insurance_text::meliTenDigits,
                                   onEdit ? QStringLiteral("edtInsNo") : QStringLiteral("edtMeliCode"));
        if (!p.page.isEmpty() && p.page != QLatin1String("00"))
            return Status::failure(insurance_text::incomplete, QStringLiteral("edtInsNo"));
        return Status::failure(insurance_text::noPage,
                               QStringLiteral("edtPageNo"));
    }
    // Only lengths after trimming are tested here, not whether the characters are digits.
    if (p.item.trimmed().size() != 4)
        return Status::failure(insurance_text::itemFourDigits, QStringLiteral("edtInsNo"));
    if (p.book.trimmed().size() != 2)
        return Status::failure(insurance_text::bookTwoDigits,
                               QStringLiteral("edtBookNo"));
    if (p.page.trimmed().size() != 2)
        return Status::failure(insurance_text::pageTwoDigits,
                               QStringLiteral("edtPageNo"));
    return Status::success();
}

}  // namespace InsuranceNumber
