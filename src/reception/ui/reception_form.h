#pragma once

#include "reception/admission.h"
#include "reception/admission_store.h"
#include "reception/reception_lookups.h"
#include "reception/service_group.h"
#include "reception/ticket.h"
#include "reception/ui/reception_commands.h"
#include "shell/ui/keyboard_dialog.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class HostedPage;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class ReceptionExtraPanel;
class ReceptionHeaderPanel;
class ReceptionLinePanel;
class ReceptionMomentRow;
class ReceptionTotalsPanel;
class Session;
class Tfind_familyB;
struct ReceptionPanelContext;

// The reception screen: the front desk opens or creates a patient file, records the
// prescription and adds one priced service line at a time, entirely from the keyboard.
//
// Enter moves on like Tab (a button takes it and is pressed); arrow keys jump between the header
// fields as they sit on the screen; each code is looked up as it is typed and checked when it is
// left, and PageDown or Insert in a code field opens its list. F1 saves the line, F2 saves
// changes to the patient and the selected line, Ctrl+F3 deletes the selected line, F4 starts a
// new patient, F5 takes payments, F6 prints the ticket and F8 the receipt, Ctrl+P and Ctrl+N move
// between prescriptions, F7 opens the extra information for the insurers' files, Ctrl+Q shows what the line would cost without saving it, F10 or Esc
// close. The grid lists the lines of the open file; clicking one shows it. The totals at the
// bottom are read again after every change.
//
// The form hosts its panels (the header, the service line, the totals, the extra information,
// the button panel) and the answers page; the field rules say what each field's keys and exit
// do. The form itself loads files and lines and carries out the commands.
class Tpaziresh_pasokh : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tpaziresh_pasokh(Session& session, QWidget* parent = nullptr);
    ~Tpaziresh_pasokh() override;

    // The clearing steps: the patient and prescription header, and the service line.
    void ClearAdmission();
    void ClearServiceLine();

    // The commands.
    void save();
    void edit();
    void remove();
    void newPatient();
    void previousPrescription();
    void nextPrescription();
    void toggleExtraInformation();
    void showQuote();
    void openPaymentsForm();
    void sendToWebService();
    void CloseReception();

    // Loads the file in the file number field with its lines and totals (leaving the field).
    void LoadAdmission();
    // Shows one line of the grid in the fields, with its films and amounts.
    void ShowServiceLine(int index);
    // Reads the totals of the open prescription again.
    void RefreshTotals();

    // The main form's clock: the admission time box follows it while the form is open (a save
    // still takes the time of its own moment).
    void showServerClock(const QString& time);

    // The patient search the form opens (created on first use).
    Tfind_familyB* familySearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeByKey(int key) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void pageShown();
    void showPage(QWidget* page);
    void buildCommands();
    void applyFieldRules();
    QWidget* field(const QString& name) const;
    using KeyboardDialog::moveFocusTo;
    void moveFocusTo(const QString& name) { moveFocusTo(field(name)); }

    // The steps of the form itself: leaving the group, the file and the prescription number.
    void groupLeft();
    void fileLeft();
    void prescriptionLeft();
    void meliCodeLeft();
    void searchFamily();

    // Group switching (leaving the group field).
    void applyGroup();
    void showFilmControls(bool visible);

    // Loading.
    bool loadFile();
    void reloadLines();
    void selectGridRow(int row);  // -1: none
    void filePicked(qint64 file);
    void showPrescription(qint64 number);

    AdmissionForm typedForm() const;
    // What the ticket and the receipt take from the screen.
    TicketScreenValues screenValues() const;
    enum class Command { Save, Edit, Remove };
    void applyOutcome(const AdmissionOutcome& outcome, Command command);
    QString today();
    // The group in the group box; any other group while it is empty.
    reception::ServiceGroup group() const;

    Session& session_;
    AdmissionStore store_;
    reception_lookup::ReceptionLookups lookups_;
    std::unique_ptr<ReceptionPanelContext> context_;
    ReceptionCommands commands_;

    QTabWidget* pages_ = nullptr;
    QWidget* reception_ = nullptr;
    HostedPage* answers_ = nullptr;
    QHash<QString, QWidget*> fields_;

    ReceptionMomentRow* moment_ = nullptr;
    ReceptionHeaderPanel* header_ = nullptr;
    ReceptionLinePanel* line_ = nullptr;
    ReceptionTotalsPanel* totals_ = nullptr;
    ReceptionExtraPanel* extra_ = nullptr;

    // The lines of the open file.
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    std::vector<ServiceLine> lines_;
    int currentLine_ = -1;

    Tfind_familyB* familySearch_ = nullptr;
};
