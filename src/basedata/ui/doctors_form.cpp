#include "basedata/ui/doctors_form.h"

#include "basedata/ui/code_table_form.h"
#include "reception/lookup_query.h"
#include "reception/ui/pick_list.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QStringList kGroups{QStringLiteral("پزشک"), QStringLiteral("دندانپزشک"), QStringLiteral("ماما")};
const QStringList kTitles{QStringLiteral("جناب آقاي دکتر"), QStringLiteral("سركار خانم"),
                          QStringLiteral("سرکار خانم دکتر")};

// The specialities offered by Page Down or Insert: the active ones, by name.
LookupRequest specialityList()
{
    LookupRequest r;
    r.table = QStringLiteral("tbl_takhasos");
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    return r;
}

}  // namespace

Tcode_pezeshk::Tcode_pezeshk(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), store_(session.db())
{
    setObjectName(QStringLiteral("Tcode_pezeshk"));
    setWindowTitle(QStringLiteral("اطلاعات يك پزشک نسخ"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    auto line = [this](const char* name, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        return e;
    };
    code_ = line("code", 9);
    code_->setValidator(new DigitsOnly(code_));
    code_->installEventFilter(this);
    firstName_ = line("nam", 50);
    family_ = line("family", 50);
    council_ = line("nezam_p", 50);
    council_->installEventFilter(this);
    title_ = new QComboBox(this);
    title_->setObjectName(QStringLiteral("onvan"));
    title_->setEditable(true);
    title_->addItems(kTitles);
    title_->lineEdit()->setMaxLength(50);
    speciality_ = line("edtCodeTakhasos", 50);
    speciality_->setValidator(new DigitsOnly(speciality_));
    speciality_->installEventFilter(this);
    connect(speciality_, &QLineEdit::textChanged, this, &Tcode_pezeshk::specialityTyped);
    specialityName_ = line("edtNameTakhasos", 50);
    specialityName_->setReadOnly(true);
    specialityName_->setFocusPolicy(Qt::NoFocus);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("group"));
    group_->addItems(kGroups);
    address_ = new QPlainTextEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    address_->setTabChangesFocus(true);
    address_->setFixedHeight(52);
    tel_ = new QPlainTextEdit(this);
    tel_->setObjectName(QStringLiteral("tel"));
    tel_->setTabChangesFocus(true);
    tel_->setFixedHeight(52);
    count_ = line("num_noskhe", 9);
    count_->setValidator(new DigitsOnly(count_));
    active_ = new QCheckBox(QStringLiteral("اين پزشک فعال مي باشد."), this);
    active_->setObjectName(QStringLiteral("active"));

    // Required boxes carry a red star beside them.
    auto* boxes = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& label, QWidget* box, bool required, QWidget* beside = nullptr) {
        boxes->addWidget(new QLabel(label, this), row, 0);
        if (beside) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(box);
            pair->addWidget(beside, 1);
            boxes->addLayout(pair, row, 1);
        } else {
            boxes->addWidget(box, row, 1);
        }
        if (required) {
            auto* star = new QLabel(QStringLiteral("*"), this);
            star->setStyleSheet(QStringLiteral("color: red"));
            boxes->addWidget(star, row, 2);
        }
        ++row;
    };
    add(QStringLiteral("کد پزشک :"), code_, true);
    add(QStringLiteral("نام :"), firstName_, true);
    add(QStringLiteral("نام خانوادگي:"), family_, true);
    add(QStringLiteral(" نظام پزشکي:"), council_, true);
    add(QStringLiteral("عنوان:"), title_, false);
    add(QStringLiteral("تخصص:"), speciality_, false, specialityName_);
    add(QStringLiteral("گروه پزشک:"), group_, false);
    add(QStringLiteral("آدرس:"), address_, false);
    add(QStringLiteral("تلفن:"), tel_, false);
    add(QStringLiteral("تعداد نسخه:"), count_, false);
    boxes->addWidget(active_, row, 1);
    boxes->setColumnStretch(1, 1);
    speciality_->setMaximumWidth(90);
    code_->setMaximumWidth(120);
    count_->setMaximumWidth(120);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    auto* buttons = new QHBoxLayout;
    auto command = [&](const char* name, const QString& menuText, const QString& buttonText,
                       QStyle::StandardPixmap icon, auto slot) {
        auto* action = new QAction(style()->standardIcon(icon), menuText, this);
        action->setObjectName(QString::fromLatin1(name) + QStringLiteral("Action"));
        action->setToolTip(buttonText);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        toolBar->addAction(action);
        auto* button = new QPushButton(buttonText, this);
        button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
        buttons->addWidget(button);
        return action;
    };
    saveAction_ = command("save", QStringLiteral("ذخيره"), QStringLiteral("ذخيره (Enter)"),
                          QStyle::SP_DialogSaveButton, &Tcode_pezeshk::save);
    editAction_ = command("edit", QStringLiteral("ويرايش"), QStringLiteral("ويرايش"),
                          QStyle::SP_FileDialogDetailedView, &Tcode_pezeshk::edit);
    deleteAction_ =
        command("delete", QStringLiteral("حذف"), QStringLiteral("حذف"), QStyle::SP_TrashIcon, &Tcode_pezeshk::remove);
    QAction* close = command("close", QStringLiteral("خروج"), QStringLiteral("خروج (F10)"),
                             QStyle::SP_DialogCloseButton, &QDialog::reject);
    close->setShortcut(Qt::Key_F10);
    close->setShortcutContext(Qt::WindowShortcut);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("كد"), QStringLiteral("نام"), QStringLiteral("نظام پزشکي"),
                                       QStringLiteral("کد تخصص"), QStringLiteral("کد گروه")});
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setContextMenuPolicy(Qt::NoContextMenu);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumHeight(170);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { gridRowChosen(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    setFound(false);
    resize(600, 700);
}

void Tcode_pezeshk::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    reloadGrid();
    clearBoxes(true);
    setFound(false);
}

void Tcode_pezeshk::keyPressEvent(QKeyEvent* event)
{
    // Enter moves on like Tab, except in a memo (where it starts a new line) and on a button
    // (which takes the key itself and is pressed).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(focusWidget()) && !qobject_cast<QPlainTextEdit*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tcode_pezeshk::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control of this form counts as leaving a box; a message or a
        // list taking the focus for a while does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == code_ && !code_->text().isEmpty())
                lookUp(store_.find(code_->text()));
            else if (watched == council_ && !council_->text().trimmed().isEmpty())
                lookUp(store_.findByCouncilNumber(council_->text()));
            else if (watched == speciality_)
                specialityLeft();
        }
    }
    if (watched == speciality_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_PageDown || key == Qt::Key_Insert) {
            pickSpeciality();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tcode_pezeshk::lookUp(const Result<std::optional<Doctor>>& found)
{
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    // Not there: the boxes stay as typed.
    if (!*found) {
        setFound(false);
        return;
    }
    showDoctor(**found);
    setFound(true);
}

void Tcode_pezeshk::specialityTyped()
{
    auto name = store_.activeSpecialityName(speciality_->text());
    if (!name) {
        showSystemError(this, name.message());
        return;
    }
    specialityName_->setText(name->value_or(QString()));
}

void Tcode_pezeshk::specialityLeft()
{
    if (speciality_->text().isEmpty() || !specialityName_->text().isEmpty())
        return;
    speciality_->clear();
    Terrore::showError(this, doctor_text::unknownSpeciality);
    speciality_->setFocus(Qt::OtherFocusReason);
}

void Tcode_pezeshk::pickSpeciality()
{
    const auto picked = Tsearch_c2::pick(session_.db(), specialityList(), this);
    if (picked)
        speciality_->setText(picked->code.trimmed());
}

void Tcode_pezeshk::gridRowChosen(int row)
{
    if (row < 0 || row >= int(shown_.size()))
        return;
    showDoctor(shown_[size_t(row)]);
    setFound(true);
}

void Tcode_pezeshk::showDoctor(const Doctor& d)
{
    code_->setText(d.code);
    firstName_->setText(d.firstName);
    family_->setText(d.family);
    council_->setText(d.councilNumber);
    title_->setEditText(d.title);
    speciality_->setText(d.speciality.trimmed());
    group_->setCurrentIndex(d.group >= 1 && d.group <= kGroups.size() ? d.group - 1 : -1);
    address_->setPlainText(d.address);
    tel_->setPlainText(d.tel);
    count_->setText(d.prescriptionCount);
    active_->setChecked(d.active);
}

Doctor Tcode_pezeshk::typedDoctor() const
{
    Doctor d;
    d.code = code_->text();
    d.firstName = firstName_->text();
    d.family = family_->text();
    d.councilNumber = council_->text();
    d.title = title_->currentText();
    d.speciality = speciality_->text();
    d.group = group_->currentIndex() + 1;  // none chosen: 0
    d.address = address_->toPlainText();
    d.tel = tel_->toPlainText();
    d.prescriptionCount = count_->text();
    d.active = active_->isChecked();
    return d;
}

void Tcode_pezeshk::reloadGrid()
{
    auto doctors = store_.list();
    if (!doctors) {
        showSystemError(this, doctors.message());
        return;
    }
    model_->removeRows(0, model_->rowCount());
    shown_ = std::move(*doctors);
    for (const Doctor& d : shown_) {
        model_->appendRow({new QStandardItem(d.code), new QStandardItem(d.fullName()),
                           new QStandardItem(d.councilNumber), new QStandardItem(d.speciality),
                           new QStandardItem(d.group ? QString::number(d.group) : QString())});
    }
    grid_->resizeColumnsToContents();
    grid_->horizontalHeader()->setStretchLastSection(false);
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);  // the name
}

void Tcode_pezeshk::setFound(bool found)
{
    saveAction_->setEnabled(!found);
    editAction_->setEnabled(found);
    deleteAction_->setEnabled(found);
}

void Tcode_pezeshk::clearBoxes(bool proposeCode)
{
    proposed_.clear();
    for (QLineEdit* e : {code_, firstName_, family_, council_, speciality_, count_})
        e->clear();
    specialityName_->clear();
    title_->setEditText(QString());
    address_->clear();
    tel_->clear();
    active_->setChecked(true);
    group_->setCurrentIndex(0);
    if (proposeCode) {
        auto next = store_.proposedCode();
        if (!next)
            showSystemError(this, next.message());
        else
            proposed_ = QString::number(*next);
        code_->setText(proposed_);
    }
    code_->setFocus(Qt::OtherFocusReason);
}

bool Tcode_pezeshk::allowed()
{
    if (DoctorStore::mayChange(session_.CurrentRights))
        return true;
    showPlainMessage(this, code_table_text::noRight);
    return false;
}

void Tcode_pezeshk::save()
{
    if (!saveAction_->isEnabled() || !allowed())
        return;
    const Doctor d = typedDoctor();
    const auto source = !proposed_.isEmpty() && d.code == proposed_ ? DoctorStore::CodeSource::Proposed
                                                                     : DoctorStore::CodeSource::Typed;
    const auto added = store_.add(d, source);
    if (!added) {
        showRefusal(this, added.status());
        return;
    }
    reloadGrid();
    showPlainMessage(this, doctor_text::saved);
    clearBoxes(true);
}

void Tcode_pezeshk::edit()
{
    if (!editAction_->isEnabled() || !allowed())
        return;
    const Status updated = store_.update(typedDoctor());
    if (!updated) {
        showRefusal(this, updated);
        return;
    }
    reloadGrid();
    showPlainMessage(this, doctor_text::edited);
    clearBoxes(true);
}

void Tcode_pezeshk::remove()
{
    if (!deleteAction_->isEnabled() || !allowed())
        return;
    const auto removed = store_.remove(typedDoctor());
    if (!removed) {
        showRefusal(this, removed.status());
        return;
    }
    if (!*removed)
        return;
    reloadGrid();
    showPlainMessage(this, doctor_text::deleted);
    clearBoxes(false);
}
