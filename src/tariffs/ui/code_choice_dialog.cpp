/*
 * Builds the shared part of the pick-and-apply dialogs: a names list with search and delete
 * buttons, plus the command and cancel buttons that each subclass places in its own layout. Every
 * show that the program triggers empties the chosen list and the subclass's fields and puts focus
 * on search. search adds the picked row through ChosenCodes, which drops a code that is already
 * listed. Delete pressed in the names list removes the selected row, as the X button does.
 */
#include "tariffs/ui/code_choice_dialog.h"

#include "shell/session.h"
#include "shell/ui/name_search.h"
#include "tariffs/ui/chosen_codes.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>


CodeChoiceDialog::CodeChoiceDialog(Session& session, LookupRequest pickFrom, const char* codesName,
                                   const QString& deleteTip, QWidget* parent)
    : KeyboardDialog(parent), session_(session), pickFrom_(std::move(pickFrom))
{
    chosen_ = new ChosenCodes(this, "lstMain", codesName);
    chosen_->names()->setMinimumHeight(120);
    // The filter lets the Delete key in the names list remove a row; see eventFilter.
    chosen_->names()->installEventFilter(this);
    search_ = new QPushButton(QStringLiteral("..."), this);
    search_->setObjectName(QStringLiteral("btnSearch"));
    search_->setToolTip(QStringLiteral("جستجوي سريع"));
    connect(search_, &QPushButton::clicked, this, &CodeChoiceDialog::search);
    delete_ = new QPushButton(QStringLiteral("X"), this);
    delete_->setObjectName(QStringLiteral("btnDelete"));
    delete_->setToolTip(deleteTip);
    connect(delete_, &QPushButton::clicked, this, &CodeChoiceDialog::removeSelected);
    tarmim_ = new QPushButton(QStringLiteral("ترميــــــــــم "), this);
    tarmim_->setObjectName(QStringLiteral("btnTarmim"));
    connect(tarmim_, &QPushButton::clicked, this, [this] { tarmim(); });
    cancel_ = new QPushButton(QStringLiteral("انصـــراف"), this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // No button becomes the dialog's default, so Enter does not click whichever of them has focus.
    for (QPushButton* b : {search_, delete_, tarmim_, cancel_})
        b->setAutoDefault(false);
}

QGridLayout* CodeChoiceDialog::choiceGrid(const QString& label)
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(label, this), 0, 0, Qt::AlignTop);
    grid->addWidget(chosen_->names(), 0, 1);
    auto* listButtons = new QVBoxLayout;
    listButtons->addWidget(search_);
    listButtons->addWidget(delete_);
    listButtons->addStretch(1);
    grid->addLayout(listButtons, 0, 2);
    return grid;
}

void CodeChoiceDialog::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when the window is restored, so
    // the list and fields are kept then and only a show started by the program resets them.
    if (event->spontaneous())
        return;
    chosen_->clear();
    clearFields();
    search_->setFocus(Qt::OtherFocusReason);
}

bool CodeChoiceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == chosen_->names() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        // Returning true consumes the key, so the list widget itself never sees it.
        return true;
    }
    return KeyboardDialog::eventFilter(watched, event);
}

void CodeChoiceDialog::search()
{
    // When pick gives nothing the list is unchanged, and a code already listed is silently ignored
    // because add's result is not used.
    if (const auto picked = TFrmSearch::pick(session_.db(), pickFrom_, this))
        chosen_->add(picked->name, picked->code);
    search_->setFocus(Qt::OtherFocusReason);
}

void CodeChoiceDialog::removeSelected()
{
    chosen_->removeSelected();
}
