#pragma once

#include "printing/template_store.h"
#include "shell/status.h"

#include <QDialog>

class Database;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
struct CentreSettings;
struct WorklistSettings;

// The settings form: paper size and heading of answers, print previews, the printed titles, the
// technical manager, the prescription web service and the modality worklist served to the
// imaging devices, all in the single settings row; and the editor of the four print layouts.
// Opened modally; a database without the settings row is reported when the form shows, and the
// form then closes itself.
class Tr_s_properties : public QDialog {
    Q_OBJECT
public:
    explicit Tr_s_properties(Database& db, QWidget* parent = nullptr);

    // Writes the controls to the settings row. Shows nothing on success; the form stays open.
    void save();
    // Opens the template editor on one of the four print layouts of the working folder.
    void editLayout(TemplateKind kind);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct RadioPair {
        QRadioButton* first;   // A4, or "shown"
        QRadioButton* second;  // A5, or "not shown"
    };

    QWidget* makePair(const QString& caption, const char* column, const QString& firstText,
                      const QString& secondText, RadioPair* pair);
    void showValues(const CentreSettings& settings);
    CentreSettings values() const;
    QWidget* makeWorklistBox();
    void showWorklist(const WorklistSettings& settings);
    WorklistSettings worklistValues() const;

    Database& db_;
    Status loadFailure_;
    bool loadFailed_ = false;
    RadioPair a4Radio_{}, a4Sono_{}, hederRadio_{}, hederSono_{}, fishPreview_{}, pasokhPreview_{};
    QPlainTextEdit* sarbargPasokh_;
    QPlainTextEdit* sarbarg_;
    QLineEdit* techName_;
    QLineEdit* techOrder_;
    QLineEdit* webOpr_;
    QLineEdit* webPass_;
    // The worklist: its AE title, port and address; per group (radiology, mammography,
    // sonography) the modality and the device's AE title.
    QLineEdit* wlAeTitle_ = nullptr;
    QLineEdit* wlPort_ = nullptr;
    QLineEdit* wlBind_ = nullptr;
    QLineEdit* wlModality_[3] = {};
    QLineEdit* wlStation_[3] = {};
};
