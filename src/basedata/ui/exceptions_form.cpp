/*
 * Shows and saves, for the service and the insurer under the two grids' cursors, the five
 * exception amounts. Each grid's key presses go through eventFilter to gridKey, which adds to that
 * grid's Typed record and reloads only that grid with the resulting narrowing. Every reload, row
 * change or click ends in showException, which empties the boxes and refills them from the store
 * for the current pair. Saving needs both cursors on a row and the "N9" right, turns empty boxes
 * into 0 and hands the texts to the store.
 */
#include "basedata/ui/exceptions_form.h"

#include "shell/menu_tree.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// An absent amount becomes an empty cell rather than 0, so a blank in the grid means no value is
// stored.
QString numberText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

// Both grids are read-only and select one whole row. Tab key navigation is off so Tab leaves the
// grid instead of walking its cells.
QTableView* makeGrid(QWidget* parent, const char* name, QStandardItemModel* model, const QStringList& headings)
{
    model->setHorizontalHeaderLabels(headings);
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setTabKeyNavigation(false);
    return g;
}

// Rows are replaced while the selection model's signals are held, so the half-filled grid never
// reports a row change. Only the move to row 0 after the block is reported, and that calls
// showException. With no rows no row becomes current and nothing is reported; the caller's own
// showException then empties the boxes.
void fill(QTableView* grid, QStandardItemModel* model, const QList<QStringList>& rows)
{
    {
        const QSignalBlocker block(grid->selectionModel());
        model->removeRows(0, model->rowCount());
        for (const QStringList& row : rows) {
            QList<QStandardItem*> cells;
            for (const QString& t : row)
                cells << new QStandardItem(t);
            model->appendRow(cells);
        }
        // Starts from no current row, so making row 0 current below counts as a change and is
        // reported.
        grid->selectionModel()->clearCurrentIndex();
    }
    if (!rows.isEmpty())
        grid->setCurrentIndex(model->index(0, 0));
    grid->resizeColumnsToContents();
    // Set again after sizing so the last column still takes up the leftover width.
    grid->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace

// Backspace chops a character from both strings, so the kind typed last can empty while the other
// remains. Example: code "123", name "a", last Name; one Backspace leaves code "12" and name "",
// so the result is By::Code "12". With both empty the result is the default narrowing, the same
// one the constructor loads the services with.
ListNarrowing TFmRaftar::Typed::narrowing() const
{
    using By = ListNarrowing::By;
    // The kind typed last narrows; once it is emptied the other, if any, takes over.
    if (last == By::Name && !name.isEmpty())
        return {By::Name, name};
    if (!code.isEmpty())
        return {By::Code, code};
    if (!name.isEmpty())
        return {By::Name, name};
    return {};
}

// Each grid sends its keys through this dialog's eventFilter. A click also calls showException
// because clicking the row that is already current changes no row and sends no signal.
TFmRaftar::TFmRaftar(Session& session, QWidget* parent)
    : KeyboardDialog(parent), session_(session), store_(session.db())
{
    setObjectName(QStringLiteral("FmRaftar"));
    setWindowTitle(QStringLiteral("ثبت استثنائات بيمه ها و سرويس ها"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    servicesModel_ = new QStandardItemModel(this);
    servicesGrid_ = makeGrid(this, "DBGrid2", servicesModel_,
                             {QStringLiteral("کد"), QStringLiteral("سرويس"), QStringLiteral("گروه"),
                              QStringLiteral("تعرفه"), QStringLiteral("مازاد")});
    insurersModel_ = new QStandardItemModel(this);
    insurersGrid_ = makeGrid(this, "DBGrid1", insurersModel_, {QStringLiteral("کد"), QStringLiteral("سازمان بيمه گر")});
    for (QTableView* g : {servicesGrid_, insurersGrid_}) {
        g->installEventFilter(this);
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showException(); });
        connect(g, &QTableView::clicked, this, [this] { showException(); });
    }

    // Box i gets label i. showException and save read boxes_ by these same indices, so the order
    // of the labels, the boxes and those indices must stay in step.
    const char* labels[] = {"تعرفه:", "مازاد:", "فرانشيز:", "سهم بيمار", "سهم بيمه:"};
    auto* entries = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        boxes_[size_t(i)] = new QLineEdit(this);
        boxes_[size_t(i)]->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        boxes_[size_t(i)]->setMaxLength(18);
        entries->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        entries->addWidget(boxes_[size_t(i)], i, 1);
    }

    auto* side = new QVBoxLayout;
    side->addLayout(entries);
    CommandBar bar(this, side);
    bar.add({.name = "save", .text = QStringLiteral("ذخيره (F4)"), .key = Qt::Key_F4}, [this] { save(); });
    bar.add({.name = "exit", .text = QStringLiteral("خروج (F10)"), .key = Qt::Key_F10}, [this] { reject(); });
    // Neither is the form's default button: Enter presses only the one that has the focus.
    for (const char* name : {"saveButton", "exitButton"})
        findChild<QPushButton*>(QLatin1String(name))->setAutoDefault(false);
    side->addStretch(1);
    auto* grids = new QVBoxLayout;
    grids->addWidget(servicesGrid_, 3);
    grids->addWidget(insurersGrid_, 2);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(side);

    // The insurers are loaded first, so when the services fill and showException runs, an insurer
    // row is already current and the pair's amounts can show. nullopt loads every insurer.
    reloadInsurers(std::nullopt);
    reloadServices(ListNarrowing{});
    resize(900, 600);
}

// The services grid gets the focus when the form shows, so typing narrows it at once.
void TFmRaftar::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    servicesGrid_->setFocus(Qt::OtherFocusReason);
}

// nullopt is treated as the default narrowing. If the store fails, the error is shown and the old
// list and grid stay as they were.
void TFmRaftar::reloadServices(const std::optional<ListNarrowing>& narrowing)
{
    auto list = store_.services(narrowing.value_or(ListNarrowing{}));
    if (!list) {
        showSystemError(this, list.message());
        return;
    }
    services_ = std::move(*list);
    QList<QStringList> rows;
    for (const ExceptionService& s : services_)
        rows << QStringList{QString::number(s.code), s.name, QString::number(s.tcode), numberText(s.tarefeh),
                            numberText(s.mazad)};
    fill(servicesGrid_, servicesModel_, rows);
    showException();
}

// Unlike the services, nullopt here asks the store for all insurers, while any narrowing, even an
// empty one coming from gridKey, goes through insurers().
void TFmRaftar::reloadInsurers(const std::optional<ListNarrowing>& narrowing)
{
    auto list = narrowing ? store_.insurers(*narrowing) : store_.allInsurers();
    if (!list) {
        showSystemError(this, list.message());
        return;
    }
    insurers_ = std::move(*list);
    QList<QStringList> rows;
    for (const ExceptionInsurer& i : insurers_)
        rows << QStringList{QString::number(i.code), i.name};
    fill(insurersGrid_, insurersModel_, rows);
    showException();
}

// Gives nullopt when the grid has no current row (row -1) or the row falls outside services_.
std::optional<qint64> TFmRaftar::currentService() const
{
    const int row = servicesGrid_->currentIndex().row();
    if (row < 0 || row >= int(services_.size()))
        return std::nullopt;
    return services_[size_t(row)].code;
}

std::optional<qint64> TFmRaftar::currentInsurer() const
{
    const int row = insurersGrid_->currentIndex().row();
    if (row < 0 || row >= int(insurers_.size()))
        return std::nullopt;
    return insurers_[size_t(row)].code;
}

// The boxes are emptied first, so a missing cursor, a store error or a pair with no stored row all
// leave them blank. found has two layers: a failed lookup is shown as an error, and an empty
// optional means the pair has no row.
void TFmRaftar::showException()
{
    for (QLineEdit* b : boxes_)
        b->clear();
    const auto service = currentService();
    const auto insurer = currentInsurer();
    if (!service || !insurer)
        return;
    auto found = store_.find(*insurer, *service);
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    if (!*found)
        return;
    const ServiceException& e = **found;
    boxes_[0]->setText(QString::number(e.tarefeh));
    boxes_[1]->setText(QString::number(e.tafavot));
    boxes_[2]->setText(QString::number(e.darsad));
    boxes_[3]->setText(QString::number(e.bimar));
    boxes_[4]->setText(QString::number(e.sazman));
}

// Each grid keeps its own Typed record. Enter moves the focus on: services to insurers, insurers
// to the first box. Backspace with nothing typed is swallowed without reloading. A digit (any
// Unicode digit) extends the code; a letter, or a space once a name has begun, extends the name.
// Any other key returns false so the grid handles it itself, e.g. the arrows. Example: pressing 1
// then 2 reloads the grid narrowed by code "12", and the cursor goes back to row 0.
bool TFmRaftar::gridKey(QTableView* grid, QKeyEvent* event)
{
    using By = ListNarrowing::By;
    Typed& typed = grid == servicesGrid_ ? typedServices_ : typedInsurers_;
    const QString text = event->text();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (grid == servicesGrid_)
            insurersGrid_->setFocus(Qt::TabFocusReason);
        else
            boxes_[0]->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (event->key() == Qt::Key_Backspace) {
        if (typed.code.isEmpty() && typed.name.isEmpty())
            return true;
        typed.code.chop(1);
        typed.name.chop(1);
    } else if (text.size() == 1 && text.at(0).isDigit()) {
        typed.code += text;
        typed.last = By::Code;
    } else if (text.size() == 1 && (text.at(0).isLetter() || (text.at(0) == QLatin1Char(' ') && !typed.name.isEmpty()))) {
        typed.name += text;
        typed.last = By::Name;
    } else {
        return false;
    }
    if (grid == servicesGrid_)
        reloadServices(typed.narrowing());
    else
        reloadInsurers(typed.narrowing());
    return true;
}

// Only key presses on the two grids are handled here, and only those gridKey accepts are consumed.
// Everything else goes on to KeyboardDialog's filter.
bool TFmRaftar::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == servicesGrid_ || watched == insurersGrid_) && event->type() == QEvent::KeyPress &&
        gridKey(static_cast<QTableView*>(watched), static_cast<QKeyEvent*>(event)))
        return true;
    return KeyboardDialog::eventFilter(watched, event);
}

// Without both a service and an insurer under the cursors, saving does nothing and shows nothing.
void TFmRaftar::save()
{
    const auto service = currentService();
    const auto insurer = currentInsurer();
    if (!service || !insurer)
        return;
    if (!rightsAllow(QStringLiteral("N9"), session_.CurrentRights)) {
        Terrore::showError(this, QStringLiteral("شما مجوز ثبت اطلاعات پايه را نداريد"));
        return;
    }
    // Empty or blank boxes are set to "0" on screen, so the user sees what was written.
    for (QLineEdit* b : boxes_)
        if (b->text().trimmed().isEmpty())
            b->setText(QStringLiteral("0"));
    const Status saved = store_.save(*insurer, *service,
                                     ExceptionDraft{boxes_[0]->text(), boxes_[1]->text(), boxes_[2]->text(),
                                                    boxes_[3]->text(), boxes_[4]->text()});
    // On success the focus goes back to the services grid for the next pair. The boxes keep the
    // texts just written.
    if (!saved) {
        showFailure(this, saved);
        return;
    }
    servicesGrid_->setFocus(Qt::OtherFocusReason);
}
