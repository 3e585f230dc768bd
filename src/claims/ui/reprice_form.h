#pragma once

#include "claims/repricing.h"
#include "shell/ui/keyboard_dialog.h"

class MaskEdit;
class QLineEdit;
class QRadioButton;
class Session;

// Tradio_eslahe_bimeh: prices one insurer's stored lines of an admission period again with the
// tariff book in force and the insurer's cover. The clerk types the insurer (PageDown or Insert
// lists the active ones), the two dates and chooses the lines (radiology, sonography or
// echocardiography); Enter in the last date, or "ويرايش", counts the lines and asks, naming the
// insurer, the period and the count, before anything is rewritten. F10 or Esc close.
class Tradio_eslahe_bimeh : public KeyboardDialog {
    Q_OBJECT
public:
    explicit Tradio_eslahe_bimeh(Session& session, QWidget* parent = nullptr);

    // What the form asks for.
    claims::RepriceRequest request() const;

    // The command: checks, counts, asks and rewrites.
    void reprice();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void insurerTyped();
    void insurerLeft();

    Session& session_;
    QLineEdit* cBimeh_ = nullptr;
    QLineEdit* nBimeh_ = nullptr;
    MaskEdit* from_ = nullptr;
    MaskEdit* to_ = nullptr;
    QRadioButton* radiology_ = nullptr;
    QRadioButton* sonography_ = nullptr;
    QRadioButton* echo_ = nullptr;
};
