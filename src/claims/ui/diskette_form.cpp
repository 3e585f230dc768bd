#include "claims/ui/diskette_form.h"

#include "claims/claim_export.h"
#include "claims/claim_files.h"
#include "printing/ui/report_preview.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/pick_grid.h"
#include "shell/ui/work_progress.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace claims;

namespace {

// The desk's own settings file.
struct DeskSettings : QSettings {
    DeskSettings() : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("radiology"), QStringLiteral("desk")) {}
};

QString text(const std::optional<double>& v) { return v ? claim_files::number(*v) : QString(); }
QString text(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

void previewClaimList(QWidget* parent, const claim_list::ListTitle& title,
                      const std::vector<ClaimPrescription>& prescriptions)
{
    report::previewReport(parent, claim_list::build(title, prescriptions), title.title);
}

QString Tp_disket::deskFolder()
{
    DeskSettings s;
    return s.value(QStringLiteral("claims/folder"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

void Tp_disket::setDeskFolder(const QString& folder)
{
    DeskSettings s;
    s.setValue(QStringLiteral("claims/folder"), folder);
}

Tp_disket::Tp_disket(Session& session, ClaimRequest request, std::vector<ClaimPrescription> prescriptions, Mode mode,
                     QString title, QWidget* parent)
    : KeyboardDialog(parent),
      session_(session),
      request_(std::move(request)),
      prescriptions_(std::move(prescriptions)),
      mode_(mode),
      title_(std::move(title))
{
    setObjectName(QStringLiteral("Tp_disket"));
    setWindowTitle(QStringLiteral("ديسكت بيمه"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    setEnterMovesOn(false);
    build();
}

void Tp_disket::build()
{
    auto* caption = new QLabel(title_, this);
    caption->setObjectName(QStringLiteral("titel"));
    caption->setWordWrap(true);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("ش نسخه"), QStringLiteral("سال"), QStringLiteral("ماه"),
                                       QStringLiteral("ش ليست"), QStringLiteral("كد صندوق"), QStringLiteral("ش دفترچه"),
                                       QStringLiteral("ش صفحه"), QStringLiteral("نام"), QStringLiteral("نام خانوادگي"),
                                       QStringLiteral("جنس"), QStringLiteral("سن"), QStringLiteral("نوع بيماري"),
                                       QStringLiteral("نظام پزشكي"), QStringLiteral("نام پزشك"),
                                       QStringLiteral("فاميل پزشك"), QStringLiteral("تاريخ ويزيت"),
                                       QStringLiteral("تاريخ پذيرش"), QStringLiteral("مبلغ كل"),
                                       QStringLiteral("سهم سازمان")});
    for (const ClaimPrescription& p : prescriptions_) {
        QList<QStandardItem*> row;
        for (const QString& cell :
             {QString::number(p.prescription), p.accountYear, p.accountMonth, text(p.listNumber), text(p.box),
              p.insuranceNumber, text(p.pageNumber), p.name, p.family, text(p.sex), text(p.age), text(p.diseaseKind),
              p.councilNumber, p.doctorName, p.doctorFamily, p.visitDate, p.deliveryDate, text(p.totalPrice),
              text(p.insurerShare)})
            row << new QStandardItem(cell);
        model_->appendRow(row);
    }
    grid_ = pickGrid(this, model_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setFocusPolicy(Qt::StrongFocus);
    services_ = new QStandardItemModel(this);
    services_->setHorizontalHeaderLabels({QStringLiteral("نوع خدمت"), QStringLiteral("كدبين المللي"),
                                          QStringLiteral("شرح خدمت"), QStringLiteral("بهاي خدمت"),
                                          QStringLiteral("سهم سازمان")});
    servicesGrid_ = pickGrid(this, services_);
    servicesGrid_->setObjectName(QStringLiteral("DBGrid2"));
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { showServices(current.row()); });
    if (!prescriptions_.empty())
        grid_->setCurrentIndex(model_->index(0, 0));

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
    folder_ = new QLineEdit(deskFolder(), this);
    folder_->setObjectName(QStringLiteral("edtFolder"));
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnFolder"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("پوشه فايل هاي بيمه"), folder());
        if (!chosen.isEmpty())
            folder_->setText(chosen);
    });
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("جمع سهم بيمه ليست :"), this));
    totals->addWidget(listTotal_);
    totals->addWidget(new QLabel(QStringLiteral("جمع سهم بيمه ديسکت:"), this));
    totals->addWidget(fileTotal_);
    totals->addWidget(new QLabel(QStringLiteral("پوشه:"), this));
    totals->addWidget(folder_, 1);
    totals->addWidget(browse);

    auto command = [this](const char* name, const QString& caption, const QKeySequence& key, void (Tp_disket::*run)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, run);
        addAction(a);
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name) + QStringLiteral("Button"));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, a, &QAction::trigger);
        return b;
    };
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(command("btnDisket", QStringLiteral("ساخت ديسكت (Shift+D)"), QKeySequence(Qt::SHIFT | Qt::Key_D),
                               &Tp_disket::writeTagFile));
    if (mode_ == Mode::General)
        buttons->addWidget(command("mnuMakeDisket", QStringLiteral("ساخت ديسکت"), {}, &Tp_disket::writeGeneralFiles));
    buttons->addWidget(command("btnList", QStringLiteral("نمايش ليست(Shift+L)"), QKeySequence(Qt::SHIFT | Qt::Key_L),
                               &Tp_disket::showList));
    auto* close = new QPushButton(QStringLiteral("خروج (F10)"), this);
    close->setObjectName(QStringLiteral("btnExit"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(grid_, 3);
    layout->addWidget(servicesGrid_, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    resize(1100, 700);
}

void Tp_disket::showServices(int row)
{
    services_->removeRows(0, services_->rowCount());
    if (row < 0 || row >= int(prescriptions_.size()))
        return;
    for (const ClaimService& s : prescriptions_[size_t(row)].services) {
        QList<QStandardItem*> cells;
        for (const QString& cell : {s.kindName, text(s.nationalCode), s.serviceName, text(s.tariff), text(s.insurerShare)})
            cells << new QStandardItem(cell);
        services_->appendRow(cells);
    }
}

QString Tp_disket::folder() const { return folder_->text().trimmed(); }

void Tp_disket::writeTagFile()
{
    if (running_)
        return;
    running_ = true;
    listTotal_->setText(QStringLiteral("0"));
    fileTotal_->setText(QStringLiteral("0"));
    Result<claim_export::TagExport> written = claim_export::TagExport();
    {
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        written = claim_export::writeTagFile(session_.db(), request_, session_.TodayFull.left(2), QString(), folder(),
                                             progress.callback());
    }
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    setDeskFolder(folder());
    listTotal_->setText(QString::number(written->totals.listInsurerShare));
    fileTotal_->setText(QString::number(written->totals.fileInsurerShare));
    Tok::showConfirmation(this, claim_text::tagFileWritten.arg(QDir::toNativeSeparators(written->path)));
}

void Tp_disket::writeGeneralFiles()
{
    if (running_)
        return;
    running_ = true;
    Result<QStringList> written = QStringList();
    {
        WorkProgress progress(this, QStringLiteral("تهيه ديسکت بيمه ..."));
        written = claim_export::writeGeneralFiles(session_.db(), request_, folder(), progress.callback());
    }
    running_ = false;
    if (!written) {
        showFailure(this, written.status(), RefusalShown::InPlainMessage);
        return;
    }
    setDeskFolder(folder());
}

void Tp_disket::showList()
{
    // The list is the claim view's, whichever mode the form shows.
    Result<std::vector<ClaimPrescription>> rows = std::vector<ClaimPrescription>();
    {
        WorkProgress progress(this, QStringLiteral("خواندن نسخه هاي بيمه ..."));
        rows = ClaimStore(session_.db()).viewClaim(request_, progress.callback());
    }
    if (!rows) {
        showFailure(this, rows.status());
        return;
    }
    if (rows->empty()) {
        Terrore::showError(this, claim_text::noData);
        return;
    }
    previewClaimList(this, claim_list::ListTitle{session_.LetterheadTitle, title_}, *rows);
}
