#pragma once

#include "shell/ui/keyboard_dialog.h"
#include "tariffs/tariff_raises.h"

class QLineEdit;
class QPushButton;
class Session;

// The re-apply of a fixed tariff raise, behind the access code of its kind (TariffReapplyKind
// "Radio" or "Sono"). The raise is guarded by a marker of its own, so it can follow a raise from
// the menu once.
class TFrmBazyabeTarefe : public KeyboardDialog {
    Q_OBJECT
public:
    TFrmBazyabeTarefe(Session& session, tariffs::RaiseGroup kind, const QString& caption, QWidget* parent = nullptr);

    // Opens the form modally, or, when no access code has been set for the kind, says that the
    // administrator must set one and opens nothing.
    static void open(Session& session, tariffs::RaiseGroup kind, const QString& caption, QWidget* parent);

    void confirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Session& session_;
    tariffs::RaiseGroup kind_;
    QLineEdit* pass_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
