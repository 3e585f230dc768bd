#pragma once

#include "printing/template_document.h"
#include "printing/template_store.h"

#include <QDialog>
#include <QTimer>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

// Edits one print template: the source on one side, on the other the pages it prints, filled with
// made-up values and redrawn shortly after each change. "ذخيره" writes the working folder's
// print/ file, which from then on overrides the program's default. Esc and F10 close; with
// unsaved changes the editor asks first.
class TemplateEditor : public QDialog {
    Q_OBJECT
public:
    TemplateEditor(TemplateKind kind, const QString& workingFolder, QWidget* parent = nullptr);
    // On the program's working folder.
    explicit TemplateEditor(TemplateKind kind, QWidget* parent = nullptr);

    // Writes the source over the template file; a failure is shown and the text stays unsaved.
    bool save();
    bool isModified() const;
    // The pages the preview shows now.
    int previewPages() const { return previewPages_; }

    void reject() override;

private:
    void refreshPreview();

    TemplateKind kind_;
    TemplateStore store_;
    TemplateData sample_;
    QPlainTextEdit* source_;
    QScrollArea* preview_;
    QLabel* pages_;
    QLabel* problems_;
    QTimer refresh_;
    int previewPages_ = 0;
};
