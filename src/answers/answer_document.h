#pragma once

#include "shell/status.h"

#include <QString>

// The word-processor document a doctor may keep beside a prescription's stored answer:
// "<group>_<file>_<prescription>.doc" in a folder set per desk. The name is built only from the
// checked numbers, so nothing typed can lead it outside that folder.
namespace answer_document {

// The desk's folder (the setting answers/documentFolder of the desk's own settings file; a
// "RADIO/word_doc" folder under the user's documents when unset).
QString deskFolder();
void setDeskFolder(const QString& folder);

// The document's path; refused unless the group, file and prescription are plain numbers.
Result<QString> path(const QString& folder, const QString& group, const QString& file, const QString& prescription);
// The same, with the folder created and an empty right-to-left document written when missing
// (an existing document is never touched).
Result<QString> prepare(const QString& folder, const QString& group, const QString& file, const QString& prescription);

}  // namespace answer_document
