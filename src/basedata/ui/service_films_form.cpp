/*
 * Two dialogs keep the list of films that each imaging service needs. TR_service_film shows a
 * services grid and a films grid. The services grid is narrowed either by the radiology and
 * mammography check boxes or by digits or letters typed while it has the focus. The films grid
 * reloads whenever the current service changes. Its New, Change and Remove commands check the
 * selection and the change right, then prepare and run the one Tr_s_f_new dialog. That dialog
 * validates the typed film code against the store and runs the add, change or removal through
 * RecordCommands. Its reload hook emits filmsChanged, which makes the owner reload the films grid.
 */
#include "basedata/ui/service_films_form.h"

#include "basedata/code_table.h"
#include "shell/lookup_query.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace text = service_film_text;

// ---- Tr_s_f_new ----

Tr_s_f_new::Tr_s_f_new(Session& session, QWidget* parent)
    : KeyboardDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      session_(session),
      store_(session.db()),
      commands_(this, RefusalShown::InPlainMessage, RecordCommands::ConfirmationShown::InStrip,
                {.allowed =
                     [this] {
                         // The allowed hook that mayRun consults: without the right it shows a
                         // plain message and the command stops.
                         if (ServiceFilms::mayChange(session_.CurrentRights))
                             return true;
                         showPlainMessage(this, code_table_text::noRight);
                         return false;
                     },
                 .reload = [this] { emit filmsChanged(); },
                 .clear = [this](auto) {
                     // The clear hook empties the code and the name and refocuses the code box,
                     // ready for the next film.
                     film_->clear();
                     filmName_->clear();
                     film_->setFocus(Qt::OtherFocusReason);
                 }})
{
    setObjectName(QStringLiteral("Tr_s_f_new"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    film_ = new QLineEdit(this);
    film_->setObjectName(QStringLiteral("c_film"));
    // Only digits, at most 9 of them, can be typed as a film code.
    film_->setValidator(new DigitsOnly(film_));
    film_->setMaxLength(9);
    film_->setMaximumWidth(90);
    // Every keystroke looks the code up, so the name follows the typing.
    connect(film_, &QLineEdit::textChanged, this, &Tr_s_f_new::filmTyped);
    // Leaving the box runs the full check in filmLeft; the pick key runs pickFilm.
    onLeave(film_, [this] { filmLeft(); });
    onPick(film_, [this] { pickFilm(); });
    filmName_ = new QLineEdit(this);
    filmName_->setObjectName(QStringLiteral("n_film"));
    filmName_->setReadOnly(true);
    // Display only; NoFocus keeps Tab and Enter from stopping on it.
    filmName_->setFocusPolicy(Qt::NoFocus);
    service_ = new QLineEdit(this);
    service_->setObjectName(QStringLiteral("service"));
    // The hidden box holds the service code from prepare until act reads it back.
    service_->hide();

    sabt_ = new QPushButton(this);
    sabt_->setObjectName(QStringLiteral("sabt"));
    sabt_->setDefault(true);
    connect(sabt_, &QPushButton::clicked, this, &Tr_s_f_new::act);
    auto* leave = new QPushButton(QStringLiteral("Esc خروج"), this);
    leave->setObjectName(QStringLiteral("exitButton"));
    leave->setAutoDefault(false);
    connect(leave, &QPushButton::clicked, this, &QDialog::reject);

    auto* filmRow = new QHBoxLayout;
    filmRow->addWidget(new QLabel(QStringLiteral("فيلم :"), this));
    filmRow->addWidget(film_);
    filmRow->addWidget(filmName_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sabt_);
    buttons->addWidget(leave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filmRow);
    layout->addLayout(buttons);
    setStyleSheet(QStringLiteral("Tr_s_f_new { border: 2px solid #5a7fa8; }"));
    // Enter presses the action button (the default button) wherever the focus is.
    setEnterMovesOn(false);
    resize(420, 100);
}

void Tr_s_f_new::prepare(Action action, qint64 service, std::optional<ServiceFilm> selected)
{
    action_ = action;
    selected_ = std::move(selected);
    // Stored as text and turned back into a number with toLongLong in act.
    service_->setText(QString::number(service));
    sabt_->setText(action == Action::Add      ? QStringLiteral("ثبت فيلم")
                   : action == Action::Change ? QStringLiteral("ويرايش فيلم")
                                              : QStringLiteral("حذف فيلم"));
    // The name is cleared first. Setting the code afterwards fires textChanged, so filmTyped
    // refills the name when the selected film is still active.
    filmName_->clear();
    film_->setText(selected_ ? QString::number(selected_->film) : QString());
}

void Tr_s_f_new::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Centred on the screen, as a borderless dialog has no frame to be placed by.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    film_->setFocus(Qt::OtherFocusReason);
}

void Tr_s_f_new::filmTyped()
{
    auto name = store_.activeFilmName(film_->text());
    // A failed lookup is shown as a system error and the name is left as it was.
    if (!name) {
        showSystemError(this, name.message());
        return;
    }
    // An unknown or inactive code leaves the name as it was until the box is left.
    if (*name)
        filmName_->setText(**name);
}

void Tr_s_f_new::filmLeft()
{
    // An empty code clears the name without an error, so the user can leave the box; act then
    // refuses the empty entry.
    if (film_->text().isEmpty()) {
        filmName_->clear();
        return;
    }
    // On a refusal the name is cleared, so act's completeness check also fails, and the focus
    // returns to the code.
    auto name = store_.usableFilm(film_->text());
    if (!name) {
        filmName_->clear();
        showFailure(this, name.status(), RefusalShown::InPlainMessage);
        film_->setFocus(Qt::OtherFocusReason);
        return;
    }
    filmName_->setText(*name);
}

void Tr_s_f_new::pickFilm()
{
    LookupRequest films;
    films.table = QStringLiteral("film");
    // Only films whose activ column is 1 are offered. Setting the picked code fires filmTyped,
    // which fills in the name.
    films.baseFilter = {{QStringLiteral("activ"), {1}}};
    if (const auto picked = Tsearch_c2::pick(session_.db(), films, this))
        film_->setText(picked->code);
}

void Tr_s_f_new::act()
{
    // An empty name means the code was never accepted. For example, an unknown code typed and
    // never left still blocks the action.
    if (film_->text().isEmpty() || filmName_->text().isEmpty()) {
        Terrore::showError(this, text::incomplete);
        film_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The one button does whichever command the dialog was opened for.
    using Command = RecordCommands::Command;
    // Add maps to Save, Change to Edit and Remove to Delete, so that RecordCommands checks and
    // reports the right command.
    const Command command = action_ == Action::Add      ? Command::Save
                            : action_ == Action::Change ? Command::Edit
                                                        : Command::Delete;
    if (!commands_.mayRun(command))
        return;
    // The service code was set by prepare from the current row of the owner's services grid.
    const qint64 service = service_->text().toLongLong();
    Status done;
    QString confirmation;
    switch (action_) {
    case Action::Add:
        done = store_.add(service, film_->text());
        confirmation = text::added;
        break;
    case Action::Change:
        // A change or a removal needs the film selected in the owner's grid; without one it fails
        // with noFilmChosen before the store is called.
        done = selected_ ? store_.change(selected_->row, service, film_->text()) : Status::failure(text::noFilmChosen);
        confirmation = text::changed;
        break;
    case Action::Remove:
        done = selected_ ? store_.remove(selected_->row) : Status::failure(text::noFilmChosen);
        confirmation = text::removed;
        break;
    }
    // On failure finish reports the status and returns false, and the dialog stays open for
    // another try.
    if (!commands_.finish(command, done, confirmation))
        return;
    // Several films are often added in a row; a change or a removal is one at a time.
    if (action_ != Action::Add)
        accept();
}

// ---- TR_service_film ----

TR_service_film::TR_service_film(Session& session, QWidget* parent)
    : KeyboardDialog(parent), session_(session), store_(session.db())
{
    setObjectName(QStringLiteral("TR_service_film"));
    setWindowTitle(QStringLiteral("ثبت فيلمهاي مورد نياز براي هر گرافي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    radiology_ = new QCheckBox(QStringLiteral("راديولوژي"), this);
    radiology_->setObjectName(QStringLiteral("radiology"));
    mammography_ = new QCheckBox(QStringLiteral("ماموگرافي"), this);
    mammography_->setObjectName(QStringLiteral("mammography"));
    // Ticking or unticking a box drops any typed narrowing and goes back to narrowing by group.
    for (QCheckBox* box : {radiology_, mammography_})
        connect(box, &QCheckBox::toggled, this, [this] {
            typed_ = Typed::None;
            reloadServices();
        });
    typedCode_ = new QLineEdit(this);
    typedCode_->setObjectName(QStringLiteral("typedCode"));
    // These hidden boxes collect what is typed on the services grid; typed_ says which of the two
    // is in force.
    typedCode_->hide();
    typedName_ = new QLineEdit(this);
    typedName_->setObjectName(QStringLiteral("typedName"));
    typedName_->hide();

    servicesModel_ = new QStandardItemModel(this);
    servicesModel_->setHorizontalHeaderLabels(
        {QStringLiteral("کد گرافي"), QStringLiteral("نام گرافي"), QStringLiteral("تعرفه")});
    servicesGrid_ = new QTableView(this);
    servicesGrid_->setObjectName(QStringLiteral("servicesGrid"));
    servicesGrid_->setModel(servicesModel_);
    filmsModel_ = new QStandardItemModel(this);
    filmsModel_->setHorizontalHeaderLabels({QStringLiteral("فيلمهاي مصرفي")});
    filmsGrid_ = new QTableView(this);
    filmsGrid_->setObjectName(QStringLiteral("filmsGrid"));
    filmsGrid_->setModel(filmsModel_);
    // Both grids are read-only with whole-row single selection. Tab navigation inside the grids is
    // off, so Tab moves between widgets.
    for (QTableView* grid : {servicesGrid_, filmsGrid_}) {
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->hide();
        grid->horizontalHeader()->setStretchLastSection(true);
        grid->setTabKeyNavigation(false);
    }
    // Keystrokes on the services grid pass through servicesKey before the grid sees them.
    servicesGrid_->installEventFilter(this);
    // Moving to another service row reloads that service's films.
    connect(servicesGrid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { reloadFilms(); });

    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons);
    const struct {
        const char* name;
        QString text;
        int key;
        void (TR_service_film::*slot)();
    } commands[] = {{"new", QStringLiteral("F1 جديد"), Qt::Key_F1, &TR_service_film::newFilm},
                    {"change", QStringLiteral("F3 اصلاح"), Qt::Key_F3, &TR_service_film::changeFilm},
                    {"remove", QStringLiteral("F4 حذف"), Qt::Key_F4, &TR_service_film::removeFilm},
                    {"close", QStringLiteral("F10 خروج"), Qt::Key_F10, &QDialog::reject}};
    // Each entry becomes a button and a key. buttonTakesFocus false leaves the focus on the grid
    // after a click.
    for (const auto& c : commands)
        bar.add({.name = c.name, .text = c.text, .key = c.key, .buttonTakesFocus = false},
                [this, slot = c.slot] { (this->*slot)(); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(radiology_);
    groups->addWidget(mammography_);
    groups->addStretch(1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(servicesGrid_, 3);
    grids->addWidget(filmsGrid_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);

    // One film dialog is created and reused; prepare sets it up before every exec.
    dialog_ = new Tr_s_f_new(session, this);
    connect(dialog_, &Tr_s_f_new::filmsChanged, this, &TR_service_film::reloadFilms);
    resize(760, 480);
}

void TR_service_film::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Each showing starts with no typed narrowing and both groups ticked.
    typedCode_->clear();
    typedName_->clear();
    typed_ = Typed::None;
    {
        // The blockers stop the toggled handlers from reloading twice; one explicit reload follows
        // instead.
        const QSignalBlocker r(radiology_);
        const QSignalBlocker m(mammography_);
        radiology_->setChecked(true);
        mammography_->setChecked(true);
    }
    reloadServices();
    servicesGrid_->setFocus(Qt::OtherFocusReason);
}

bool TR_service_film::eventFilter(QObject* watched, QEvent* event)
{
    // Keys that servicesKey handles are consumed; all others reach the grid as usual.
    if (watched == servicesGrid_ && event->type() == QEvent::KeyPress && servicesKey(static_cast<QKeyEvent*>(event)))
        return true;
    return KeyboardDialog::eventFilter(watched, event);
}

bool TR_service_film::servicesKey(QKeyEvent* event)
{
    // Tab goes straight to the films grid.
    if (event->key() == Qt::Key_Tab) {
        filmsGrid_->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Backspace drops the last character of both boxes. For example, code "12" and name "ab"
        // become "1" and "a".
        for (QLineEdit* box : {typedCode_, typedName_}) {
            QString t = box->text();
            if (!t.isEmpty())
                box->setText(t.left(t.size() - 1));
        }
        // An emptied text lifts the narrowing altogether.
        if ((typed_ == Typed::Code && typedCode_->text().isEmpty()) ||
            (typed_ == Typed::Name && typedName_->text().isEmpty()))
            typed_ = Typed::None;
        reloadServices();
        return true;
    }
    const QString text = event->text();
    // Only a single typed character without Ctrl or Alt narrows the list; arrows, F-keys and other
    // shortcuts pass through.
    if (text.size() != 1 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QChar c = text.at(0);
    if (c.isDigit()) {
        // digitValue maps any Unicode digit to its ASCII form. For example, the Persian digit
        // three is stored as '3'.
        typedCode_->setText(typedCode_->text() + QChar(u'0' + c.digitValue()));
        // Whichever kind was typed last is in force; the other box keeps its text but is ignored.
        typed_ = Typed::Code;
    } else if (c.isLetter()) {
        typedName_->setText(typedName_->text() + c);
        typed_ = Typed::Name;
    } else {
        return false;
    }
    reloadServices();
    return true;
}

void TR_service_film::reloadServices()
{
    ServiceNarrowing n;
    // The check boxes apply only while nothing has been typed. A typed code or name narrows by
    // that text alone.
    if (typed_ == Typed::None) {
        n.radiology = radiology_->isChecked();
        n.mammography = mammography_->isChecked();
    } else if (typed_ == Typed::Code) {
        n.typedCode = typedCode_->text();
    } else {
        n.typedName = typedName_->text();
    }
    auto services = store_.services(n);
    if (!services) {
        showSystemError(this, services.message());
        return;
    }
    // With the selection signals blocked, rebuilding the rows does not reload the films for each
    // row change; reloadFilms runs once at the end.
    const QSignalBlocker block(servicesGrid_->selectionModel());
    servicesModel_->removeRows(0, servicesModel_->rowCount());
    services_ = std::move(*services);
    for (const FilmService& s : services_)
        servicesModel_->appendRow({new QStandardItem(QString::number(s.code)), new QStandardItem(isolateLeftToRight(s.name)),
                                   new QStandardItem(QString::number(s.tarefeh))});
    // The first service becomes current, so the films shown belong to a visible row.
    if (!services_.empty())
        servicesGrid_->setCurrentIndex(servicesModel_->index(0, 0));
    servicesGrid_->resizeColumnsToContents();
    // Stretching is set again after resizeColumnsToContents so that the last column still fills
    // the grid.
    servicesGrid_->horizontalHeader()->setStretchLastSection(true);
    reloadFilms();
}

std::optional<FilmService> TR_service_film::currentService() const
{
    // The row is -1 when there is no current index, which gives nullopt.
    const int row = servicesGrid_->currentIndex().row();
    if (row < 0 || row >= int(services_.size()))
        return std::nullopt;
    return services_[size_t(row)];
}

std::optional<ServiceFilm> TR_service_film::currentFilm() const
{
    const int row = filmsGrid_->currentIndex().row();
    if (row < 0 || row >= int(films_.size()))
        return std::nullopt;
    return films_[size_t(row)];
}

void TR_service_film::reloadFilms()
{
    const auto service = currentService();
    // With no current service, code 0 is passed to the store.
    auto films = store_.films(service ? service->code : 0);
    if (!films) {
        showSystemError(this, films.message());
        return;
    }
    filmsModel_->removeRows(0, filmsModel_->rowCount());
    films_ = std::move(*films);
    for (const ServiceFilm& f : films_)
        filmsModel_->appendRow(new QStandardItem(isolateLeftToRight(f.filmName)));
    // The first film becomes current, so Change and Remove have a film to act on.
    if (!films_.empty())
        filmsGrid_->setCurrentIndex(filmsModel_->index(0, 0));
}

// The right is checked here before the dialog opens, and again by the dialog when its button is
// pressed.
bool TR_service_film::allowed()
{
    if (ServiceFilms::mayChange(session_.CurrentRights))
        return true;
    showPlainMessage(this, code_table_text::noRight);
    return false;
}

void TR_service_film::newFilm()
{
    const auto service = currentService();
    // New needs only a current service; Change and Remove also need a current film.
    if (!service) {
        Terrore::showError(this, text::noService);
        return;
    }
    if (!allowed())
        return;
    dialog_->prepare(Tr_s_f_new::Action::Add, service->code);
    // The dialog is modal; when it stores something, filmsChanged reloads the films grid.
    dialog_->exec();
}

void TR_service_film::changeFilm()
{
    const auto film = currentFilm();
    const auto service = currentService();
    if (!film || !service) {
        Terrore::showError(this, text::noFilmChosen);
        return;
    }
    if (!allowed())
        return;
    dialog_->prepare(Tr_s_f_new::Action::Change, service->code, film);
    dialog_->exec();
}

void TR_service_film::removeFilm()
{
    const auto film = currentFilm();
    const auto service = currentService();
    if (!film || !service) {
        Terrore::showError(this, text::noFilmChosen);
        return;
    }
    if (!allowed())
        return;
    dialog_->prepare(Tr_s_f_new::Action::Remove, service->code, film);
    dialog_->exec();
}
