#pragma once

#include "reception/admission.h"
#include "reception/admission_store.h"
#include "reception/reception_lookups.h"
#include "reception/service_group.h"
#include "reception/ticket.h"
#include "shell/ui/keyboard_dialog.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

class MaskEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class Session;
class Tfind_familyB;
class TfraInsNo;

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
    void CloseReception();

    // Loads the file in the file number field with its lines and totals (leaving the field).
    void LoadAdmission();
    // Shows one line of the grid in the fields, with its films and amounts.
    void ShowServiceLine(int index);
    // Reads the totals of the open prescription again.
    void RefreshTotals();

    // The patient search the form opens (created on first use).
    Tfind_familyB* familySearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeByKey(int key) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ArrowTargets {
        QString left, up, right, down;
    };

    void build();
    void buildHeader(QWidget* panel);
    void buildLine(QWidget* panel);
    void buildTotals(QWidget* panel);
    void buildExtraPanel(QWidget* page);
    void buildCommands();
    void wireFields();
    void setTabChain();

    QLineEdit* codeBox(const char* name, int maxLength);
    QLineEdit* nameBox(const char* name);
    QLineEdit* textBox(const char* name, int maxLength);
    MaskEdit* dateBox(const char* name);
    QWidget* field(const QString& name) const;
    using KeyboardDialog::moveFocusTo;
    void moveFocusTo(const QString& name) { moveFocusTo(field(name)); }

    // Exit and change handlers of the fields.
    void groupLeft();
    void fileLeft();
    void prescriptionLeft();
    void insurerTyped();
    void insurerLeft();
    void ApplyInsurerKind();
    void validityDateLeft();
    void prescriptionDateLeft();
    void printDateLeft();
    void answerDateLeft();
    bool checkDate(MaskEdit* box);
    void doctorLeft();
    void councilNumberTyped();
    void councilNumberLeft();
    void executorLeft();
    void reporterLeft();
    void mobileLeft();
    void wardLeft();
    void serviceTyped();
    void serviceLeft();
    bool filmKey(QKeyEvent* event);
    void filmLeft();
    void discountGiverTyped(bool typedByUser);
    void discountGiverLeft();
    void meliCodeLeft();
    void openDoctorsForm(bool takeLastCode);
    bool pickFor(QObject* watched);
    void removeSelectedFilm();
    void proposeDefaultFilms();
    void addFilm(qint64 code, const QString& name, bool proposed);
    void filmListFocus(bool focused);
    void placeFilmList();
    void placeMonths();

    // Group switching (leaving the group field).
    void applyGroup();
    void showFilmControls(bool visible);
    bool filmControlsShown() const;

    // Loading.
    bool loadFile();
    void reloadLines();
    void selectGridRow(int row);  // -1: none
    void filePicked(qint64 file);
    void showPrescription(qint64 number);

    void showTotals(const TotalsPanel& totals, bool bothRows);
    void clearTotals(const QString& value);
    void lockDiscount(bool locked);

    AdmissionForm typedForm() const;
    // What the ticket and the receipt take from the screen.
    TicketScreenValues screenValues() const;
    enum class Command { Save, Edit, Remove };
    void applyOutcome(const AdmissionOutcome& outcome, Command command);
    bool ensureReady(const Status& status);
    void showError(const QString& message);
    QString today();
    // The group in the group box; nothing when it is empty.
    std::optional<reception::ServiceGroup> chosenGroup() const;
    reception::ServiceGroup group() const;
    bool isTamin() const;

    Session& session_;
    AdmissionStore store_;
    reception_lookup::ReceptionLookups lookups_;

    QTabWidget* pages_ = nullptr;
    QWidget* reception_ = nullptr;
    QWidget* answers_ = nullptr;
    QHash<QString, QWidget*> fields_;

    // Header.
    QLineEdit* tarikhPaziresh_ = nullptr;
    QLineEdit* saatPaziresh_ = nullptr;
    QLineEdit* currentUser_ = nullptr;
    QLabel* lastNumber_ = nullptr;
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

    // Service line.
    QLineEdit* cGeraphy_ = nullptr;
    QLineEdit* nGeraphy_ = nullptr;
    QLineEdit* etCode_ = nullptr;
    QLineEdit* tedadGraf_ = nullptr;
    QLineEdit* cFilm_ = nullptr;
    QLineEdit* nFilm_ = nullptr;
    QWidget* filmSlot_ = nullptr;
    QListWidget* filmM_ = nullptr;
    QListWidget* cFilmM_ = nullptr;
    QToolButton* deleteFilm_ = nullptr;
    QLineEdit* cTakhfifD_ = nullptr;
    QLineEdit* nTakhfifD_ = nullptr;
    QLineEdit* mTakhfif_ = nullptr;
    QLineEdit* dTakhfif_ = nullptr;
    QString lineRvuCode_;
    QString filmsProposedFor_;

    // Extra information.
    QFrame* extra_ = nullptr;
    QCheckBox* mamoGh_ = nullptr;
    QLineEdit* mah_ = nullptr;
    QCheckBox* saratan_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* tel_ = nullptr;

    // Grid and totals.
    QTableView* grid_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    std::vector<ServiceLine> lines_;
    int currentLine_ = -1;
    QHash<QString, QLineEdit*> totals_;

    QHash<QString, QAction*> actions_;
    Tfind_familyB* familySearch_ = nullptr;
};
