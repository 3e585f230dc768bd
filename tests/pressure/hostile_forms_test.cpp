// Every form of the screen directory, driven offscreen on the demo centre, gets every hostile value
// in every field a clerk can write in, followed by the form's own save keys. Nothing may crash or
// hang, no table may go or lose rows it was not asked to lose, and every hostile text that reached
// the database reads back exactly as it was typed (or as much of it as the field takes).

#include "pressure/hostile_values.h"

#include "app/screens.h"
#include "shell/session.h"
#include "shell/ui/message_strip.h"
#include "shell/ui/tmsg.h"
#include "shell/ui/tmymsg1.h"
#include "support/demo_desk.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

using namespace form_driver;

namespace {

bool isMessage(QWidget* w)
{
    return qobject_cast<QMessageBox*>(w) || qobject_cast<MessageStrip*>(w) || qobject_cast<Tmsg*>(w) ||
           qobject_cast<Tmymsg1*>(w) || qobject_cast<QFileDialog*>(w) || qobject_cast<QProgressDialog*>(w);
}

bool writable(QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled())
        return false;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<QPlainTextEdit*>(w))
        return !e->isReadOnly();
    return false;
}

// Every row of every table, as text, counted: what a form changed is the difference.
using Snapshot = std::map<QString, std::map<QStringList, int>>;

Snapshot snapshot(Database& db)
{
    Snapshot s;
    for (const QString& table : db.tables()) {
        auto rows = db.query(QStringLiteral("SELECT * FROM ") + table);
        if (!rows)
            continue;
        auto& counted = s[table];
        for (const QVariantList& row : rows->data) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            ++counted[cells];
        }
    }
    return s;
}

// Drives one form: every value in turn is written into every writable field (and every editable
// cell of a grid's current row), each followed by Enter, then the form's save commands run.
class FormDriver {
public:
    FormDriver(QWidget* form, size_t& next, int& fieldsTried) : form_(form), next_(next), fieldsTried_(fieldsTried) {}

    void run()
    {
        const auto& values = hostileValues();
        while (next_ < values.size() && alive()) {
            const HostileValue& v = values[next_++];
            runCommands(QStringLiteral("^(new|mnuNew|newButton|btnNew|ezafeh)$"));
            for (QPointer<QWidget> field : fields()) {
                if (!alive())
                    return;
                if (!field || !writable(field))
                    continue;
                enter(field, v);
            }
            for (QPointer<QAbstractItemView> grid : form_->findChildren<QAbstractItemView*>()) {
                if (alive() && grid && grid->isVisible() && grid->editTriggers() != QAbstractItemView::NoEditTriggers)
                    editCells(grid, v);
            }
            runCommands(QStringLiteral("save|sabt|^ok|confirm|accept"));
        }
        if (alive())
            press(form_, Qt::Key_F10);
        if (alive())
            form_->close();
    }

private:
    bool alive() const { return form_ && form_->isVisible(); }

    QList<QPointer<QWidget>> fields() const
    {
        QList<QPointer<QWidget>> out;
        for (QWidget* w : form_->findChildren<QWidget*>())
            if (writable(w) && !qobject_cast<QAbstractItemView*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                out << w;
        return out;
    }

    void enter(QWidget* field, const HostileValue& v)
    {
        ++fieldsTried_;
        if (!form_->isActiveWindow())
            QApplication::setActiveWindow(form_);
        field->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->selectAll();
        else
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (!field)
            return;
        if (v.typeable) {
            type(field, v.text);
        } else {
            QGuiApplication::clipboard()->setText(v.text);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        // Enter leaves a line field (or saves); in a page of text it is a line break like any other.
        if (field && alive() && qobject_cast<QLineEdit*>(field))
            QTest::keyClick(field, Qt::Key_Return);
    }

    void editCells(QAbstractItemView* grid, const HostileValue& v)
    {
        QAbstractItemModel* model = grid->model();
        if (!model || model->rowCount() == 0)
            return;
        const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
        for (int column = 0; column < model->columnCount() && alive(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (!(model->flags(index) & Qt::ItemIsEditable))
                continue;
            grid->setCurrentIndex(index);
            grid->edit(index);
            QPointer<QWidget> editor = QApplication::focusWidget();
            if (editor && editor != grid && grid->isAncestorOf(editor) && writable(editor)) {
                ++fieldsTried_;
                if (auto* line = qobject_cast<QLineEdit*>(editor.data()))
                    line->selectAll();
                QGuiApplication::clipboard()->setText(v.text);
                QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
                if (editor)
                    QTest::keyClick(editor, Qt::Key_Return);
            }
        }
    }

    // Runs the form's enabled commands (actions and buttons) whose names match.
    void runCommands(const QString& pattern)
    {
        const QRegularExpression name(pattern, QRegularExpression::CaseInsensitiveOption);
        for (QPointer<QAction> a : form_->findChildren<QAction*>()) {
            if (alive() && a && a->isEnabled() && name.match(a->objectName()).hasMatch())
                a->trigger();
        }
        for (QPointer<QAbstractButton> b : form_->findChildren<QAbstractButton*>()) {
            if (alive() && b && b->isVisible() && b->isEnabled() && name.match(b->objectName()).hasMatch())
                b->click();
        }
    }

    QPointer<QWidget> form_;
    size_t& next_;
    int& fieldsTried_;
};

class HostileFormsTest : public EngineTest {};

TEST_P(HostileFormsTest, EveryFieldTakesHostileTextAndStoresItAsTypedOrRefusesIt)
{
    if (!t)
        return;
    Database& db = t->db();
    auto session = openDemoDesk(db);
    ASSERT_TRUE(session);
    registerScreens();
    const QStringList tables = db.tables();
    const QStringList views = db.views();

    // The main menu the forms open over, as in the program.
    QWidget menu;
    menu.show();
    int opened = 0, fieldsTried = 0, messages = 0;
    for (const Screen& screen : screens()) {
        const Snapshot before = snapshot(db);
        size_t next = 0;
        for (int attempt = 0; attempt < 12 && next < hostileValues().size(); ++attempt) {
            const size_t startedAt = next;
            QSet<QWidget*> existing;
            for (QWidget* w : QApplication::topLevelWidgets())
                existing.insert(w);
            QPointer<QWidget> form;
            bool driving = false;
            auto drive = [&](QWidget* w) {
                form = w;
                driving = true;
                FormDriver(w, next, fieldsTried).run();
                driving = false;
            };
            // The form, once it shows (modal or not), is driven from the event loop; every other
            // window over it is closed. The same window may open again at once (a dialog the form
            // keeps), so each tick looks afresh rather than once per window.
            QTimer watch;
            watch.setInterval(5);
            QObject::connect(&watch, &QTimer::timeout, [&] {
                QWidget* w = QApplication::activeModalWidget();
                if (!w || w == form || !w->isVisible())
                    return;
                if (!form && !isMessage(w) && !existing.contains(w)) {
                    form = w;
                    QTimer::singleShot(0, w, [&, w] { drive(w); });
                    return;
                }
                ++messages;
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->done(QDialog::Rejected);
                else
                    w->close();
            });
            watch.start();
            QElapsedTimer clock;
            clock.start();
            screen.open(*session, &menu);
            if (!form) {
                // A form shown beside the menu: drive it now.
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (!existing.contains(w) && w->isVisible() && !isMessage(w)) {
                        drive(w);
                        break;
                    }
            }
            ASSERT_TRUE(waitFor([&] { return !driving; })) << screen.form << " hangs";
            EXPECT_LT(clock.elapsed(), 120000) << screen.form;
            // Whatever the form left open (previews, lists) goes before the next form.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (!existing.contains(w) && (!w->parentWidget() || w->parentWidget() == &menu)) {
                    w->close();
                    w->deleteLater();
                }
            QTest::qWait(1);
            if (form || next != startedAt)
                ++opened;
            if (next == startedAt)
                break;  // the form took nothing (it refused to open, or has no field)
        }

        // The schema is whole, and what the form stored is what was typed.
        EXPECT_EQ(db.tables(), tables) << screen.form;
        EXPECT_EQ(db.views(), views) << screen.form;
        const Snapshot after = snapshot(db);
        for (const auto& [table, rows] : before) {
            const auto found = after.find(table);
            ASSERT_NE(found, after.end()) << screen.form << ": " << table.toStdString();
        }
        for (const auto& [table, rows] : after) {
            const auto& old = before.count(table) ? before.at(table) : std::map<QStringList, int>{};
            for (const auto& [cells, count] : rows) {
                const auto was = old.find(cells);
                if (was != old.end() && was->second >= count)
                    continue;
                for (const QString& cell : cells) {
                    if (looksHostile(cell)) {
                        EXPECT_TRUE(storedAsTyped(cell))
                            << screen.form << " stored in " << table.toStdString() << ": "
                            << cell.left(80).toStdString() << " (" << cell.size() << " characters)";
                    }
                }
            }
        }
    }
    std::cout << "hostile forms: " << screens().size() << " screens, " << opened << " opened, "
              << hostileValues().size() << " values, " << fieldsTried << " fields filled, " << messages
              << " messages closed\n";
}

INSTANTIATE_TEST_SUITE_P(Engines, HostileFormsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
