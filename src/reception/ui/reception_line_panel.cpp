/*
 * Runs the service line: typing a code looks it up through context_.lookups and fills the
 * read-only name beside it, and the form calls the exit steps and fieldKey. Films live in two
 * lists kept row for row. filmM_ shows the names and floats over the page on top of filmSlot_. The
 * hidden cFilmM_ holds the codes, and every add and remove touches both lists at the same row.
 * proposeDefaultFilms adds a service's default films once per service code, as recorded in
 * filmsProposedFor_, and fill and fillQuote read the values out.
 */
#include "reception/ui/reception_line_panel.h"

#include "reception/reception_messages.h"
#include "reception/ui/reception_panel_kit.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/pick_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace reception_boxes;
using reception::ServiceGroup;
using reception_lookup::ReceptionLookups;

namespace text = reception_text;

namespace {

// The used-films list at rest: two rows of its font, so a line's usual pair of films shows
// without opening it (the focused list opens to 200 pixels).
int collapsedFilmListHeight(const QListWidget* list)
{
    // Each row is the font height plus 2, there are two rows, and both frame edges are added, with
    // 33 as the floor. Example: font height 13 and frame 1 give 2*15+2 = 32, so the result is 33.
    return std::max(33, 2 * (list->fontMetrics().height() + 2) + 2 * list->frameWidth());
}

// The marker n_film holds right after a film was added with Enter.
const QString kFilmAddedMarker = QStringLiteral(" ");
// Film list items proposed from the service's default films carry this flag.
constexpr int kProposedRole = Qt::UserRole + 1;

}  // namespace

ReceptionLinePanel::ReceptionLinePanel(ReceptionPanelContext& context, QWidget* page)
    : QFrame(page), context_(context)
{
    setObjectName(QStringLiteral("Panel3"));
    setFrameShape(QFrame::StyledPanel);
    // build must come before wire, because the connections need the boxes to exist.
    build(page);
    wire();
}

void ReceptionLinePanel::build(QWidget* page)
{
    const quint32 locked = context_.session.LockedFieldColor;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    cGeraphy_ = codeBox(this, "c_geraphy", 12);
    nGeraphy_ = nameBox(this, "n_geraphy", locked);
    nGeraphy_->setMinimumWidth(260);
    etCode_ = textBox(this, "ETcode", 0);
    // Hidden; it holds the service's line group from the lookup, which serviceLeft checks against
    // the chosen group.
    etCode_->hide();
    tedadGraf_ = codeBox(this, "edtTedadGraf", 4);
    cFilm_ = codeBox(this, "c_film", 9);
    nFilm_ = nameBox(this, "n_film", locked);
    nFilm_->setMinimumWidth(150);
    cTakhfifD_ = codeBox(this, "c_takhfif_d", 9);
    nTakhfifD_ = nameBox(this, "n_takhfif_d", locked);
    mTakhfif_ = codeBox(this, "m_takhfif", 12);
    dTakhfif_ = codeBox(this, "d_takhfif", 3);

    // Parented to the page, not to the panel, so that when it opens to 200 pixels it can reach
    // past the panel's edges; placeFilmList keeps it over filmSlot_.
    filmM_ = new QListWidget(page);
    filmM_->setObjectName(QStringLiteral("film_m"));
    filmM_->setFrameShape(QFrame::Box);
    filmM_->installEventFilter(this);
    // The film codes, one per row of filmM_; fill reads them.
    cFilmM_ = new QListWidget(this);
    cFilmM_->setObjectName(QStringLiteral("c_film_m"));
    cFilmM_->hide();
    // An empty placeholder that holds the list's cell in the grid; its moves and resizes, seen
    // through the event filter, move filmM_.
    filmSlot_ = new QWidget(this);
    filmSlot_->setFixedHeight(collapsedFilmListHeight(filmM_));
    filmSlot_->setMinimumWidth(200);
    filmSlot_->installEventFilter(this);
    deleteFilm_ = new QToolButton(this);
    deleteFilm_->setObjectName(QStringLiteral("Image2"));
    deleteFilm_->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    deleteFilm_->setAutoRaise(true);
    // A click leaves the focus in the film list, so the list stays open and keeps the selection
    // that removeSelectedFilm needs.
    deleteFilm_->setFocusPolicy(Qt::NoFocus);
    connect(deleteFilm_, &QToolButton::clicked, this, &ReceptionLinePanel::removeSelectedFilm);

    // Read-only name boxes get stretch 1 and take the spare width, while code boxes keep their
    // fixed width.
    auto pair = [](std::initializer_list<QWidget*> boxes) {
        auto* h = new QHBoxLayout;
        h->setSpacing(3);
        for (QWidget* b : boxes)
            h->addWidget(b, qobject_cast<QLineEdit*>(b) && static_cast<QLineEdit*>(b)->isReadOnly() ? 1 : 0);
        return h;
    };
    auto label = [this](const QString& t, QWidget* buddy, const char* objectName = nullptr) {
        auto* l = new QLabel(t, this);
        l->setBuddy(buddy);
        if (objectName)
            l->setObjectName(QLatin1String(objectName));
        return l;
    };
    auto* filmCaption = label(QStringLiteral("فيلمهاي مصرف شده:"), cFilm_, "L_film");
    auto* filmHint = new QLabel(QStringLiteral("حذف"), this);
    filmHint->setObjectName(QStringLiteral("Label1"));

    grid->addWidget(label(QStringLiteral("گرافي:"), cGeraphy_), 0, 0);
    grid->addLayout(pair({cGeraphy_, nGeraphy_}), 0, 1);
    grid->addWidget(label(QStringLiteral("تعداد:"), tedadGraf_), 0, 2);
    grid->addWidget(tedadGraf_, 0, 3);
    grid->addWidget(filmCaption, 0, 4);
    grid->addLayout(pair({cFilm_, nFilm_}), 0, 5, 1, 2);

    grid->addWidget(label(QStringLiteral("تخفيف دهنده:"), cTakhfifD_), 1, 0);
    grid->addLayout(pair({cTakhfifD_, nTakhfifD_}), 1, 1);
    auto* discount = new QHBoxLayout;
    discount->addWidget(label(QStringLiteral("مبلغ تخفيف:"), mTakhfif_));
    discount->addWidget(mTakhfif_);
    discount->addSpacing(10);
    discount->addWidget(label(QStringLiteral("درصد تخفيف:"), dTakhfif_));
    discount->addWidget(dTakhfif_);
    grid->addLayout(discount, 1, 2, 1, 2);
    grid->addWidget(filmSlot_, 1, 5);
    auto* remove = new QVBoxLayout;
    remove->setSpacing(0);
    remove->addWidget(deleteFilm_);
    remove->addWidget(filmHint);
    grid->addLayout(remove, 1, 6);
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(5, 2);

    // showFilmControls toggles these; filmSlot_ is not among them, so its cell keeps its space.
    filmOnly_ = {filmCaption, cFilm_, nFilm_, filmM_, deleteFilm_, filmHint};
    // The amounts stay locked until discountGiverTyped finds a usable giver.
    lockDiscount(true);
}

void ReceptionLinePanel::wire()
{
    // textChanged also fires on setText and clear. This is why filmKey must set its marker after
    // clearing the code, and why pickFilm sets the name after setting the code.
    connect(cFilm_, &QLineEdit::textChanged, this, [this] {
        auto found = context_.lookups.film(cFilm_->text());
        if (found)
            nFilm_->setText(found->shownName());
        else
            showSystemError(found.message());
    });
    connect(cGeraphy_, &QLineEdit::textChanged, this, &ReceptionLinePanel::serviceTyped);
    connect(cTakhfifD_, &QLineEdit::textChanged, this, [this] { discountGiverTyped(false); });
    // A user edit emits both signals, so the lookup runs twice; only the textEdited run may move
    // the focus into the amount.
    connect(cTakhfifD_, &QLineEdit::textEdited, this, [this] { discountGiverTyped(true); });
}

QList<QWidget*> ReceptionLinePanel::fields() const
{
    // filmSlot_ and the hidden cFilmM_ are left out, since neither is typed into.
    return {cGeraphy_, nGeraphy_, etCode_, tedadGraf_, cFilm_, nFilm_, cTakhfifD_, nTakhfifD_, mTakhfif_, dTakhfif_,
            filmM_};
}

void ReceptionLinePanel::showError(const QString& message) { Terrore::showError(window(), message); }

void ReceptionLinePanel::showSystemError(const QString& reason) { ::showSystemError(window(), reason); }

// ---------------------------------------------------------------------------------------------
// Values.

QString ReceptionLinePanel::lineGroup() const { return etCode_->text(); }

void ReceptionLinePanel::fill(AdmissionForm& f) const
{
    f.serviceCode = cGeraphy_->text();
    f.count = tedadGraf_->text();
    f.discountGiver = cTakhfifD_->text();
    f.discountAmount = mTakhfif_->text();
    f.discountPercent = dTakhfif_->text();
    // The codes go in list order, each parsed with toLongLong.
    for (int i = 0; i < cFilmM_->count(); ++i)
        f.films << cFilmM_->item(i)->text().toLongLong();
}

bool ReceptionLinePanel::fillQuote(Pricing::QuoteRequest& request) const
{
    // Returns false when the code is not a number or the name is empty, that is when the lookup
    // rejected the service.
    const auto service = reception_lookup::codeNumber(cGeraphy_->text());
    if (!service || nGeraphy_->text().isEmpty())
        return false;
    request.service = *service;
    // A count that is empty or not a number counts as 1.
    request.count = reception_lookup::codeNumber(tedadGraf_->text()).value_or(1);
    request.discount.amount = reception_lookup::codeNumber(mTakhfif_->text());
    // The amount wins: with amount 5000 and percent 10, only the amount is sent.
    if (!request.discount.amount)
        request.discount.percent = reception_lookup::codeNumber(dTakhfif_->text());
    return true;
}

void ReceptionLinePanel::showLine(const ServiceLineView& v)
{
    cGeraphy_->setText(v.serviceCode);
    tedadGraf_->setText(v.count);
    // This comes after the service code, because setting cGeraphy_ runs serviceTyped, which writes
    // etCode_ from the lookup; the shown line's group must win.
    etCode_->setText(v.lineGroup);
    // The giver comes before the amounts, because its textChanged step clears them when the giver
    // is empty.
    cTakhfifD_->setText(v.discountGiver);
    mTakhfif_->setText(v.discountAmount);
    dTakhfif_->setText(v.discountPercent);
}

void ReceptionLinePanel::clearFilms(const QString& proposedFor)
{
    filmM_->clear();
    cFilmM_->clear();
    // A service code recorded here counts as already proposed, so its defaults are not added on
    // top of the films loaded for it. Films added through addFilms are not flagged as proposed and
    // survive later proposals.
    filmsProposedFor_ = proposedFor;
}

void ReceptionLinePanel::addFilms(const QList<std::pair<qint64, QString>>& films)
{
    for (const auto& [code, name] : films)
        addFilm(code, name, false);
}

void ReceptionLinePanel::setDiscount(const QString& amount, const QString& percent)
{
    mTakhfif_->setText(amount);
    dTakhfif_->setText(percent);
}

void ReceptionLinePanel::proposeFilmsBeforeSave()
{
    // This covers saving without leaving the service field; proposeDefaultFilms itself skips a
    // code it has already proposed.
    if (!cGeraphy_->text().isEmpty() && !nGeraphy_->text().isEmpty())
        proposeDefaultFilms();
}

void ReceptionLinePanel::clear()
{
    for (QLineEdit* e : {cGeraphy_, nGeraphy_, cFilm_, nFilm_, cTakhfifD_, nTakhfifD_, mTakhfif_, dTakhfif_})
        e->clear();
    // A cleared line starts with a count of 1.
    tedadGraf_->setText(QStringLiteral("1"));
    filmM_->clear();
    cFilmM_->clear();
    filmsProposedFor_.clear();
    lockDiscount(true);
}

void ReceptionLinePanel::clearDiscount()
{
    // Clearing the giver code, when it had text, also runs discountGiverTyped, which locks the
    // amounts.
    for (QLineEdit* e : {cTakhfifD_, nTakhfifD_, mTakhfif_, dTakhfif_})
        e->clear();
}

void ReceptionLinePanel::lockDiscount(bool locked)
{
    for (QLineEdit* e : {mTakhfif_, dTakhfif_}) {
        e->setReadOnly(locked);
        // NoFocus keeps Tab from stopping in a locked amount.
        e->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
        setBackground(e, rgb(locked ? context_.session.LockedFieldColor : context_.session.EditableFieldColor));
    }
}

void ReceptionLinePanel::showFilmControls(bool visible)
{
    for (QWidget* w : filmOnly_)
        w->setVisible(visible);
    // The list may have been moved while it was hidden, so it is put back over its slot.
    if (visible)
        placeFilmList();
}

// This tests isHidden, the explicit hide flag, so it reflects the last showFilmControls call even
// while the page itself is not on screen.
bool ReceptionLinePanel::filmControlsShown() const { return !cFilm_->isHidden(); }

// ---------------------------------------------------------------------------------------------
// Keys and events.

bool ReceptionLinePanel::fieldKey(QObject* watched, QKeyEvent* key)
{
    // Only keys that type a printable character count, so navigation keys pass through.
    const bool typesText = !key->text().isEmpty() && key->text().at(0).isPrint();
    // Without a chosen group the service lookup has no group to search, so typing and Enter are
    // refused.
    if (watched == cGeraphy_ && !context_.chosenGroup() && (typesText || form_keys::isEnter(key))) {
        showError(text::groupFirst);
        return true;
    }
    if (watched == cFilm_ && form_keys::isEnter(key))
        return filmKey();
    if (watched == filmM_ && key->key() == Qt::Key_Delete) {
        removeSelectedFilm();
        return true;
    }
    return false;
}

bool ReceptionLinePanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed; the list opens on focus in and shrinks on focus out.
    if (watched == filmM_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        filmListFocus(event->type() == QEvent::FocusIn);
    if (watched == filmSlot_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeFilmList();
    return QFrame::eventFilter(watched, event);
}

void ReceptionLinePanel::moveEvent(QMoveEvent* event)
{
    QFrame::moveEvent(event);
    // filmM_ lives in page coordinates, so any move of the panel must move it too.
    placeFilmList();
}

void ReceptionLinePanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    placeFilmList();
}

// ---------------------------------------------------------------------------------------------
// The service.

void ReceptionLinePanel::serviceTyped()
{
    // The lookup is made within the form's current group; if it fails, the name and line group are
    // left as they were.
    auto found = context_.lookups.service(context_.group(), cGeraphy_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    if (found->found && found->active) {
        nGeraphy_->setText(found->name);
        etCode_->setText(found->lineGroup);
    } else {
        nGeraphy_->clear();
        etCode_->clear();
    }
}

void ReceptionLinePanel::serviceLeft()
{
    if (cGeraphy_->text().isEmpty())
        return;
    const auto group = context_.chosenGroup();
    const QString lineGroup = etCode_->text().trimmed();
    // Any group needs a name from the lookup. Radiology also needs line group 1 and Sonography
    // line group 2, so a service of the other kind is refused.
    if (nGeraphy_->text().isEmpty() || (group == ServiceGroup::Radiology && lineGroup != QLatin1String("1")) ||
        (group == ServiceGroup::Sonography && lineGroup != QLatin1String("2"))) {
        showError(text::unknownService);
        cGeraphy_->clear();
        etCode_->clear();
        return;
    }
    proposeDefaultFilms();
}

// The default films of the accepted service replace those proposed for a service typed before;
// films added by hand stay.
void ReceptionLinePanel::proposeDefaultFilms()
{
    const QString code = cGeraphy_->text().trimmed();
    // Nothing happens when the film controls are hidden, when the code is empty, when its defaults
    // were already proposed, or when the service was not accepted.
    if (!filmControlsShown() || code.isEmpty() || code == filmsProposedFor_ || nGeraphy_->text().isEmpty())
        return;
    const auto service = reception_lookup::codeNumber(code);
    if (!service)
        return;
    auto films = context_.lookups.defaultFilms(*service);
    if (!films) {
        showSystemError(films.message());
        return;
    }
    // The loop runs backwards because takeItem shifts the later rows; removing the same row from
    // both lists keeps them paired.
    for (int i = filmM_->count() - 1; i >= 0; --i) {
        if (filmM_->item(i)->data(kProposedRole).toBool()) {
            delete filmM_->takeItem(i);
            delete cFilmM_->takeItem(i);
        }
    }
    for (const reception_lookup::Film& f : *films)
        addFilm(f.code, f.name, true);
    filmsProposedFor_ = code;
}

// ---------------------------------------------------------------------------------------------
// The films.

void ReceptionLinePanel::addFilm(qint64 code, const QString& name, bool proposed)
{
    // A size such as "18×24" reads as typed inside the right-to-left list.
    auto* item = new QListWidgetItem(isolateLeftToRight(name), filmM_);
    // Each film gets a check box, starting unchecked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kProposedRole, proposed);
    // The code is appended at the same row as its name.
    new QListWidgetItem(QString::number(code), cFilmM_);
}

bool ReceptionLinePanel::filmKey()
{
    if (cFilm_->text().isEmpty())
        return false;  // Enter moves on; leaving the field decides
    auto found = context_.lookups.film(cFilm_->text());
    if (!found) {
        showSystemError(found.message());
        return true;
    }
    // An unknown or inactive film is not consumed, so Enter moves on and filmLeft reports it.
    if (!found->found || !found->active)
        return false;  // leaving the field reports it
    const auto code = reception_lookup::codeNumber(cFilm_->text());
    if (!code)
        return false;
    addFilm(*code, found->name, false);
    // Clearing the code runs the textChanged lookup, which rewrites nFilm_, so the marker must be
    // set after this line.
    cFilm_->clear();
    nFilm_->setText(kFilmAddedMarker);
    return true;
}

void ReceptionLinePanel::filmLeft()
{
    if (cFilm_->text().isEmpty()) {
        // Right after a film was added the first Enter stays, so several films go in a row.
        if (nFilm_->text() == kFilmAddedMarker) {
            nFilm_->clear();
            cFilm_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    auto found = context_.lookups.film(cFilm_->text());
    if (!found) {
        showSystemError(found.message());
        return;
    }
    // A known, active code left in the box stays as typed; only Enter, through filmKey, adds it to
    // the list.
    if (found->found && found->active)
        return;
    showError(found->found ? text::filmNotAccepted : text::unknownFilm);
    nFilm_->clear();
    cFilm_->clear();
    cFilm_->setFocus(Qt::OtherFocusReason);
}

void ReceptionLinePanel::removeSelectedFilm()
{
    const int row = filmM_->currentRow();
    // A film is removed only when there is a current row that is also selected.
    if (row < 0 || !filmM_->currentItem() || !filmM_->currentItem()->isSelected())
        return;
    delete filmM_->takeItem(row);
    delete cFilmM_->takeItem(row);
}

void ReceptionLinePanel::filmListFocus(bool focused)
{
    // The list opens to 200 pixels while focused and returns to two rows when the focus leaves.
    filmM_->setFixedHeight(focused ? 200 : collapsedFilmListHeight(filmM_));
    if (focused)
        filmM_->raise();
}

void ReceptionLinePanel::placeFilmList()
{
    if (!filmSlot_ || !filmM_)
        return;
    // filmM_'s parent is the page, an ancestor of filmSlot_, so the mapped point is the slot's
    // corner in the page.
    const QPoint at = filmSlot_->mapTo(filmM_->parentWidget(), QPoint(0, 0));
    filmM_->move(at);
    filmM_->setFixedWidth(filmSlot_->width());
    // A focused, open list keeps its 200-pixel height.
    if (!filmM_->hasFocus())
        filmM_->setFixedHeight(collapsedFilmListHeight(filmM_));
    // Raising it keeps it above the page's other children.
    filmM_->raise();
}

// ---------------------------------------------------------------------------------------------
// The discount giver.

void ReceptionLinePanel::discountGiverTyped(bool typedByUser)
{
    // An empty giver clears and locks the discount.
    if (cTakhfifD_->text().isEmpty()) {
        nTakhfifD_->clear();
        mTakhfif_->clear();
        dTakhfif_->clear();
        lockDiscount(true);
        return;
    }
    auto found = context_.lookups.discountGiver(cTakhfifD_->text());
    // If the lookup fails, the amounts and their lock state stay as they were.
    if (!found) {
        showSystemError(found.message());
        return;
    }
    nTakhfifD_->setText(found->shownName());
    const bool usable = found->found && found->active;
    lockDiscount(!usable);
    // Only a user's typing moves the focus, so showing or clearing a line does not pull the focus
    // into the amount.
    if (usable && typedByUser)
        context_.moveFocus(mTakhfif_);
}

void ReceptionLinePanel::discountGiverLeft()
{
    // The giver is rejected only when a code is typed and the lookup left no name.
    if (cTakhfifD_->text().isEmpty() || !nTakhfifD_->text().isEmpty())
        return;
    showError(text::unknownCode);
    cTakhfifD_->clear();
    mTakhfif_->clear();
    dTakhfif_->clear();
    lockDiscount(true);
}

void ReceptionLinePanel::discountAmountLeft()
{
    // The amount and the percent exclude each other: leaving one with a value clears the other.
    if (!mTakhfif_->text().isEmpty())
        dTakhfif_->clear();
}

void ReceptionLinePanel::discountPercentLeft()
{
    if (!dTakhfif_->text().isEmpty())
        mTakhfif_->clear();
}

// ---------------------------------------------------------------------------------------------
// Pick lists.

void ReceptionLinePanel::pickService()
{
    const auto picked = Tsearch_c2::pick(context_.session.db(), ReceptionLookups::serviceList(context_.group()), window());
    if (picked)
        cGeraphy_->setText(picked->code.trimmed());
}

void ReceptionLinePanel::pickFilm()
{
    const auto picked = Tsearch_c2::pick(context_.session.db(), ReceptionLookups::filmList(), window());
    if (!picked)
        return;
    cFilm_->setText(picked->code.trimmed());
    // The picked name overwrites what the textChanged lookup just wrote.
    nFilm_->setText(picked->name);
}

void ReceptionLinePanel::pickDiscountGiver()
{
    const auto picked = Tsearch_c2::pick(context_.session.db(), ReceptionLookups::discountGiverList(), window());
    if (picked)
        cTakhfifD_->setText(picked->code.trimmed());
    // A giver picked opens the discount as one typed does.
    if (!mTakhfif_->isReadOnly())
        context_.moveFocus(mTakhfif_);
}
