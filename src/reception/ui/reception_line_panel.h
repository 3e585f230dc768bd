#pragma once

#include "reception/admission.h"
#include "reception/admission_store.h"
#include "reception/line_display.h"
#include "reception/pricing.h"

#include <QFrame>
#include <QList>
#include <utility>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QToolButton;
struct ReceptionPanelContext;

// The service line of the reception form (Panel3): the service and its count, the films used
// (a list that opens over the grid while it has the focus) and the discount with its giver. The
// discount amounts are locked until a known giver is typed.
class ReceptionLinePanel : public QFrame {
    Q_OBJECT
public:
    // The film list floats over `page`, the reception page the panel sits on.
    ReceptionLinePanel(ReceptionPanelContext& context, QWidget* page);

    // The fields the form watches for keys and for being left.
    QList<QWidget*> fields() const;

    // The group of the service typed (ETcode).
    QString lineGroup() const;
    void fill(AdmissionForm& form) const;
    // The service, count and discount of a price quote; false when no known service is typed.
    bool fillQuote(Pricing::QuoteRequest& request) const;
    // The line's part of a line shown (before the header's), and its films.
    void showLine(const ServiceLineView& line);
    void clearFilms(const QString& proposedFor);
    void addFilms(const QList<std::pair<qint64, QString>>& films);
    // The discount as the pricing left it.
    void setDiscount(const QString& amount, const QString& percent);
    // A service typed and saved at once has its default films too.
    void proposeFilmsBeforeSave();

    // ClearServiceLine; clearDiscount is the part a new admission clears.
    void clear();
    void clearDiscount();
    void showFilmControls(bool visible);
    bool filmControlsShown() const;
    // Puts the film list over its place in the panel.
    void placeFilmList();

    // Exit steps.
    void serviceLeft();
    void filmLeft();
    void discountGiverLeft();
    void discountAmountLeft();
    void discountPercentLeft();

    // Pick lists.
    void pickService();
    void pickFilm();
    void pickDiscountGiver();

    // A key in a watched field the line handles itself; true when taken.
    bool fieldKey(QObject* watched, QKeyEvent* key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(QWidget* page);
    void wire();
    void serviceTyped();
    void proposeDefaultFilms();
    void addFilm(qint64 code, const QString& name, bool proposed);
    bool filmKey();
    void removeSelectedFilm();
    void filmListFocus(bool focused);
    void discountGiverTyped(bool typedByUser);
    void lockDiscount(bool locked);
    void showError(const QString& message);
    void showSystemError(const QString& reason);

    ReceptionPanelContext& context_;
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
    QString filmsProposedFor_;
    QList<QWidget*> filmOnly_;  // shown for radiology and mammography only
};
