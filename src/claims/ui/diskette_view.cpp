/*
 * Builds the body both diskette forms share: a title, the prescription grid above the grid of
 * services, two read-only totals and the folder edit with a browse button. setPrescriptions
 * refills the upper model from borrowed pointers and selects the first row. The selection model's
 * currentRowChanged signal drives showServices, which refills the lower model from that row's
 * services. disketteCommand and disketteCloseButton make the buttons the forms place under the
 * view.
 */
#include "claims/ui/diskette_view.h"

#include "claims/claim_files.h"
#include "shell/ui/persian_file_dialog.h"
#include "shell/ui/pick_grid.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace claims;

namespace {

// An absent value shows as an empty cell, not as 0.
QString text(const std::optional<double>& v) { return v ? claim_files::number(*v) : QString(); }
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

DisketteView::DisketteView(QWidget* form, const QString& title, const QString& folder) : QWidget(form)
{
    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("titel"));
    title_->setWordWrap(true);

    model_ = new QStandardItemModel(this);
    // The 19 headers must stay in the order of the 19 cells that setPrescriptions builds for each
    // row.
    model_->setHorizontalHeaderLabels({QStringLiteral("ش نسخه"), QStringLiteral("سال"), QStringLiteral("ماه"),
                                       QStringLiteral("ش ليست"), QStringLiteral("كد صندوق"), QStringLiteral("ش دفترچه"),
                                       QStringLiteral("ش صفحه"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"),
                                       QStringLiteral("جنس"), QStringLiteral("سن"), QStringLiteral("نوع بيماري"),
                                       QStringLiteral("نظام پزشكي"), QStringLiteral("نام پزشك"),
                                       QStringLiteral("فاميل پزشك"), QStringLiteral("تاريخ ويزيت"),
                                       QStringLiteral("تاريخ پذيرش"), QStringLiteral("مبلغ كل"),
                                       QStringLiteral("سهم سازمان")});
    // The grid reports its keys to the form, not to this view.
    grid_ = pickGrid(form, model_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setFocusPolicy(Qt::StrongFocus);
    services_ = new QStandardItemModel(this);
    services_->setHorizontalHeaderLabels({QStringLiteral("نوع خدمت"), QStringLiteral("كدبين المللي"),
                                          QStringLiteral("شرح خدمت"), QStringLiteral("بهاي خدمت"),
                                          QStringLiteral("سهم سازمان")});
    servicesGrid_ = pickGrid(form, services_);
    servicesGrid_->setObjectName(QStringLiteral("DBGrid2"));
    // The connection needs grid_'s selection model, so it comes after pickGrid has set the model.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showServices(current.row()); });

    // The total boxes are read-only and take no focus, so Tab skips them.
    auto box = [this](const char* name) {
        auto* e = new QLineEdit(QStringLiteral("0"), this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setFixedWidth(140);
        return e;
    };
    listTotal_ = box("Edit2");
    fileTotal_ = box("Edit3");
    folder_ = new QLineEdit(folder, this);
    folder_->setObjectName(QStringLiteral("edtFolder"));
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnFolder"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        // The browse dialog opens at the current trimmed folder and offers only directories; a
        // cancel leaves the edit unchanged.
        QFileDialog ask(this, QStringLiteral("پوشه فايل هاي بيمه"), this->folder());
        ask.setObjectName(QStringLiteral("folderDialog"));
        ask.setFileMode(QFileDialog::Directory);
        ask.setOption(QFileDialog::ShowDirsOnly);
        makePersian(ask);
        if (ask.exec() == QDialog::Accepted && !ask.selectedFiles().isEmpty())
            folder_->setText(ask.selectedFiles().first());
    });
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("جمع سهم بيمه ليست :"), this));
    totals->addWidget(listTotal_);
    totals->addWidget(new QLabel(QStringLiteral("جمع سهم بيمه ديسکت:"), this));
    totals->addWidget(fileTotal_);
    totals->addWidget(new QLabel(QStringLiteral("پوشه:"), this));
    totals->addWidget(folder_, 1);
    totals->addWidget(browse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title_);
    layout->addWidget(grid_, 3);
    layout->addWidget(servicesGrid_, 1);
    layout->addLayout(totals);
}

void DisketteView::setPrescriptions(std::vector<const ClaimPrescription*> prescriptions)
{
    prescriptions_ = std::move(prescriptions);
    // Old rows are removed first, so repeated calls replace the list rather than append to it.
    model_->removeRows(0, model_->rowCount());
    for (const ClaimPrescription* p : prescriptions_) {
        QList<QStandardItem*> row;
        for (const QString& cell :
             {QString::number(p->prescription), p->accountYear, p->accountMonth, text(p->listNumber), text(p->box),
              p->insuranceNumber, text(p->pageNumber), p->name, p->family, text(p->sex), text(p->age),
              text(p->diseaseKind), p->councilNumber, p->doctorName, p->doctorFamily, p->visitDate, p->deliveryDate,
              text(p->totalPrice), text(p->insurerShare)})
            row << new QStandardItem(cell);
        model_->appendRow(row);
    }
    // Selecting row 0 fires currentRowChanged, which fills the services grid at once.
    if (!prescriptions_.empty())
        grid_->setCurrentIndex(model_->index(0, 0));
}

void DisketteView::showServices(int row)
{
    services_->removeRows(0, services_->rowCount());
    // An index outside the list, such as -1, leaves the services grid empty.
    if (row < 0 || row >= int(prescriptions_.size()))
        return;
    for (const ClaimService& s : prescriptions_[size_t(row)]->services) {
        QList<QStandardItem*> cells;
        // These five cells follow the five service headers in order.
        for (const QString& cell : {s.kindName, text(s.nationalCode), s.serviceName, text(s.tariff), text(s.insurerShare)})
            cells << new QStandardItem(cell);
        services_->appendRow(cells);
    }
}

void DisketteView::setTitle(const QString& title) { title_->setText(title); }

void DisketteView::setTotals(const QString& list, const QString& file)
{
    listTotal_->setText(list);
    fileTotal_->setText(file);
}

// Surrounding spaces are dropped, e.g. " C:/out " becomes "C:/out".
QString DisketteView::folder() const { return folder_->text().trimmed(); }

QPushButton* disketteCommand(QWidget* form, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run)
{
    // The action is owned by and added to the form, so its key works anywhere in the form; the
    // button only triggers the action, so both routes run the same function.
    auto* a = new QAction(caption, form);
    a->setObjectName(QLatin1String(name));
    // An empty sequence sets no shortcut.
    if (!key.isEmpty())
        a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, form, std::move(run));
    form->addAction(a);
    auto* b = new QPushButton(caption, form);
    // Example: name "btnDisket" gives the button "btnDisketButton", leaving "btnDisket" to the
    // action.
    b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
    // With auto-default off, Enter in the form does not press this button.
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
    return b;
}

QPushButton* disketteCloseButton(QDialog* form)
{
    auto* close = new QPushButton(QStringLiteral("خروج (F10)"), form);
    close->setObjectName(QStringLiteral("btnExit"));
    close->setAutoDefault(false);
    // The button sets no F10 key itself; clicking it rejects the dialog.
    QObject::connect(close, &QPushButton::clicked, form, &QDialog::reject);
    return close;
}
