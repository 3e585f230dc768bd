#pragma once

#include "reception/admission.h"
#include "reception/admission_store.h"
#include "reception/line_display.h"

#include <QFrame>

class QCheckBox;
class QLineEdit;

// The extra information the insurers' files ask for mammography (Pezafeh): an earlier mammogram
// and how many months ago, cancer in the family, address and telephone. It floats over the grid
// while open; its confirm button closes it (confirmed).
class ReceptionExtraPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReceptionExtraPanel(QWidget* page);

    QList<QWidget*> fields() const;
    void fill(AdmissionForm& form) const;
    void showLine(const ServiceLineView& line);
    void clear();
    // Opens centred over `over` (a widget of the same page), at its top.
    void openOver(QWidget* over);

signals:
    void confirmed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeMonths();

    QCheckBox* mamoGh_;
    QLineEdit* mah_;
    QCheckBox* saratan_;
    QLineEdit* address_;
    QLineEdit* tel_;
};
