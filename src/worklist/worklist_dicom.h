#pragma once

#include "shell/status.h"
#include "worklist/worklist_item.h"

#include <memory>

class DcmDataset;

// The worklist's side of the DICOM Modality Worklist information model: reading a device's
// C-FIND identifier into the keys the store matches, and answering it with one item.
namespace worklist_dicom {

// The matching keys of a C-FIND identifier: scheduled date or date range, modality and station
// AE title of the scheduled procedure step, patient name (its first component group), patient
// ID and accession number. A date that is not YYYYMMDD (or a range of them) is refused.
Result<WorklistFilter> filterOf(DcmDataset& request);

// The answer for one item: every key the request asked for, with its value where the worklist
// has one and empty where it has none; the scheduled procedure step as a one-item sequence.
// Persian text in UTF-8 under the character set ISO_IR 192, or in Latin letters with no
// character set when latin is set.
std::unique_ptr<DcmDataset> answerFor(DcmDataset& request, const WorklistItem& item, bool latin);

// The patient name as the answer gives it: family^name, in Latin letters when latin is set.
QString patientName(const WorklistItem& item, bool latin);

// A study UID for the item's order that stays the same every time it is asked for: the
// UUID-derived form 2.25.<decimal>, from the accession number.
QString studyInstanceUid(const QString& accessionNumber);

}  // namespace worklist_dicom
