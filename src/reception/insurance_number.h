#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The insurance number of a patient. Social-security insurers (the codes in Session::TaminCodes)
// number a patient with four parts: the 10-digit national code, a 4-digit item, a 2-digit booklet
// and a 2-digit page; every other insurer uses one free field (the first part).
namespace InsuranceNumber {

struct Parts {
    QString meli;  // edtMeliCode
    QString item;  // edtInsNo
    QString book;  // edtBookNo
    QString page;  // edtPageNo
};

bool IsTaminInsurer(const QString& insurerCode, const QStringList& taminCodes);

// national-item-booklet-page; an empty item becomes "0000", an empty booklet or page "00".
QString ComposeInsNo(const Parts& parts);
// Cuts a stored number at its fixed positions; empty parts become "0000", "00", "00".
Parts SplitInsNo(const QString& stored);
// The parts shown for a stored InsNoTamin: a null value empties the frame, another insurer gets
// the whole text in the first part, a social-security insurer gets it split.
Parts fromStored(const QVariant& insNoTamin, bool tamin);
// Left-pads a part with zeros to its width (item 4, booklet and page 2), as leaving the field does.
QString padPart(const QString& part, int width);

// What is written to InsNoTamin and Ins_No; nullopt means the column is not written.
struct Stored {
    std::optional<QString> insNoTamin;
    std::optional<QString> insNo;
};
Stored toStored(const Parts& parts, const QString& insurerCode, bool tamin);

// The social-security checks made before a save or an edit, in their order; the failure names the
// part to focus. Passes at once for other insurers.
Status checkBeforeSave(const Parts& parts, bool tamin, bool onEdit);

}  // namespace InsuranceNumber
