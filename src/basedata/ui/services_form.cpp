/*
 * Builds and drives the services form: a master grid of service groups and a detail grid holding
 * the current group's services, each grid with its own edit panel. Rows are read through
 * ServiceStore and cached in groups_ and services_. The base panel calls startNew, startEdit,
 * store and masterRowChanged, and these refill the grids through fillGrid and reselect a row by
 * its code. The service panel shows or hides its code and ICD boxes according to the group's rule.
 * It looks up the tariff-book code on every change and refuses an unknown code once the box is
 * left. A save asks the store for problems first and writes only when there are none.
 */
#include "basedata/ui/services_form.h"

#include "shell/session.h"
#include "shell/ui/dialogs.h"
#include "shell/ui/tariff_search.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

// The text for the state column of both grids, taken from the active flag.
QString stateText(bool active) { return active ? QStringLiteral("فعال") : QStringLiteral("غير فعال"); }

// Maps the stored service kind to the text of the kind column. Kind 0 is also what startEdit tests
// to set the mammography box. Any value other than 0, 1 or 2 shows an empty cell.
QString kindText(int serCode)
{
    switch (serCode) {
    case 0: return QStringLiteral("مامو گرافي");
    case 1: return QStringLiteral("راديو");
    case 2: return QStringLiteral("سونو");
    default: return {};
    }
}

// An absent number shows as an empty cell or box, not as zero.
QString numberText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QString(); }

// Each entry box gets an object name so it can be found by name. Its length is capped at 18
// characters unless the caller passes another width.
QLineEdit* box(QWidget* parent, const char* name, int maxLength = 18)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

// Read-only boxes take no focus, so the arrow-key flow never stops on them. They are filled only
// by the tariff lookup and the book search.
QLineEdit* readOnlyBox(QWidget* parent, const char* name)
{
    QLineEdit* e = box(parent, name, 250);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QCheckBox* check(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

}  // namespace

// The heading lists must follow the order of the QStringList that each fillGrid lambda builds: two
// cells for a group and ten for a service.
TFmservices::TFmservices(Session& session, QWidget* parent)
    : MasterDetailPanel(session, QStringLiteral("N7"), Qt::Vertical, parent), store_(session.db())
{
    setObjectName(QStringLiteral("FmServices"));
    setWindowTitle(QStringLiteral(" سرويس ها"));
    setGrids(QStringLiteral("groupsGrid"), {QStringLiteral("گروه سرويس"), QStringLiteral("وضعيت")},
             QStringLiteral("servicesGrid"),
             {QStringLiteral("كد"), QStringLiteral("نام سرويس"), QStringLiteral("كد بين المللي"), QStringLiteral("تعرفه"),
              QStringLiteral("مازاد"), QStringLiteral("درصد"), QStringLiteral("وضعيت"), QStringLiteral("نوع سرويس"),
              QStringLiteral("نوع"), QStringLiteral("داخلي")});
    // Both panels are built before the first reload, which passes no group to reselect.
    buildGroupPanel();
    buildServicePanel();
    reloadGroups(std::nullopt);
    resize(1000, 640);
}

void TFmservices::buildGroupPanel()
{
    // The cancel button is looked up below by the name groupCancel, which matches the "group"
    // prefix given here. The service panel follows the same pattern with "service" and
    // serviceCancel.
    groupPanel_ = addPanel(QStringLiteral("groupPanel"), QStringLiteral("group"));
    groupName_ = box(groupPanel_, "groupName", 50);
    groupName_->setMinimumWidth(260);
    groupActive_ = check(groupPanel_, "groupActive", QStringLiteral("فعال :"));
    auto* layout = new QGridLayout(groupPanel_);
    layout->addWidget(new QLabel(QStringLiteral(": نام"), groupPanel_), 0, 0);
    layout->addWidget(groupName_, 0, 1);
    layout->addWidget(groupActive_, 1, 1);
    auto* buttons = new QHBoxLayout;
    QPushButton* save = panelSaveButton(groupPanel_);
    buttons->addWidget(save);
    buttons->addWidget(groupPanel_->findChild<QPushButton*>(QStringLiteral("groupCancel")));
    layout->addLayout(buttons, 2, 0, 1, 2);
    // setFlow names the widget that comes next and the one that comes before. The name box, the
    // active flag and the save button form a loop.
    setFlow(groupName_, groupActive_, save);
    setFlow(groupActive_, save, groupName_);
}

void TFmservices::buildServicePanel()
{
    servicePanel_ = addPanel(QStringLiteral("servicePanel"), QStringLiteral("service"));
    QWidget* p = servicePanel_;
    code_ = box(p, "serviceCode");
    codeLabel_ = new QLabel(QStringLiteral(": كد"), p);
    icd_ = box(p, "serviceIcd");
    icdLabel_ = new QLabel(QStringLiteral("كد ICD :"), p);
    name_ = box(p, "serviceName", 50);
    name_->setMinimumWidth(320);
    rvuCode_ = box(p, "rvuCode", 20);
    rvuCode_->setToolTip(QStringLiteral("Page Down: جستجوي كتاب ارزش نسبي"));
    rvuTitle_ = readOnlyBox(p, "rvuTitle");
    proUnit_ = readOnlyBox(p, "proUnit");
    techUnit_ = readOnlyBox(p, "techUnit");
    star_ = new QLabel(QStringLiteral("*******ستاره دار****"), p);
    star_->setObjectName(QStringLiteral("starLabel"));
    star_->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    star_->hide();
    tarefeh_ = box(p, "tarefeh");
    pesc_ = box(p, "pesc");
    num_ = box(p, "num");
    mazad_ = box(p, "mazad");
    active_ = check(p, "serviceActive", QStringLiteral("فعال : "));
    mammography_ = check(p, "mammography", QStringLiteral("اين سرويس ماموگرافي است"));
    // Kind and place are set by the group rule and kept, not chosen here.
    surgical_ = check(p, "surgical", QStringLiteral("جراحي:"));
    surgical_->hide();
    // Although these two boxes are hidden, draft() still reads both of them, so startNew and
    // startEdit must set them each time.
    internal_ = check(p, "internal", QStringLiteral("داخلي:"));
    internal_->hide();

    // The layout has four columns. The labels sit in column 0, with a second label and box in
    // columns 2 and 3 where a row holds two fields.
    auto* layout = new QGridLayout(p);
    int r = 0;
    layout->addWidget(codeLabel_, r, 0);
    layout->addWidget(code_, r, 1);
    layout->addWidget(icdLabel_, r, 2);
    layout->addWidget(icd_, r, 3);
    ++r;
    layout->addWidget(new QLabel(QStringLiteral(": نام"), p), r, 0);
    layout->addWidget(name_, r, 1, 1, 3);
    ++r;
    layout->addWidget(new QLabel(QStringLiteral(" كد ارزش نسبي :"), p), r, 0);
    layout->addWidget(rvuCode_, r, 1);
    layout->addWidget(star_, r, 2, 1, 2);
    ++r;
    layout->addWidget(rvuTitle_, r, 1, 1, 3);
    ++r;
    layout->addWidget(new QLabel(QStringLiteral("جزء حرفه اي:"), p), r, 0);
    layout->addWidget(proUnit_, r, 1);
    layout->addWidget(new QLabel(QStringLiteral("جزء فني:"), p), r, 2);
    layout->addWidget(techUnit_, r, 3);
    ++r;
    layout->addWidget(new QLabel(QStringLiteral(": تعرفه"), p), r, 0);
    layout->addWidget(tarefeh_, r, 1);
    layout->addWidget(new QLabel(QStringLiteral(": درصد"), p), r, 2);
    layout->addWidget(pesc_, r, 3);
    ++r;
    layout->addWidget(new QLabel(QStringLiteral(":كد بين المللي"), p), r, 0);
    layout->addWidget(num_, r, 1);
    layout->addWidget(new QLabel(QStringLiteral(":مازاد"), p), r, 2);
    layout->addWidget(mazad_, r, 3);
    ++r;
    layout->addWidget(active_, r, 1);
    layout->addWidget(mammography_, r, 2, 1, 2);
    ++r;
    layout->addWidget(surgical_, r, 1);
    layout->addWidget(internal_, r, 2);
    ++r;
    auto* buttons = new QHBoxLayout;
    QPushButton* save = panelSaveButton(servicePanel_);
    buttons->addWidget(save);
    buttons->addWidget(servicePanel_->findChild<QPushButton*>(QStringLiteral("serviceCancel")));
    layout->addLayout(buttons, r, 0, 1, 4);

    // The flow runs top to bottom through the boxes. The previous target of name_ is replaced by
    // showOwnCodeBoxes each time a service is opened, and active_ has no previous target.
    setFlow(code_, name_, save);
    setFlow(icd_, name_, code_);
    setFlow(name_, rvuCode_, save);  // Up goes to the code box when it is shown (showOwnCodeBoxes)
    setFlow(rvuCode_, tarefeh_, name_);
    setFlow(tarefeh_, pesc_, rvuCode_);
    setFlow(pesc_, num_, tarefeh_);
    setFlow(num_, mazad_, pesc_);
    setFlow(mazad_, save, num_);
    setFlow(active_, save, nullptr);

    // Every change to the text runs a store lookup, so the title and units follow the typing.
    // Leaving the box starts the unknown-code check, and Page Down opens the book search.
    connect(rvuCode_, &QLineEdit::textChanged, this, &TFmservices::lookUpTariffCode);
    onLeave(rvuCode_, [this] { tariffCodeLeft(); });
    onPick(rvuCode_, [this] { searchTariffBook(); }, PickKeys::PageDown);
}

// If the read fails, groups_ and the grid keep what they held before. On success the group whose
// code equals select is reselected.
void TFmservices::reloadGroups(std::optional<qint64> select)
{
    auto groups = store_.groups();
    if (!groups) {
        showSystemError(this, groups.message());
        return;
    }
    groups_ = std::move(*groups);
    fillGrid(
        Grid::Master, groups_, [](const ServiceGroup& g) { return QStringList{g.name, stateText(g.active)}; },
        [](const ServiceGroup& g) { return g.code; }, select);
}

// A new group row discards the services shown and selects none.
void TFmservices::masterRowChanged(int) { reloadServices(std::nullopt); }

void TFmservices::reloadServices(std::optional<qint64> select)
{
    // The vector is cleared first so that, with no current group, the detail grid is emptied.
    services_.clear();
    if (const ServiceGroup* group = currentGroup()) {
        auto services = store_.services(group->code);
        if (!services) {
            showSystemError(this, services.message());
            return;
        }
        services_ = std::move(*services);
    }
    fillGrid(
        Grid::Detail, services_,
        [](const Service& s) {
            // num fills the third column, under the international-code heading, which is the same
            // label the panel puts beside num_. The last two cells turn the surgical and internal
            // flags into words.
            return QStringList{QString::number(s.code), s.name, numberText(s.num), numberText(s.tarefeh),
                               numberText(s.mazad), numberText(s.pesc), stateText(s.active), kindText(s.serCode),
                               s.surgical ? QStringLiteral("جراحي") : QStringLiteral("طبي"),
                               s.internal ? QStringLiteral("داخلي") : QStringLiteral("خارجي")};
        },
        [](const Service& s) { return s.code; }, select);
}

// Whether services of the current group get hand-typed codes is decided by typesOwnCodes on the
// group's code. With no group the boxes are hidden. Up from the name box then goes to the code box
// when it is shown, otherwise to the save button.
void TFmservices::showOwnCodeBoxes()
{
    const ServiceGroup* group = currentGroup();
    const bool own = group && ServiceStore::typesOwnCodes(group->code);
    for (QWidget* w : std::initializer_list<QWidget*>{codeLabel_, code_, icdLabel_, icd_})
        w->setVisible(own);
    setFlow(name_, rvuCode_, own ? static_cast<QWidget*>(code_) : panelSaveButton(servicePanel_));
}

// New works only in the detail grid and only when a group is current. The services are read again
// from the store before the panel opens.
void TFmservices::startNew(Grid grid)
{
    const ServiceGroup* group = currentGroup();
    if (grid != Grid::Detail || !group)
        return;
    reloadServices(std::nullopt);
    showOwnCodeBoxes();
    const bool own = ServiceStore::typesOwnCodes(group->code);
    for (QLineEdit* e : {name_, rvuCode_, rvuTitle_, proUnit_, techUnit_, icd_})
        e->clear();
    showStar(false);
    // Defaults for a new service are a count of 1 and zero for the three money fields. The
    // surgical flag follows the group's own-code rule, and internal and active start set.
    num_->setText(QStringLiteral("1"));
    tarefeh_->setText(QStringLiteral("0"));
    mazad_->setText(QStringLiteral("0"));
    pesc_->setText(QStringLiteral("0"));
    surgical_->setChecked(own);
    internal_->setChecked(true);
    active_->setChecked(true);
    mammography_->setChecked(false);
    // Focus starts in the code box when the group types its own codes, otherwise in the name box.
    openPanel(servicePanel_, EditState::New, own ? code_ : name_);
}

void TFmservices::startEdit(Grid grid)
{
    // In the group grid only the name and the active flag are edited.
    if (grid == Grid::Master) {
        const ServiceGroup* group = currentGroup();
        if (!group)
            return;
        groupName_->setText(group->name);
        groupActive_->setChecked(group->active);
        openPanel(groupPanel_, EditState::Edit, groupName_);
        return;
    }
    const int row = currentRow(Grid::Detail);
    // A current row outside the cached services does nothing.
    if (row < 0 || row >= int(services_.size()))
        return;
    const Service s = services_[size_t(row)];
    showOwnCodeBoxes();
    code_->setText(QString::number(s.code));
    icd_->setText(numberText(s.icdCode));
    name_->setText(s.name);
    // "0" is how a service without a tariff-book code is stored; the box shows it empty.
    rvuCode_->setText(s.rvuCode == QLatin1String("0") ? QString() : s.rvuCode);
    // This is called directly because setText emits textChanged only when the text actually
    // changes. Without the call, reopening a service with the same code would leave the title and
    // units unrefreshed.
    lookUpTariffCode();
    // Each optional number is written only when it is present.
    if (s.num)
        num_->setText(QString::number(*s.num));
    if (s.tarefeh)
        tarefeh_->setText(QString::number(*s.tarefeh));
    if (s.mazad)
        mazad_->setText(QString::number(*s.mazad));
    if (s.pesc)
        pesc_->setText(QString::number(*s.pesc));
    // The mammography box is checked only for kind 0.
    mammography_->setChecked(s.serCode == 0);
    active_->setChecked(s.active);
    surgical_->setChecked(s.surgical);
    internal_->setChecked(s.internal);
    openPanel(servicePanel_, EditState::Edit, name_);
}

// An absent value leaves the star label as it is, so a tariff item without a star flag does not
// hide a star shown earlier.
void TFmservices::showStar(std::optional<bool> star)
{
    if (star)
        star_->setVisible(*star);
}

// Empty text clears the three derived boxes but leaves the star label. A failed read shows the
// error and changes nothing. A code the version lacks, which comes back as a success holding no
// item, clears the boxes and hides the star.
void TFmservices::lookUpTariffCode()
{
    if (rvuCode_->text().trimmed().isEmpty()) {
        rvuTitle_->clear();
        proUnit_->clear();
        techUnit_->clear();
        return;
    }
    // The code is looked up under the session's RvuVersion, so the same code can resolve
    // differently under another version.
    auto item = store_.tariffItem(session().RvuVersion, rvuCode_->text());
    if (!item) {
        showSystemError(this, item.message());
        return;
    }
    if (!*item) {
        rvuTitle_->clear();
        proUnit_->clear();
        techUnit_->clear();
        star_->hide();
        return;
    }
    const TariffItem& t = **item;
    rvuTitle_->setText(t.title);
    proUnit_->setText(t.proUnit ? QString::number(*t.proUnit) : QString());
    techUnit_->setText(t.techUnit ? QString::number(*t.techUnit) : QString());
    showStar(t.star);
}

void TFmservices::searchTariffBook()
{
    // An empty pick, meaning the search was closed without a choice, leaves the panel untouched.
    const auto picked = Tsearch_az::pick(session().db(), session().RvuVersion, this);
    if (!picked)
        return;
    // Setting the code runs lookUpTariffCode through textChanged. The units written next then
    // replace what that lookup set, rounded to whole numbers, so a stored 2.5 shows as 3.
    rvuCode_->setText(picked->code);
    const QVariant pro = picked->value(QStringLiteral("prounit"));
    const QVariant tech = picked->value(QStringLiteral("techunit"));
    proUnit_->setText(pro.isNull() ? QString() : QString::number(qRound64(pro.toDouble())));
    techUnit_->setText(tech.isNull() ? QString() : QString::number(qRound64(tech.toDouble())));
    // The star is changed only when is_star is not null. A value of 1 shows it and any other
    // number hides it.
    const QVariant star = picked->value(QStringLiteral("is_star"));
    if (!star.isNull())
        showStar(star.toInt() == 1);
    rvuCode_->setFocus(Qt::OtherFocusReason);
}

void TFmservices::tariffCodeLeft()
{
    // Checked once the focus has settled: a cancel that closes the panel is not a refusal.
    QTimer::singleShot(0, this, [this] {
        // The code is refused only while the service panel is still open, the box is not blank and
        // no title was found. A filled title means the lookup matched. A refused code is cleared
        // and the focus returns to the box.
        if (openPanelWidget() != servicePanel_ || rvuCode_->text().trimmed().isEmpty() ||
            !rvuTitle_->text().isEmpty())
            return;
        rvuCode_->clear();
        Terrore::showError(this, ServiceStore::unknownTariffCode());
        rvuCode_->setFocus(Qt::OtherFocusReason);
    });
}

// Collects the raw text of every box. Parsing and checks are left to the store's problems, add and
// update.
ServiceDraft TFmservices::draft() const
{
    ServiceDraft d;
    d.code = code_->text();
    d.icdCode = icd_->text();
    d.name = name_->text();
    d.rvuCode = rvuCode_->text();
    d.num = num_->text();
    d.tarefeh = tarefeh_->text();
    d.mazad = mazad_->text();
    d.pesc = pesc_->text();
    d.active = active_->isChecked();
    d.mammography = mammography_->isChecked();
    d.surgical = surgical_->isChecked();
    d.internal = internal_->isChecked();
    return d;
}

// Every refusal or failure is shown to the user and returns false. True is returned only after a
// write succeeded and the grid was refilled.
bool TFmservices::store(Grid grid, EditState state)
{
    const ServiceGroup* group = currentGroup();
    if (!group)
        return false;
    const qint64 groupCode = group->code;
    ProblemList problems;
    if (grid == Grid::Master) {
        // For a group the only check is that the name is not blank.
        if (groupName_->text().trimmed().isEmpty())
            problems.add(ServiceStore::incompleteProblem());
        if (problems.showIfAny(this))
            return false;
        const Status saved = store_.updateGroup(groupCode, groupName_->text(), groupActive_->isChecked());
        if (!saved) {
            showFailure(this, saved);
            return false;
        }
        reloadGroups(groupCode);
        return true;
    }

    const ServiceDraft d = draft();
    // The store checks the draft, with a flag telling it whether the service is new, and returns
    // the problem texts. A failure of that check itself is shown as a system error, apart from the
    // problems.
    auto found = store_.problems(groupCode, d, state == EditState::New);
    if (!found) {
        showSystemError(this, found.message());
        return false;
    }
    for (const QString& p : *found)
        problems.add(p);
    if (problems.showIfAny(this))
        return false;

    // The Result needs some value before the branch. Whichever branch runs then replaces it.
    Result<ServiceSaved> saved = Status();
    if (state == EditState::New) {
        saved = store_.add(groupCode, d, session().RvuVersion);
    } else {
        const int row = currentRow(Grid::Detail);
        if (row < 0 || row >= int(services_.size()))
            return false;
        // The update is keyed by the cached service's row field, not by its code, so a code
        // changed in the panel still updates the same record.
        saved = store_.update(services_[size_t(row)].row, groupCode, d, session().RvuVersion);
    }
    if (!saved) {
        showFailure(this, saved.status());
        return false;
    }
    // The store may refuse a typed code as a duplicate and still save the service. The warning
    // reports that, and the grid then reselects the code actually stored in saved->code.
    if (saved->typedCodeRefused)
        ShowMsgDialog(this, ServiceStore::duplicateCodeWarning(), QStringLiteral("هشـــــــــدار"), true);
    reloadServices(saved->code);
    return true;
}
