/*
 * Runs a modeless search window that finds patient files by family name, first name and a date
 * range, sorted by the chosen order. search() hands the boxes and group_ to PatientSearch, and
 * fill() puts the rows into the grid, keeping each file number in the first cell's UserRole.
 * pickCurrent() reads that number back, closes the window and emits filePicked. Key presses that
 * reach the filter from the grid go to gridKey(), which edits the family name box and searches
 * again, so typing in the results narrows them. The date boxes are completed and checked when they
 * are left.
 */
#include "reception/ui/family_search.h"

#include "reception/patient_search.h"
#include "reception/reception_messages.h"
#include "shell/session.h"
#include "shell/shamsi_date.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/form_keys.h"
#include "shell/ui/mask_edit.h"
#include "shell/ui/pick_grid.h"

#include <QComboBox>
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

using namespace form_keys;

// Letters of either keyboard, digits and blanks narrow the list.
bool narrows(const QKeyEvent* event)
{
    // Ctrl, Alt or Meta combinations never narrow; Shift is allowed, so shifted letters still
    // count.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    // Keys without text, such as arrows or function keys, return false.
    if (text.isEmpty())
        return false;
    // One character that is not a letter, a digit or a blank, such as punctuation, rejects the
    // whole key press.
    for (QChar c : text)
        if (!c.isLetter() && !c.isDigit() && c != QLatin1Char(' '))
            return false;
    return true;
}

}  // namespace

Tfind_familyB::Tfind_familyB(Session& session, QWidget* parent) : KeyboardDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tfind_familyB"));
    setWindowTitle(QStringLiteral("جستجو بر اساس نام و نام خانوادگي"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    // Modeless, so the reception screen stays usable while the search is open.
    setModal(false);

    family_ = new QLineEdit(this);
    family_->setObjectName(QStringLiteral("Edit1"));
    family_->setMaxLength(50);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("Edit2"));
    name_->setMaxLength(25);
    from_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    from_->setObjectName(QStringLiteral("MaskEdit1"));
    to_ = new MaskEdit(MaskEdit::dateTemplate(), this);
    to_->setObjectName(QStringLiteral("MaskEdit2"));
    for (MaskEdit* m : {from_, to_}) {
        m->setFixedWidth(90);
        onLeave(m, [this, m] { dateLeft(m); });
    }
    sort_ = new QComboBox(this);
    sort_->setObjectName(QStringLiteral("ComboBox1"));
    // The combo's position is sent to the search as sortIndex, so the order of these items
    // matters.
    sort_->addItems({QStringLiteral("نام خانوادگي و نام"), QStringLiteral("نام"), QStringLiteral("شماره پرونده"),
                     QStringLiteral("شماره دفترچه"), QStringLiteral("كد بيمه"), QStringLiteral("تاريخ")});

    model_ = new QStandardItemModel(this);
    // Both the captions and each row's cells come from PatientSearch, which keeps the columns
    // matched.
    model_->setHorizontalHeaderLabels(PatientSearch::captions());
    grid_ = pickGrid(this, model_);
    connect(grid_, &QTableView::doubleClicked, this, [this] { pickCurrent(); });

    view_ = new QPushButton(QStringLiteral("مشاهده"), this);
    view_->setObjectName(QStringLiteral("btnView"));
    pick_ = new QPushButton(QStringLiteral("درج"), this);
    pick_->setObjectName(QStringLiteral("btnInsert"));
    exit_ = new QPushButton(QStringLiteral("خروج (Esc)"), this);
    exit_->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton* b : {view_, pick_, exit_})
        b->setAutoDefault(false);
    connect(view_, &QPushButton::clicked, this, [this] { search(); });
    connect(pick_, &QPushButton::clicked, this, [this] { pickCurrent(); });
    connect(exit_, &QPushButton::clicked, this, &QDialog::reject);

    auto* boxes = new QGridLayout;
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    boxes->addWidget(label(QStringLiteral("نام خانوادگي:"), family_), 0, 0);
    boxes->addWidget(family_, 0, 1);
    boxes->addWidget(label(QStringLiteral("نام :"), name_), 0, 2);
    boxes->addWidget(name_, 0, 3);
    boxes->addWidget(label(QStringLiteral("از تاريخ:"), from_), 1, 0);
    boxes->addWidget(from_, 1, 1, Qt::AlignRight);
    boxes->addWidget(label(QStringLiteral("لغايت تاريخ:"), to_), 1, 2);
    boxes->addWidget(to_, 1, 3, Qt::AlignRight);
    boxes->addWidget(label(QStringLiteral("مرتب سازي بر اساس:"), sort_), 2, 0);
    boxes->addWidget(sort_, 2, 1);
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);

    auto* legend = new QLabel(QStringLiteral("0:بستري  1:سرپايي  2:اورژانس"), this);
    legend->setObjectName(QStringLiteral("Label5"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(view_);
    buttons->addWidget(pick_);
    buttons->addWidget(exit_);
    buttons->addStretch(1);
    buttons->addWidget(legend);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    setTabOrder(family_, name_);
    setTabOrder(name_, from_);
    setTabOrder(from_, to_);
    setTabOrder(to_, sort_);
    setTabOrder(sort_, view_);
    setTabOrder(view_, grid_);
    setTabOrder(grid_, pick_);
    setTabOrder(pick_, exit_);
    resize(720, 480);
}

void Tfind_familyB::resetBoxes()
{
    family_->clear();
    name_->clear();
    auto today = session_.ServerDate();
    // If the server date cannot be read, the error is shown and both date boxes are left empty.
    if (!today)
        showSystemError(this, today.message());
    for (MaskEdit* m : {from_, to_})
        m->setText(today ? *today : QString());
    sort_->setCurrentIndex(0);
}

void Tfind_familyB::showSearch()
{
    resetBoxes();
    // A fresh search starts with an empty grid.
    fill({});
    show();
    raise();
    activateWindow();
    family_->setFocus(Qt::OtherFocusReason);
}

void Tfind_familyB::showFound(const std::vector<FoundPatient>& files)
{
    resetBoxes();
    fill(files);
    show();
    raise();
    activateWindow();
    grid_->setFocus(Qt::OtherFocusReason);
}

void Tfind_familyB::fill(const std::vector<FoundPatient>& files)
{
    model_->removeRows(0, model_->rowCount());
    for (const FoundPatient& file : files) {
        QList<QStandardItem*> items;
        for (const QString& cell : PatientSearch::cells(file))
            items << new QStandardItem(cell);
        // The file number rides on the first cell, where pickCurrent() reads it back.
        items.first()->setData(file.file, Qt::UserRole);
        model_->appendRow(items);
    }
    // The first row is made current, so Enter or "درج" picks it straight away.
    if (model_->rowCount() > 0)
        grid_->setCurrentIndex(model_->index(0, 0));
    grid_->resizeColumnsToContents();
}

bool Tfind_familyB::search()
{
    PatientSearch::ByName request;
    request.family = family_->text();
    request.name = name_->text();
    request.fromDate = from_->text();
    request.toDate = to_->text();
    request.group = group_;
    request.sortIndex = sort_->currentIndex();
    auto rows = PatientSearch(session_.db()).byName(request);
    // On a failure the grid keeps its previous rows.
    if (!rows) {
        showSystemError(this, rows.message());
        return false;
    }
    fill(*rows);
    return true;
}

void Tfind_familyB::pickCurrent()
{
    const QModelIndex current = grid_->currentIndex();
    // With no current row, for example in an empty grid, nothing is picked and the window stays
    // open.
    if (!current.isValid())
        return;
    const qint64 file = model_->index(current.row(), 0).data(Qt::UserRole).toLongLong();
    // The window is closed before the signal is emitted, so a receiver already finds it hidden.
    close();
    emit filePicked(file);
}

void Tfind_familyB::dateLeft(MaskEdit* box)
{
    // A blank date is not checked, so the user can leave it empty.
    if (box->isBlank())
        return;
    // The text is completed by FillMaskDate first, and then checked against the session's century;
    // a bad date brings back an error and the focus.
    box->setText(FillMaskDate(box->text()));
    if (!IsValidShamsiDate(box->text(), session_.century())) {
        Terrore::showError(this, reception_text::badDate);
        box->setFocus(Qt::OtherFocusReason);
    }
}

bool Tfind_familyB::gridKey(QKeyEvent* event)
{
    if (isEnter(event)) {
        pickCurrent();
        return true;
    }
    // Backspace is consumed even when the family box is already empty, so the grid never acts on
    // it. For example, "احمد" becomes "احم" and the search runs again.
    if (event->key() == Qt::Key_Backspace) {
        QString text = family_->text();
        if (!text.isEmpty()) {
            text.chop(1);
            family_->setText(text);
            search();
        }
        return true;
    }
    if (narrows(event)) {
        family_->setText(family_->text() + event->text());
        search();
        return true;
    }
    // Any other key goes on to the grid's usual handling.
    return false;
}

bool Tfind_familyB::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are handled here; everything else goes to the base class.
    if (watched == grid_ && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent*>(event));
    return KeyboardDialog::eventFilter(watched, event);
}
