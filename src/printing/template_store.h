#pragma once

#include "printing/template_document.h"
#include "shell/status.h"

#include <QString>

// The four documents printed from templates. Each has a fixed file under the working folder's
// print/, and a default built into the program that serves whenever that file is missing,
// unreadable or broken, so a desk never prints nothing.
enum class TemplateKind {
    Ticket,           // admission ticket, print/fish.fr3
    Receipt,          // patient receipt, print/resid.fr3
    Answer,           // answer, print/pasokh.fr3
    PregnancyAnswer,  // pregnancy sonography answer, print/pasokh_h.fr3
};

class TemplateStore {
public:
    // workingFolder is where the program runs; its print/ holds the centre's own templates.
    explicit TemplateStore(QString workingFolder);
    // The program's working folder (the current directory).
    TemplateStore();

    static const QList<TemplateKind>& kinds();
    // "print/fish.fr3" and so on: the only names a template is ever read from or written to.
    static QString relativePath(TemplateKind kind);
    // The default built into the program.
    static QString shippedSource(TemplateKind kind);

    QString overridePath(TemplateKind kind) const;
    bool hasOverride(TemplateKind kind) const;

    // The text to edit: the centre's file when it can be read, otherwise the default.
    QString source(TemplateKind kind) const;

    // The template to print with: the centre's file when it reads and parses, otherwise the
    // default. When the file was passed over, fallbackReason says why.
    TemplateDocument load(TemplateKind kind, QString* fallbackReason = nullptr) const;

    // Writes the centre's file in one step (print/ is created when missing); a failed write leaves
    // the previous file whole.
    Status save(TemplateKind kind, const QString& source) const;

private:
    QString folder_;
};
