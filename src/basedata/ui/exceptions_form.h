#pragma once

#include "basedata/exception_store.h"
#include "shell/ui/keyboard_dialog.h"

#include <array>
#include <vector>

class QLineEdit;
class QStandardItemModel;
class QTableView;
class Session;

// The exceptions form: for the service and the insurer under the two grids' cursors, the
// amounts that differ from the service's tariff. The five boxes always show the pair's row;
// F4 writes them (empty boxes as 0), inserting the pair's row or updating it.
//
// Typing in a grid narrows it: digits by code, letters by name, both from the start; Backspace
// takes the last character back. Enter moves from the services to the insurers, from the
// insurers to the first box, and on through the boxes to "ذخيره".
class TFmRaftar : public KeyboardDialog {
    Q_OBJECT
public:
    explicit TFmRaftar(Session& session, QWidget* parent = nullptr);

    void save();  // F4

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What has been typed in one grid.
    struct Typed {
        QString code;
        QString name;
        ListNarrowing::By last = ListNarrowing::By::Nothing;
        ListNarrowing narrowing() const;
    };

    bool gridKey(QTableView* grid, QKeyEvent* event);
    void reloadServices(const std::optional<ListNarrowing>& narrowing);
    void reloadInsurers(const std::optional<ListNarrowing>& narrowing);
    void showException();
    std::optional<qint64> currentService() const;
    std::optional<qint64> currentInsurer() const;

    Session& session_;
    ExceptionStore store_;
    std::vector<ExceptionService> services_;
    std::vector<ExceptionInsurer> insurers_;
    Typed typedServices_;
    Typed typedInsurers_;
    QTableView* servicesGrid_;
    QTableView* insurersGrid_;
    QStandardItemModel* servicesModel_;
    QStandardItemModel* insurersModel_;
    std::array<QLineEdit*, 5> boxes_{};
};
