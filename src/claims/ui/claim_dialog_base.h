#pragma once

#include "claims/claim_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <optional>

class MaskEdit;
class QGridLayout;
class QLineEdit;
class QListWidget;
class Session;

// What every claim dialog shares: the chosen insurers (Enter adds the typed code to the list,
// Delete removes the selected one, PageDown or Insert picks one), the doctor looked up as it is
// left, and the period whose dates are checked as they are left. A dialog lays these rows out in
// its grid with the add... calls and keeps its own commands; each command checks the report right
// and the request through checked().
class ClaimDialogBase : public KeyboardDialog {
    Q_OBJECT
protected:
    // Whose doctors the doctor box looks up: the radiologists (g_aks) or the sonologists (g_aks2).
    enum class Doctors { Radiology, Sonography };
    ClaimDialogBase(Session& session, Doctors doctors, QWidget* parent);

    // The rows of the fields, from `row` of the grid; each returns the next free row.
    int addInsurerRows(QGridLayout* grid, int row);
    int addDoctorRow(QGridLayout* grid, int row);
    int addPeriodRow(QGridLayout* grid, int row);

    // The chosen insurers' codes and names, in the order chosen.
    QList<qint64> chosenInsurers() const;
    QStringList insurerNames() const;
    QString fromDate() const;
    QString toDate() const;
    // The doctor chosen: code and name both shown.
    std::optional<qint64> chosenDoctor() const;
    QString doctorName() const;

    // The user may report, and the request is whole: otherwise the refusal is shown (in a plain
    // message box or in the error strip) and false returned.
    bool checked(const claims::ClaimRequest& request, bool insurerRequired, bool plainMessage);
    bool mayReport();

    // Each show starts with empty insurer and doctor boxes (and those clearOnShow empties) and
    // today as the end of the period; the chosen insurers stay from the last use.
    virtual void clearOnShow() {}
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // A digits-only code box and a read-only name box beside it.
    static QLineEdit* codeBox(QWidget* parent, const char* name);
    static QLineEdit* nameBox(QWidget* parent, const char* name);
    // The code a box holds, if it holds one.
    static std::optional<qint64> number(const QLineEdit* box);

    Session& session_;

private:
    void insurerTyped();
    void addInsurer();
    void insurerLeft();
    void removeInsurer();
    void doctorLeft();
    bool dateLeft(MaskEdit* box);

    Doctors doctors_;
    QLineEdit* cBimeh_ = nullptr;
    QLineEdit* nBimeh_ = nullptr;
    QListWidget* insurers_ = nullptr;      // film_m: the names
    QListWidget* insurerCodes_ = nullptr;  // c_film_m: the codes, hidden
    QLineEdit* cDoctor_ = nullptr;
    QLineEdit* nDoctor_ = nullptr;
    MaskEdit* from_ = nullptr;
    MaskEdit* to_ = nullptr;
};
