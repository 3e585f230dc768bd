/*
 * Runs the reception-and-answers dialog: a reception page made of header, line, grid, totals,
 * moment row and a floating extra panel, and an answers page made by name. A shared
 * ReceptionPanelContext gives the panels callbacks back into the form, such as moving focus,
 * finding a field by name and reading the group. Leaving fields drives the flow: group resets the
 * screen, file number runs loadFile, then reloadLines and RefreshTotals, and prescription runs
 * showPrescription, then ShowServiceLine. Save, Edit and Delete send typedForm() to the store and
 * hand the result to applyOutcome. lines_, currentLine_ and the grid model are kept in step, and
 * ExitsSuppressed wraps every focus move the program makes itself.
 */
#include "reception/ui/reception_form.h"

#include "reception/line_display.h"
#include "reception/patient_search.h"
#include "reception/pricing.h"
#include "reception/ui/family_search.h"
#include "reception/ui/reception_extra_panel.h"
#include "reception/ui/reception_field_rules.h"
#include "reception/ui/reception_header_panel.h"
#include "reception/ui/reception_line_panel.h"
#include "reception/ui/reception_panel_kit.h"
#include "reception/ui/reception_rights.h"
#include "reception/ui/reception_totals_panel.h"
#include "reception/ui/ticket_printing.h"
#include "shell/persian_text.h"
#include "shell/session.h"
#include "shell/ui/dialog_look.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/hosted_page.h"
#include "shell/ui/screen_directory.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

using reception::ServiceGroup;

Tpaziresh_pasokh::Tpaziresh_pasokh(Session& session, QWidget* parent)
    : KeyboardDialog(parent), session_(session), store_(session), lookups_(session.db()), commands_(this)
{
    setObjectName(QStringLiteral("Tpaziresh_pasokh"));
    setWindowTitle(QStringLiteral("پذيرش و پاسخ"));
    setLayoutDirection(Qt::RightToLeft);
    setFont(dialog_look::persianFont(10));
    // The context is made before build() because each panel takes *context_ there. Its lambdas
    // read header_, line_ and extra_, which exist only once build() has run.
    context_.reset(new ReceptionPanelContext{
        session_,
        lookups_,
        [this](QWidget* w) { moveFocusTo(w); },
        [this](const QString& name) { return field(name); },
        [this] { return header_->chosenGroup(); },
        [this] { return line_->lineGroup(); },
        [this] { return extra_->isVisible(); },
        [this] { return line_->filmControlsShown(); },
    });
    build();
    // Must follow build(): the rules read the panels' fields and the commands.
    applyFieldRules();
    setFixedSize(1100, 740);
}

Tpaziresh_pasokh::~Tpaziresh_pasokh() = default;

void Tpaziresh_pasokh::showServerClock(const QString& time)
{
    moment_->setClock(time);
    answers_->showClock(time);
}

// Switching tabs moves the focus from a field of one page to the other: the program's move, not
// the user leaving the field, so no exit step runs (leaving the group box would clear the
// prescription the answers are about to take).
void Tpaziresh_pasokh::showPage(QWidget* page)
{
    ExitsSuppressed quiet(this);
    pages_->setCurrentWidget(page);
}

// The reception page's keys work only while it is shown, the answers page's only while that is:
// both use F5 to F9. Switching to the answers hands over the group and the prescription on screen.
void Tpaziresh_pasokh::pageShown()
{
    // Moving between the tabs leaves no reception field in the user's name.
    ExitsSuppressed quiet(this);
    const bool reception = pages_->currentWidget() == reception_;
    // Only these commands are hidden on the answers page. Switching tabs, Exit, Statement and Web
    // Send stay available on both pages.
    for (const char* name : {"mnuSave", "mnuEdit", "mnuDelete", "mnuNew", "mnuPayments", "mnuTicket", "mnuReceipt",
                             "ezafeh", "mnuPrevious", "mnuNext", "mnuGroupOne", "mnuQuote"})
        commands_.action(name)->setVisible(reception);
    if (!reception) {
        // The values are handed over before setShown(true), so the answers page has them when it
        // appears.
        answers_->takeOver(QStringLiteral("group"), header_->groupCode());
        answers_->takeOver(QStringLiteral("prescription"), header_->prescription());
    }
    answers_->setShown(!reception);
}

ServiceGroup Tpaziresh_pasokh::group() const { return context_->group(); }

// ---------------------------------------------------------------------------------------------
// Building the screen.

QWidget* Tpaziresh_pasokh::field(const QString& name) const
{
    // Registered fields are found first; any other name falls back to searching all descendants,
    // and a name with no widget gives null.
    if (QWidget* w = fields_.value(name))
        return w;
    return findChild<QWidget*>(name);
}

void Tpaziresh_pasokh::build()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tlbMain"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pagecontrol"));
    reception_ = new QWidget;
    reception_->setObjectName(QStringLiteral("paziresh_r"));
    // The answers page is its own subsystem's screen, made by name.
    answers_ = screen_directory::makePage(QStringLiteral("pasokh_r"), session_, nullptr);
    if (!answers_)
        answers_ = new EmptyHostedPage;
    answers_->setObjectName(QStringLiteral("pasokh_r"));
    pages_->addTab(reception_, QStringLiteral("پذيرش   CTRL+F1"));
    pages_->addTab(answers_, QStringLiteral("پاسخ   CTRL+F2"));

    header_ = new ReceptionHeaderPanel(*context_, reception_);
    line_ = new ReceptionLinePanel(*context_, reception_);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("رديف"), QStringLiteral("تاريخ پذيرش"),
                                       QStringLiteral("ساعت پذيرش"), QStringLiteral("كد گرافي"),
                                       QStringLiteral("نام گرافي")});
    grid_ = new QTableView(reception_);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setFocusPolicy(Qt::ClickFocus);
    grid_->setTabKeyNavigation(false);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setColumnWidth(0, 90);
    grid_->setColumnWidth(1, 100);
    grid_->setColumnWidth(2, 90);
    grid_->setColumnWidth(3, 90);
    // A click on a row shows that line's fields; the grid itself never takes edits.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { ShowServiceLine(index.row()); });

    totals_ = new ReceptionTotalsPanel(session_.LockedFieldColor, reception_);

    auto* buttons = new QFrame(reception_);
    buttons->setObjectName(QStringLiteral("Panel4"));

    moment_ = new ReceptionMomentRow(*context_, reception_);

    auto* page = new QVBoxLayout(reception_);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addLayout(moment_);
    page->addWidget(header_);
    page->addWidget(line_);
    page->addWidget(grid_, 1);
    page->addWidget(totals_);
    page->addWidget(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolBar);
    layout->addWidget(pages_, 1);

    // Not added to the page layout, so it floats over the page. Confirming it returns the focus to
    // the service field.
    extra_ = new ReceptionExtraPanel(reception_);
    connect(extra_, &ReceptionExtraPanel::confirmed, this, [this] { moveFocusTo(QStringLiteral("c_geraphy")); });
    // Needs pages_ and answers_ already made, since it connects to their signals; the popup, tool
    // bar and buttons below look up the commands it adds.
    buildCommands();

    // The commands: pop-up menu of the reception page, tool bar and button panel.
    commands_.attachPopup(reception_, "PopMnuPaziresh",
                          {"mnuSave", "mnuEdit", "mnuDelete", "mnuNew", "mnuPayments", "mnuTicket", "mnuReceipt",
                           "mnuPrevious", "mnuNext", "mnuQuote", "mnuAnswer", "mnuExit"});
    commands_.fillToolBar(toolBar, {"mnuPrevious", "mnuNext", "mnuStatement", "mnuWebSend"});
    commands_.fillButtonPanel(buttons, {
                                           {"btnSave", "mnuSave", QStringLiteral("ذخيره (F1)")},
                                           {"btnEdit", "mnuEdit", QStringLiteral("ويرايش (F2)")},
                                           {"btnDelete", "mnuDelete", QStringLiteral("حذف(Ctrl+F3)")},
                                           {"btnNew", "mnuNew", QStringLiteral("بيمار جديد(F4)")},
                                           {"btnPayments", "mnuPayments", QStringLiteral("پرداخت ها(F5)")},
                                           {"btnTicket", "mnuTicket", QStringLiteral("چاپ فيش (F6)")},
                                           {"btnReceipt", "mnuReceipt", QStringLiteral("رسيد بيمار(F8)")},
                                           {"btnQuote", "mnuQuote", QStringLiteral("استعلام قيمت (Ctrl+Q)")},
                                           {"btnExit", "mnuExit", QStringLiteral("خروج (F10)")},
                                       });

    connect(header_, &ReceptionHeaderPanel::fileNumberEdited, this, [this] { totals_->forgetDebtIfNothingPaid(); });
    connect(header_, &ReceptionHeaderPanel::familySearchRequested, this, &Tpaziresh_pasokh::searchFamily);
    // This exit arrives as a panel signal rather than through onLeave, so it checks suppression
    // itself.
    connect(header_, &ReceptionHeaderPanel::meliCodeLeft, this, [this] {
        if (!exitsSuppressed())
            meliCodeLeft();
    });
}

void Tpaziresh_pasokh::buildCommands()
{
    auto command = [this](const char* name, const QString& caption, const QKeySequence& key,
                          std::function<void()> handler, bool enabled = true) {
        commands_.add(name, caption, key, std::move(handler), enabled);
    };
    // The group is passed as a getter, so each command sees the group current when it runs, not
    // the one at build time.
    auto records = [this](std::function<void()> work) {
        return reception_rights::recording(session_, this, [this] { return group(); }, std::move(work));
    };
    command("mnuSave", QStringLiteral("ذخيره"), Qt::Key_F1, records([this] { save(); }));
    command("mnuEdit", QStringLiteral("ويرايش"), Qt::Key_F2, records([this] { edit(); }));
    command("mnuDelete", QStringLiteral("حذف"), QKeySequence(Qt::CTRL | Qt::Key_F3), records([this] { remove(); }));
    command("mnuNew", QStringLiteral("بيمار جديد"), Qt::Key_F4, [this] { newPatient(); });
    command("mnuPayments", QStringLiteral("پرداخت ها"), Qt::Key_F5, records([this] { openPaymentsForm(); }));
    command("mnuTicket", QStringLiteral("چاپ فيش "), Qt::Key_F6,
            [this] { ticket_printing::printTicket(session_, this, screenValues()); });
    command("mnuReceipt", QStringLiteral("رسيد بيمار"), Qt::Key_F8,
            [this] { ticket_printing::printReceipt(session_, this, screenValues()); });
    // Opened for mammography: the insurers' files ask about earlier mammograms.
    command("ezafeh", QStringLiteral("اطلاعات بيشتر جهت ديسكت بيمه F7"), Qt::Key_F7,
            [this] { toggleExtraInformation(); }, false);
    command("mnuExit", QStringLiteral("خروج"), Qt::Key_F10, [this] { CloseReception(); });
    command("mnuReception", QStringLiteral("پذيرش"), QKeySequence(Qt::CTRL | Qt::Key_F1),
            [this] { showPage(reception_); });
    command("mnuAnswer", QStringLiteral("پاسخ"), QKeySequence(Qt::CTRL | Qt::Key_F2),
            [this] { showPage(answers_); });
    connect(pages_, &QTabWidget::currentChanged, this, [this] { pageShown(); });
    connect(answers_, &HostedPage::hostTabWanted, this, [this] { showPage(reception_); });
    // Lets eventFilter catch clicks on tabs and route them through showPage.
    pages_->tabBar()->installEventFilter(this);
    connect(answers_, &HostedPage::closeWanted, this, [this] { CloseReception(); });
    command("mnuPrevious", QStringLiteral("بيمار قبلي"), QKeySequence(Qt::CTRL | Qt::Key_P),
            [this] { previousPrescription(); });
    command("mnuNext", QStringLiteral("بيمار بعدي"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { nextPrescription(); });
    // Alt+F1 does nothing while the answers page is shown.
    command("mnuGroupOne", QString(), QKeySequence(Qt::ALT | Qt::Key_F1), [this] {
        if (pages_->currentWidget() == reception_)
            header_->setGroup(ServiceGroup::Radiology);
    });
    command("mnuQuote", QStringLiteral("استعلام قيمت"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { showQuote(); });
    command("mnuStatement", QStringLiteral("صورتحساب بيمار"), {},
            [this] { screen_directory::open(QStringLiteral("Tr_sorathesab"), session_, this); });
    command("mnuWebSend", QStringLiteral("ارسال اينترنتي"), {}, records([this] { sendToWebService(); }));
}

void Tpaziresh_pasokh::applyFieldRules()
{
    // Every field of the reception page is watched for its keys and for being left.
    QList<QWidget*> watched = moment_->fields();
    // If two widgets share an objectName, the later one replaces the earlier in fields_.
    watched << header_->fields() << line_->fields() << extra_->fields();
    for (QWidget* w : watched) {
        fields_.insert(w->objectName(), w);
        w->installEventFilter(this);
    }

    const ReceptionFieldRules rules(*header_, *line_,
                                    {[this] { groupLeft(); }, [this] { fileLeft(); }, [this] { prescriptionLeft(); },
                                     [this] { searchFamily(); }});
    for (const auto& step : rules.exits())
        onLeave(field(QLatin1String(step.field)), step.run);
    for (const auto& a : ReceptionFieldRules::arrows())
        setArrows(field(QLatin1String(a.field)),
                  {field(QString(a.left)), field(QString(a.up)), field(QString(a.right)), field(QString(a.down))});
    for (const auto& pick : rules.picks())
        onPick(field(QLatin1String(pick.field)), pick.run);

    // Consecutive existing fields are chained; a missing name is skipped, so the field before it
    // is chained straight to the next one found.
    QWidget* previous = nullptr;
    for (const char* name : ReceptionFieldRules::tabOrder()) {
        QWidget* w = field(QLatin1String(name));
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// ---------------------------------------------------------------------------------------------
// Showing and clearing.

void Tpaziresh_pasokh::showEvent(QShowEvent* event)
{
    KeyboardDialog::showEvent(event);
    // Coming back from being minimised is not a new showing.
    if (event->spontaneous())
        return;
    // Everything below moves focus or changes fields as the program's own step, so exit steps are
    // held off. The group is set to Radiology before the film controls are shown. Focus lands on
    // the group field last.
    ExitsSuppressed quiet(this);
    ClearAdmission();
    ClearServiceLine();
    header_->clearForShowing();
    totals_->clear(QString());
    totals_->resetAccount();
    moment_->setUser(session_.CurrentUserName);
    answers_->reset();
    pages_->setCurrentWidget(reception_);
    header_->setGroup(ServiceGroup::Radiology);
    showFilmControls(true);
    auto next = session_.ComputeNextRadif();
    // A failed number lookup is reported, but the showing carries on.
    if (next)
        moment_->setLastNumber(*next);
    else
        showSystemError(this, next.message());
    extra_->hide();
    line_->placeFilmList();
    field(QStringLiteral("c_tservice"))->setFocus(Qt::OtherFocusReason);
}

QString Tpaziresh_pasokh::today()
{
    // The server date is fetched once and cached in the session. A failed fetch returns an empty
    // string without caching, so the next call tries again.
    if (!session_.Today.isEmpty())
        return session_.Today;
    auto date = session_.ServerDate();
    if (!date) {
        showSystemError(this, date.message());
        return QString();
    }
    session_.Today = *date;
    return *date;
}

void Tpaziresh_pasokh::ClearAdmission()
{
    totals_->clear(QString());
    const QString date = today();
    moment_->setAdmissionDate(date);
    // The admission moment is the local time when the screen is cleared. For example, 14:05:37
    // shows as the clock "14:05".
    session_.AdmissionMoment = QDateTime::currentDateTime();
    session_.AdmissionClock = session_.AdmissionMoment.toString(QStringLiteral("HH:mm"));
    moment_->setClock(session_.AdmissionClock);
    header_->clear(date);
    line_->clearDiscount();
    extra_->clear();
    // lines_, the selection and the grid rows are cleared together, keeping index r of lines_
    // equal to grid row r.
    lines_.clear();
    currentLine_ = -1;
    model_->removeRows(0, model_->rowCount());
}

void Tpaziresh_pasokh::ClearServiceLine() { line_->clear(); }

// ---------------------------------------------------------------------------------------------
// Keys and leaving fields.

void Tpaziresh_pasokh::closeByKey(int) { CloseReception(); }

bool Tpaziresh_pasokh::eventFilter(QObject* watched, QEvent* event)
{
    // A click on a tab switches like the keys do.
    if (watched == pages_->tabBar() && event->type() == QEvent::MouseButtonPress) {
        // A press on a tab is consumed, so the tab bar never switches on its own. A press on the
        // current tab is consumed without switching, and a press outside any tab (index -1) passes
        // on.
        const int index = pages_->tabBar()->tabAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index >= 0 && index != pages_->currentIndex())
            showPage(pages_->widget(index));
        return index >= 0;
    }
    // The keys and exits every form shares come first: a pick list, an arrow key, a field left.
    if (KeyboardDialog::eventFilter(watched, event))
        return true;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The header panel is asked first; the line panel sees the key only if the header did not
        // take it.
        return header_->fieldKey(watched, key) || line_->fieldKey(watched, key);
    }
    return false;
}

// Leaving the group chooses the lines table and resets the screen for it.
void Tpaziresh_pasokh::groupLeft()
{
    header_->checkGroup();
    applyGroup();
    moveFocusTo(QStringLiteral("sh_parvandeh"));
}

void Tpaziresh_pasokh::applyGroup()
{
    // sono=true hides the film controls and draws the next number from the sonography sequence;
    // otherwise the radiography sequence is used.
    auto resetFor = [this](bool sono) {
        header_->clearGroupFields();
        showFilmControls(!sono);
        ClearAdmission();
        ClearServiceLine();
        auto next = sono ? session_.ComputeNextSonoRadif() : session_.ComputeNextRadif();
        if (next)
            moment_->setLastNumber(*next);
        else
            showSystemError(this, next.message());
        header_->setPrescription(QString());
        header_->setFileNumber(QString());
    };
    switch (group()) {
    case ServiceGroup::Radiology:
        resetFor(false);
        break;
    case ServiceGroup::Mammography:
        // The film controls are hidden only after Sonography, so the screen resets only when
        // coming from there. Coming from Radiology, what has been typed is kept.
        if (!line_->filmControlsShown())
            resetFor(false);
        commands_.action("ezafeh")->setEnabled(true);
        break;
    case ServiceGroup::Sonography:
        resetFor(true);
        break;
    // Other leaves the screen and its numbering untouched.
    case ServiceGroup::Other:
        break;
    }
}

void Tpaziresh_pasokh::showFilmControls(bool visible)
{
    header_->showFilmControls(visible);
    line_->showFilmControls(visible);
}

// Leaving the file number loads the file.
void Tpaziresh_pasokh::fileLeft()
{
    // A blank or whitespace-only file number empties the screen and the account instead of
    // loading.
    if (header_->fileNumber().trimmed().isEmpty()) {
        ClearAdmission();
        ClearServiceLine();
        totals_->resetAccount();
        return;
    }
    LoadAdmission();
}

void Tpaziresh_pasokh::LoadAdmission() { loadFile(); }

bool Tpaziresh_pasokh::loadFile()
{
    auto file = store_.LoadAdmission(header_->fileNumber());
    if (!file) {
        // A failure that is not a system fault clears the screen before it is reported; a system
        // fault leaves the screen as it was. Either way the caller gets false.
        if (!file.status().isSystemFailure()) {
            ClearAdmission();
            ClearServiceLine();
        }
        showFailure(this, file.status());
        return false;
    }
    ClearAdmission();
    ClearServiceLine();
    header_->showFile(*file);
    reloadLines();
    RefreshTotals();
    return true;
}

void Tpaziresh_pasokh::reloadLines()
{
    // The selected line stays selected when it is still there.
    const bool keeping = currentLine_ >= 0 && currentLine_ < int(lines_.size());
    const qint64 keep = keeping ? lines_[size_t(currentLine_)].row : -1;
    lines_.clear();
    currentLine_ = -1;
    model_->removeRows(0, model_->rowCount());
    const auto file = reception_lookup::codeNumber(header_->fileNumber());
    // A file number that is not a number leaves the grid empty.
    if (!file)
        return;
    auto rows = store_.fileLines(group(), *file);
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    lines_ = std::move(*rows);
    for (int r = 0; r < int(lines_.size()); ++r) {
        const ServiceLine& line = lines_[size_t(r)];
        QList<QStandardItem*> items;
        for (const QString& cell : {LineDisplay::number(line.prescription), line.date, line.time,
                                    LineDisplay::number(line.service), isolateLeftToRight(line.serviceName)})
            items << new QStandardItem(cell);
        model_->appendRow(items);
        if (keeping && line.row == keep)
            currentLine_ = r;
    }
    // With no kept line, currentLine_ is -1 and the grid selection is cleared.
    selectGridRow(currentLine_);
}

void Tpaziresh_pasokh::selectGridRow(int row)
{
    if (row >= 0 && row < model_->rowCount()) {
        grid_->setCurrentIndex(model_->index(row, 0));
    } else {
        grid_->setCurrentIndex(QModelIndex());
        grid_->clearSelection();
    }
}

void Tpaziresh_pasokh::RefreshTotals()
{
    auto totals = store_.RefreshTotals(group(), header_->fileNumber(), header_->prescription());
    if (!totals) {
        showSystemError(this, totals.message());
        return;
    }
    totals_->showTotals(*totals);
}

// Leaving the prescription number loads the file that holds it and shows it.
void Tpaziresh_pasokh::prescriptionLeft()
{
    const auto number = reception_lookup::codeNumber(header_->prescription());
    // A prescription that is not a number is ignored.
    if (!number)
        return;
    showPrescription(*number);
}

void Tpaziresh_pasokh::showPrescription(qint64 number)
{
    auto file = store_.fileOfPrescription(group(), number);
    // The outer result carries a fault; an empty inner value means no file holds the prescription,
    // so the field is emptied.
    if (!file) {
        showSystemError(this, file.message());
        return;
    }
    if (!*file) {
        header_->setPrescription(QString());
        return;
    }
    header_->setFileNumber(QString::number(**file));
    if (!loadFile())
        return;
    // Written only after the file loaded; a failed load returns before this line.
    header_->setPrescription(QString::number(number));
    // The prescription typed, not the file's first one.
    int index = 0;
    for (int r = 0; r < int(lines_.size()); ++r) {
        if (lines_[size_t(r)].prescription == number) {
            index = r;
            break;
        }
    }
    ShowServiceLine(index);
}

void Tpaziresh_pasokh::ShowServiceLine(int index)
{
    if (lines_.empty())
        return;
    // An out-of-range index shows the first line instead.
    if (index < 0 || index >= int(lines_.size()))
        index = 0;
    ExitsSuppressed quiet(this);
    const ServiceLine& line = lines_[size_t(index)];
    const ServiceLineView v = serviceLineView(line);
    currentLine_ = index;
    selectGridRow(index);

    // The line first: the header looks the executor and reporter up for the line's group.
    line_->showLine(v);
    header_->showLine(v);
    extra_->showLine(v);

    // The line's own totals replace the file totals shown by RefreshTotals.
    auto totals = store_.lineTotals(group(), line);
    if (totals)
        totals_->showTotals(*totals);
    else
        showSystemError(this, totals.message());

    // Films are fetched only for Radiology and Mammography, and only when the prescription and
    // service codes are both numbers.
    line_->clearFilms(v.serviceCode);
    if (header_->chosenGroup() == ServiceGroup::Radiology || header_->chosenGroup() == ServiceGroup::Mammography) {
        const auto prescription = reception_lookup::codeNumber(v.prescription);
        const auto service = reception_lookup::codeNumber(v.serviceCode);
        if (prescription && service) {
            auto films = store_.lineFilms(*prescription, *service);
            if (!films)
                showSystemError(this, films.message());
            else
                line_->addFilms(*films);
        }
    }
    moveFocusTo(QStringLiteral("c_geraphy"));
}

// A national code typed that is on file offers the patients who have it.
void Tpaziresh_pasokh::meliCodeLeft()
{
    const QString meli = header_->meliCode();
    // The search needs both an insurer code and a national code.
    if (header_->insurerCode().trimmed().isEmpty() || meli.isEmpty())
        return;
    auto rows = PatientSearch(session_.db()).byInsuranceNumber(header_->insurerCode(), meli, header_->isTamin());
    if (!rows) {
        showSystemError(this, rows.message());
        return;
    }
    // No match opens nothing.
    if (rows->empty())
        return;
    familySearch()->setGroup(group());
    familySearch()->showFound(*rows);
}

void Tpaziresh_pasokh::searchFamily()
{
    familySearch()->setGroup(group());
    familySearch()->showSearch();
}

Tfind_familyB* Tpaziresh_pasokh::familySearch()
{
    // Made on first use and connected once; later calls reuse the same window.
    if (!familySearch_) {
        familySearch_ = new Tfind_familyB(session_, this);
        connect(familySearch_, &Tfind_familyB::filePicked, this, &Tpaziresh_pasokh::filePicked);
    }
    return familySearch_;
}

void Tpaziresh_pasokh::filePicked(qint64 file)
{
    ExitsSuppressed quiet(this);
    // Brings the reception window back in front of the search window.
    activateWindow();
    header_->setFileNumber(QString::number(file));
    // Emptying the prescription makes fileLeft load the whole file rather than one prescription.
    header_->setPrescription(QString());
    fileLeft();
    moveFocusTo(QStringLiteral("sh_daftar"));
}

// ---------------------------------------------------------------------------------------------
// Commands.

AdmissionForm Tpaziresh_pasokh::typedForm() const
{
    AdmissionForm f;
    header_->fill(f);
    extra_->fill(f);
    f.admissionDate = moment_->admissionDate();
    line_->fill(f);
    // selectedRow is set only when a grid line is selected; otherwise the AdmissionForm default
    // stays.
    if (currentLine_ >= 0 && currentLine_ < int(lines_.size()))
        f.selectedRow = lines_[size_t(currentLine_)].row;
    return f;
}

void Tpaziresh_pasokh::save()
{
    // Runs before typedForm() reads the panels, so anything it puts into the line panel goes into
    // the saved form.
    line_->proposeFilmsBeforeSave();
    applyOutcome(store_.save(typedForm()), Command::Save);
}

void Tpaziresh_pasokh::edit() { applyOutcome(store_.edit(typedForm()), Command::Edit); }

void Tpaziresh_pasokh::remove() { applyOutcome(store_.remove(typedForm()), Command::Remove); }

void Tpaziresh_pasokh::applyOutcome(const AdmissionOutcome& outcome, Command command)
{
    // Runs for failed outcomes too: the file number, clock, prescription, discount, grid and
    // totals are updated before the ok() check further down.
    ExitsSuppressed quiet(this);
    if (!outcome.fileNumber.isEmpty())
        header_->setFileNumber(outcome.fileNumber);
    if (!outcome.admissionClock.isEmpty()) {
        session_.AdmissionClock = outcome.admissionClock;
        moment_->setClock(outcome.admissionClock);
    }
    if (outcome.prescription && command == Command::Save)
        header_->setPrescription(QString::number(*outcome.prescription));
    // When the store priced the line but did not write it, the computed discount is shown; with no
    // discount both fields are emptied.
    if (command != Command::Remove && !outcome.lineWritten && outcome.priced) {
        line_->setDiscount(outcome.discount ? QString::number(outcome.discount->amount) : QString(),
                           outcome.discount ? QString::number(outcome.discount->percent) : QString());
    }

    // The grid and the totals follow every command on an open file.
    if (!header_->fileNumber().isEmpty()) {
        // After a successful Save or Delete the old selection is dropped before reloading; Edit
        // keeps the selected line.
        if (outcome.ok() && command == Command::Save)
            currentLine_ = -1;
        if (outcome.ok() && command == Command::Remove)
            currentLine_ = -1;
        reloadLines();
        if (outcome.ok() && command == Command::Save && outcome.prescription) {
            // The line just saved is the selected one: the last of its prescription.
            for (int r = int(lines_.size()) - 1; r >= 0; --r) {
                if (lines_[size_t(r)].prescription == *outcome.prescription) {
                    currentLine_ = r;
                    selectGridRow(r);
                    break;
                }
            }
        }
        RefreshTotals();
    }

    // Messages are shown in a fixed order: errors first, then the plain message, then the
    // confirmation.
    for (const Status& error : outcome.errors)
        showFailure(this, error);
    if (!outcome.plainMessage.isEmpty())
        showPlainMessage(this, outcome.plainMessage);
    if (!outcome.confirmation.isEmpty())
        Tok::showConfirmation(this, outcome.confirmation);
    if (!outcome.ok())
        return;

    if (command == Command::Save && outcome.prescription)
        moment_->setLastNumber(*outcome.prescription);
    // A written or removed line empties the line fields and sends focus to the outcome's field, or
    // to the service field if none was given.
    if (outcome.lineWritten || command == Command::Remove) {
        ClearServiceLine();
        moveFocusTo(outcome.focus.isEmpty() ? QStringLiteral("c_geraphy") : outcome.focus);
    } else if (!outcome.focus.isEmpty()) {
        moveFocusTo(outcome.focus);
    }
}

void Tpaziresh_pasokh::CloseReception()
{
    ExitsSuppressed quiet(this);
    ClearAdmission();
    ClearServiceLine();
    totals_->resetAccount();
    // The family search window is closed only if it was ever made.
    if (familySearch_)
        familySearch_->close();
    // reject() closes the dialog after the screen and account are cleared.
    reject();
}
