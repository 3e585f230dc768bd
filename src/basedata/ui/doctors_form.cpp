/*
 * Implements the editor of prescribing doctors. One doctor is typed or looked up in the boxes and
 * written through DoctorStore, and a read-only grid lists every doctor. A doctor is found by
 * leaving the code box, leaving the council-number box, or clicking a grid row; each path fills
 * every box through showDoctor and tells commands_ the record exists. The speciality code box
 * shows the name of the matching active speciality as it is typed, and on leaving it clears a code
 * that has no such name. clearBoxes asks the store for a proposed next code. save reports whether
 * the code box still holds that proposal, so the store can tell proposed codes from typed ones.
 */
#include "basedata/ui/doctors_form.h"

#include "basedata/code_table.h"
#include "shell/lookup_query.h"
#include "shell/session.h"
#include "shell/ui/command_bar.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/digits_only.h"
#include "shell/ui/pick_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The group combo's index plus one is the doctor's group number, so index 0 is group 1. showDoctor
// and typedDoctor both rely on this order.
const QStringList kGroups{QStringLiteral("پزشک"), QStringLiteral("دندانپزشک"), QStringLiteral("ماما")};
// Titles offered in the combo. The combo is editable, so other text may be typed as well.
const QStringList kTitles{QStringLiteral("جناب آقاي دکتر"), QStringLiteral("سركار خانم"),
                          QStringLiteral("سرکار خانم دکتر")};

// The specialities offered by Page Down or Insert: the active ones, by name.
LookupRequest specialityList()
{
    LookupRequest r;
    r.table = QStringLiteral("tbl_takhasos");
    // The filter keeps only rows whose active column is 1.
    r.baseFilter = {{QStringLiteral("active"), {1}}};
    return r;
}

}  // namespace

Tcode_pezeshk::Tcode_pezeshk(Session& session, QWidget* parent)
    : KeyboardDialog(parent),
      session_(session),
      store_(session.db()),
      commands_(this, RefusalShown::InPlainMessage, RecordCommands::ConfirmationShown::InPlainMessage,
                {.allowed =
                     [this] {
                         // Rights are checked with the store's static test on the current
                         // session's rights. A refusal shows the no-right message and returns
                         // false.
                         if (DoctorStore::mayChange(session_.CurrentRights))
                             return true;
                         showPlainMessage(this, code_table_text::noRight);
                         return false;
                     },
                 .reload = [this] { reloadGrid(); },
                 // After a delete no code is offered: the next doctor is usually looked up.
                 .clear = [this](RecordCommands::Command done) {
                     clearBoxes(done != RecordCommands::Command::Delete);
                 }})
{
    setObjectName(QStringLiteral("Tcode_pezeshk"));
    setWindowTitle(QStringLiteral("اطلاعات يك پزشک نسخ"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));

    // Makes a named single-line box with a length limit, to cut the repeated setup of each box.
    auto line = [this](const char* name, int length) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(length);
        return e;
    };
    code_ = line("code", 9);
    code_->setValidator(new DigitsOnly(code_));
    firstName_ = line("nam", 50);
    family_ = line("family", 50);
    council_ = line("nezam_p", 50);
    title_ = new QComboBox(this);
    title_->setObjectName(QStringLiteral("onvan"));
    title_->setEditable(true);
    title_->addItems(kTitles);
    title_->lineEdit()->setMaxLength(50);
    speciality_ = line("edtCodeTakhasos", 50);
    // Speciality codes are digits only. Each change looks up the name at once through
    // specialityTyped.
    speciality_->setValidator(new DigitsOnly(speciality_));
    connect(speciality_, &QLineEdit::textChanged, this, &Tcode_pezeshk::specialityTyped);
    specialityName_ = line("edtNameTakhasos", 50);
    // The speciality name is display-only and is skipped when focus moves.
    specialityName_->setReadOnly(true);
    specialityName_->setFocusPolicy(Qt::NoFocus);
    group_ = new QComboBox(this);
    group_->setObjectName(QStringLiteral("group"));
    group_->addItems(kGroups);
    address_ = new QPlainTextEdit(this);
    address_->setObjectName(QStringLiteral("address"));
    // Tab leaves the multi-line boxes instead of inserting a tab.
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
    // Each call fills one row of the grid layout. The label goes in column 0, the box in column 1
    // (with an optional companion stretched beside it), and a red star in column 2 for required
    // boxes. row is captured by reference and advanced after each call.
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
    // The speciality code box shares its row with the read-only name box.
    add(QStringLiteral("تخصص:"), speciality_, false, specialityName_);
    add(QStringLiteral("گروه پزشک:"), group_, false);
    add(QStringLiteral("آدرس:"), address_, false);
    add(QStringLiteral("تلفن:"), tel_, false);
    add(QStringLiteral("تعداد نسخه:"), count_, false);
    // The active box sits below the other boxes in column 1, with no label.
    boxes->addWidget(active_, row, 1);
    boxes->setColumnStretch(1, 1);
    speciality_->setMaximumWidth(90);
    code_->setMaximumWidth(120);
    count_->setMaximumWidth(120);

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    auto* buttons = new QHBoxLayout;
    CommandBar bar(this, buttons, toolBar);
    QAction* saveCommand = bar.add({.name = "save", .text = QStringLiteral("ذخيره"),
                                    .buttonText = QStringLiteral("ذخيره (Enter)"), .icon = QStyle::SP_DialogSaveButton},
                                   [this] { save(); });
    QAction* editCommand =
        bar.add({.name = "edit", .text = QStringLiteral("ويرايش"), .icon = QStyle::SP_FileDialogDetailedView},
                [this] { edit(); });
    QAction* deleteCommand =
        bar.add({.name = "delete", .text = QStringLiteral("حذف"), .icon = QStyle::SP_TrashIcon}, [this] { remove(); });
    bar.add({.name = "close", .text = QStringLiteral("خروج"), .buttonText = QStringLiteral("خروج (F10)"),
             .key = Qt::Key_F10, .icon = QStyle::SP_DialogCloseButton},
            [this] { reject(); });
    // Close is not handed to commands_, so it is not tied to the record state.
    commands_.setActions(saveCommand, editCommand, deleteCommand);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    model_ = new QStandardItemModel(this);
    // Grid columns are code, full name, council number, speciality code and group number.
    // reloadGrid appends cells in this order.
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
    // The clicked row index matches shown_, since the model is filled in shown_ order and never
    // sorted.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { gridRowChosen(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(grid_, 1);

    // Leaving the code or the council number looks the doctor up.
    onLeave(code_, [this] {
        // An empty code is not looked up.
        if (!code_->text().isEmpty())
            lookUp(store_.find(code_->text()));
    });
    onLeave(council_, [this] {
        // The council number is trimmed only for this emptiness test; the untrimmed text is what
        // gets searched.
        if (!council_->text().trimmed().isEmpty())
            lookUp(store_.findByCouncilNumber(council_->text()));
    });
    onLeave(speciality_, [this] { specialityLeft(); });
    // Lets the speciality be chosen from a list instead of typed.
    onPick(speciality_, [this] { pickSpeciality(); });

    commands_.show(RecordCommands::Record::New);
    resize(600, 700);
}

// Each showing reloads the grid, clears the boxes with a freshly proposed code and marks the
// record new.
void Tcode_pezeshk::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    reloadGrid();
    clearBoxes(true);
    commands_.show(RecordCommands::Record::New);
}

// Shared by both lookups. An error is shown and the record state is left alone. If no doctor is
// found, the record is marked new and the typed boxes are kept. A found doctor replaces every box,
// including the code, and is marked found.
void Tcode_pezeshk::lookUp(const Result<std::optional<Doctor>>& found)
{
    if (!found) {
        showSystemError(this, found.message());
        return;
    }
    // Not there: the boxes stay as typed.
    if (!*found) {
        commands_.show(RecordCommands::Record::New);
        return;
    }
    showDoctor(**found);
    commands_.show(RecordCommands::Record::Found);
}

// Runs on every text change, including those made by showDoctor, clearBoxes and pickSpeciality. A
// code with no active speciality empties the name box. A store error leaves the previous name
// shown.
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
    // Leaving is accepted when the code is empty or its name was found. Otherwise the code is
    // cleared, an error is shown and focus stays on the box.
    if (speciality_->text().isEmpty() || !specialityName_->text().isEmpty())
        return;
    speciality_->clear();
    Terrore::showError(this, doctor_text::unknownSpeciality);
    speciality_->setFocus(Qt::OtherFocusReason);
}

void Tcode_pezeshk::pickSpeciality()
{
    // A cancelled pick returns nothing and leaves the box as it was. A picked code is trimmed, and
    // setting it fills the name through specialityTyped.
    const auto picked = Tsearch_c2::pick(session_.db(), specialityList(), this);
    if (picked)
        speciality_->setText(picked->code.trimmed());
}

void Tcode_pezeshk::gridRowChosen(int row)
{
    // Ignores an index outside shown_; an invalid model index gives row -1.
    if (row < 0 || row >= int(shown_.size()))
        return;
    showDoctor(shown_[size_t(row)]);
    commands_.show(RecordCommands::Record::Found);
}

void Tcode_pezeshk::showDoctor(const Doctor& d)
{
    code_->setText(d.code);
    firstName_->setText(d.firstName);
    family_->setText(d.family);
    council_->setText(d.councilNumber);
    title_->setEditText(d.title);
    // The stored speciality code is trimmed before display. Setting it fills the name through
    // specialityTyped.
    speciality_->setText(d.speciality.trimmed());
    // Groups 1 to 3 select indexes 0 to 2. Any other number, for example 0 or 4, leaves no group
    // chosen (index -1).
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
    // currentText gives the typed title even when it is not one of kTitles.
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
    // Only the name column stretches; the others keep their content widths.
    grid_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);  // the name
}

void Tcode_pezeshk::clearBoxes(bool proposeCode)
{
    // proposed_ is emptied first. After a failed proposal, or a clear after a delete, no code
    // counts as proposed.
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
        // The store's next code is shown in the code box. On error the message is shown and the
        // box is left empty.
        auto next = store_.proposedCode();
        if (!next)
            showSystemError(this, next.message());
        else
            proposed_ = QString::number(*next);
        code_->setText(proposed_);
    }
    code_->setFocus(Qt::OtherFocusReason);
}

void Tcode_pezeshk::save()
{
    using Command = RecordCommands::Command;
    if (!commands_.mayRun(Command::Save))
        return;
    const Doctor d = typedDoctor();
    // The code counts as proposed only if one was proposed and the box still holds exactly it. For
    // example, with 1024 proposed, a box holding 1024 is Proposed and one holding 1025 is Typed.
    const auto source = !proposed_.isEmpty() && d.code == proposed_ ? DoctorStore::CodeSource::Proposed
                                                                     : DoctorStore::CodeSource::Typed;
    // Only the status of add is passed on; its value is not used here.
    commands_.finish(Command::Save, store_.add(d, source).status(), doctor_text::saved);
}

void Tcode_pezeshk::edit()
{
    using Command = RecordCommands::Command;
    if (commands_.mayRun(Command::Edit))
        commands_.finish(Command::Edit, store_.update(typedDoctor()), doctor_text::edited);
}

void Tcode_pezeshk::remove()
{
    using Command = RecordCommands::Command;
    if (!commands_.mayRun(Command::Delete))
        return;
    // A doctor that is not there ends silently. An error or a done removal goes to finish.
    const auto removed = store_.remove(typedDoctor());
    if (removed && !*removed)
        return;
    commands_.finish(Command::Delete, removed.status(), doctor_text::deleted);
}
