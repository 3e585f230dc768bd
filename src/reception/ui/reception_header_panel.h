#pragma once

#include "reception/admission.h"
#include "reception/admission_store.h"
#include "reception/line_display.h"
#include "reception/service_group.h"
#include "reception/ticket.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QList>
#include <optional>

struct LookupRequest;
class MaskEdit;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QToolButton;
class TfraInsNo;
struct ReceptionPanelContext;

// The row above the header: when the admission is taken, who takes it and the last prescription
// number given. A row of the page's layout; its boxes are made children of `page`.
class ReceptionMomentRow : public QHBoxLayout {
    Q_OBJECT
public:
    ReceptionMomentRow(ReceptionPanelContext& context, QWidget* page);

    QList<QWidget*> fields() const;
    QString admissionDate() const;
    void setAdmissionDate(const QString& date);
    void setClock(const QString& clock);
    void setUser(const QString& name);
    void setLastNumber(qint64 number);

private:
    QLineEdit* tarikhPaziresh_;
    QLineEdit* saatPaziresh_;
    QLineEdit* currentUser_;
    QLabel* lastNumber_;
};

// The patient and prescription fields of the reception form (Panel1): group, file and
// prescription numbers, insurer and insurance number, patient, doctor, executor, reporting doctor,
// mobile, hand number and ward. It looks up each code as it is typed and checks it when the form
// says the field was left (the exit steps below); what it holds goes into an admission through
// fill().
class ReceptionHeaderPanel : public QFrame {
    Q_OBJECT
public:
    ReceptionHeaderPanel(ReceptionPanelContext& context, QWidget* parent);

    // The fields the form watches for keys and for being left.
    QList<QWidget*> fields() const;

    // The group in the group box; nothing when it is empty.
    std::optional<reception::ServiceGroup> chosenGroup() const;
    void setGroup(reception::ServiceGroup group);
    // The group code as typed.
    QString groupCode() const;
    QString fileNumber() const;
    void setFileNumber(const QString& number);
    QString prescription() const;
    void setPrescription(const QString& number);
    QString insurerCode() const;
    QString meliCode() const;
    int patientKind() const;
    bool isTamin() const;

    // The header's part of an admission, of the ticket, of the lists shown.
    void fill(AdmissionForm& form) const;
    void fill(TicketScreenValues& values) const;
    void showFile(const PatientFileView& file);
    // The header's part of a line shown; the line's own fields are shown first (the executor's
    // and reporter's names are looked up for the line's group).
    void showLine(const ServiceLineView& line);

    // Clearing: for a new admission (the dates become `today`), for a new showing of the form,
    // and for another group.
    void clear(const QString& today);
    void clearForShowing();
    void clearGroupFields();
    void showFilmControls(bool visible);

    // Exit steps.
    bool checkGroup();  // false: the code was unknown and is cleared
    void insurerLeft();
    void validityDateLeft();
    void prescriptionDateLeft();
    void printDateLeft();
    void answerDateLeft();
    void doctorLeft();
    void councilNumberLeft();
    void executorLeft();
    void reporterLeft();
    void mobileLeft();
    void handNoLeft();
    void wardLeft();

    // Pick lists.
    void pickGroup();
    void pickInsurer();
    void pickExecutor();
    void pickReporter();
    void pickWard();
    void pickDoctor();

    // A key in a watched field the header handles itself ("+" in the doctor's code opens the
    // doctors form); true when taken.
    bool fieldKey(QObject* watched, QKeyEvent* key);

signals:
    void fileNumberEdited();
    void familySearchRequested();
    void meliCodeLeft();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void wire();
    void insurerTyped();
    void applyInsurerKind();
    bool checkDate(MaskEdit* box);
    void councilNumberTyped();
    void openDoctorsForm(bool takeLastCode);
    void pickInto(QLineEdit* code, QLineEdit* name, const LookupRequest& request);
    void showError(const QString& message);
    void showSystemError(const QString& reason);

    ReceptionPanelContext& context_;
    QLineEdit* cTservice_ = nullptr;
    QLineEdit* nTservice_ = nullptr;
    QLineEdit* shParvandeh_ = nullptr;
    QToolButton* findR_ = nullptr;
    QComboBox* bimarKind_ = nullptr;
    QLineEdit* radif_ = nullptr;
    QLineEdit* numNoskhe_ = nullptr;
    QLineEdit* cBimeh_ = nullptr;
    QLineEdit* nBimeh_ = nullptr;
    TfraInsNo* insNo_ = nullptr;
    QLineEdit* shDaftar_ = nullptr;
    MaskEdit* etebarDate_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* family_ = nullptr;
    QComboBox* noeBimary_ = nullptr;
    MaskEdit* tarikhNoskheh_ = nullptr;
    MaskEdit* tarikhPrint_ = nullptr;
    QLineEdit* sen_ = nullptr;
    QComboBox* sex_ = nullptr;
    QComboBox* noeNoskhe_ = nullptr;
    QLineEdit* cPezeshk_ = nullptr;
    QLineEdit* nPezeshk_ = nullptr;
    QLabel* plusLabel_ = nullptr;
    QLineEdit* codeTakhasos_ = nullptr;
    QComboBox* doctorGroup_ = nullptr;
    QLineEdit* nezamP_ = nullptr;
    QLineEdit* cGAks_ = nullptr;
    QLineEdit* nGAks_ = nullptr;
    QLineEdit* cPP_ = nullptr;
    QLineEdit* nPP_ = nullptr;
    QLineEdit* tExpose_ = nullptr;
    MaskEdit* tarikhPasokh_ = nullptr;
    QLineEdit* tozihat_ = nullptr;
    QLineEdit* handNo_ = nullptr;
    QLineEdit* cPlace_ = nullptr;
    QLineEdit* nPlace_ = nullptr;
    QList<QWidget*> filmOnly_;  // shown for radiology and mammography only
    QList<QWidget*> fields_;
};
