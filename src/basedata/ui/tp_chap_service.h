#pragma once

#include "basedata/service_list_report.h"

#include <QDialog>

class QRadioButton;
class Session;

// Prints the active services of one modality: three choices, Enter previews the list (from
// which it is printed or saved as PDF), Esc closes.
class Tp_chap_service : public QDialog {
    Q_OBJECT
public:
    explicit Tp_chap_service(Session& session, QWidget* parent = nullptr);

    ServiceListReport::Modality chosen() const;
    // Lays out the chosen list and opens it in the modal preview.
    void printList();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Session& session_;
    QRadioButton* radiology_;
    QRadioButton* sonography_;
    QRadioButton* mammography_;
};
