#pragma once

#include "reception/insurance_number.h"

#include <QFrame>

class QLabel;
class QLineEdit;

// The insurance number entry: four edits read left to right as the number is written — the
// national code (or, for an insurer other than social security, the whole number), the 4-digit
// item, the 2-digit booklet and the 2-digit page.
//
// For a social-security insurer the entry moves on by itself: ten characters of the national
// code go on to the item, four digits of the item to the booklet, two of the booklet to the page;
// Enter moves the same way. Leaving the item, booklet or page pads it on the left with zeros.
// For other insurers the three parts are disabled and grey and keep their text.
class TfraInsNo : public QFrame {
    Q_OBJECT
public:
    explicit TfraInsNo(QWidget* parent = nullptr);

    // Social-security numbering on (the three parts enabled and white) or off (disabled, grey).
    void setSocial(bool social);
    bool social() const { return social_; }
    // The three parts enabled and white without changing the numbering, as clearing the screen
    // leaves them.
    void enableParts();

    InsuranceNumber::Parts parts() const;
    void setParts(const InsuranceNumber::Parts& parts);
    // Empties the edits and fills them from a stored number cut at its fixed positions.
    void SplitInsNo(const QString& stored);

    QLineEdit* meliCode() const { return meli_; }
    QLineEdit* item() const { return item_; }
    QLineEdit* booklet() const { return book_; }
    QLineEdit* page() const { return page_; }

signals:
    // The national code was left for another control.
    void meliCodeLeft();
    // Enter in the national code of another insurer's number: the entry is done.
    void meliCodeFinished();
    // Enter in the page: the entry is done.
    void pageFinished();
    // The page was left while social-security numbering is on (already padded).
    void pageLeft(const QString& page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintPart(QLineEdit* part, bool enabled);

    QLineEdit* meli_;
    QLineEdit* item_;
    QLineEdit* book_;
    QLineEdit* page_;
    QLabel* digitLabel_;
    bool social_ = false;
};
