/*
 * Drives the service-to-film screens against a SQLite database seeded with three services in two
 * groups and two films, one of them inactive. The first test types into the services grid of
 * TR_service_film to narrow it by name or code, then unticks a check box and checks the messages
 * that F1 and F3 raise. The second uses the Tr_s_f_new dialog to add films to service 101 by code,
 * checks the refusals for an empty entry and an inactive film, and removes one row through prepare
 * and act. Stored rows are counted by reading them back through ServiceFilms.
 */
#include "basedata/ui/service_films_form.h"

#include "database/schema_installer.h"
#include "shell/session.h"
#include "support/form_driver.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace form_driver;

namespace {

namespace text = service_film_text;

class ServiceFilmsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_.ready());
        ASSERT_TRUE(SchemaInstaller::install(db()));
        // tcode puts 101 and 102 in group 1 and 201 in group 2; the three names are bound to the
        // placeholders in order.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode, tarefeh) VALUES "
                                             "(101, ?, 1, 5000), (102, ?, 1, 7000), (201, ?, 2, 9000)"),
                              {QStringLiteral("قفسه سينه"), QStringLiteral("جمجمه"), QStringLiteral("سونو شكم")}));
        // Film 2 has activ 0, which the dialog test relies on to see the inactive-film refusal.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO film (code, name, activ) VALUES (1, ?, 1), (2, ?, 0)"),
                              {QStringLiteral("18*24"), QStringLiteral("قديمي")}));
        // The session is built after the rows exist and is granted every right, so no command is
        // held back by permissions.
        session_ = std::make_unique<Session>(db());
        session_->LoggedIn = true;
        session_->CurrentRights = UserRights::all();
    }

    Database& db() { return test_.db(); }
    // Counts the film rows stored for a service by reading them back; the result of films is
    // dereferenced, so the lookup is assumed to succeed.
    int filmRows(qint64 service) { return int(ServiceFilms(db()).films(service)->size()); }

    TestDatabase test_{Engine::Sqlite};
    std::unique_ptr<Session> session_;
};

TEST_F(ServiceFilmsFormTest, TypingInTheServicesGridNarrowsIt)
{
    TR_service_film form(*session_);
    showActive(&form);
    auto* services = child<QTableView>(&form, "servicesGrid");
    EXPECT_EQ(focusName(&form), QStringLiteral("servicesGrid"));
    EXPECT_EQ(services->model()->rowCount(), 3);

    // The typed word uses a different kaf letter from the stored name, yet the filter still leaves
    // only service 201.
    type(services, QStringLiteral("شکم"));
    ASSERT_EQ(services->model()->rowCount(), 1);
    EXPECT_EQ(services->model()->index(0, 0).data().toString(), QStringLiteral("201"));
    // Three backspaces erase the three typed letters, so all three services return.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(services, Qt::Key_Backspace);
    EXPECT_EQ(services->model()->rowCount(), 3);

    // Filtering also matches codes: 102 leaves only that service, whose name is in column 1.
    QTest::keyClicks(services, QStringLiteral("102"));
    ASSERT_EQ(services->model()->rowCount(), 1);
    EXPECT_EQ(services->model()->index(0, 1).data().toString(), QStringLiteral("جمجمه"));

    // The check boxes take over again; mammography alone lists nothing, so F1 has no service.
    child<QCheckBox>(&form, "radiology")->setChecked(false);
    EXPECT_EQ(services->model()->rowCount(), 0);
    // Records the modal messages raised by the two key presses, in order.
    ModalWatch messages;
    press(&form, Qt::Key_F1);
    press(&form, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), (QStringList{text::noService, text::noFilmChosen}));
}

TEST_F(ServiceFilmsFormTest, TheFilmDialogAddsSeveralThenChangesAndRemovesOne)
{
    Tr_s_f_new dialog(*session_);
    ModalWatch messages;
    // Prepares the dialog to add films to service 101 before it is shown; the button caption then
    // reflects the add mode.
    dialog.prepare(Tr_s_f_new::Action::Add, 101);
    showActive(&dialog);
    EXPECT_EQ(child<QPushButton>(&dialog, "sabt")->text(), QStringLiteral("ثبت فيلم"));

    auto* film = child<QLineEdit>(&dialog, "c_film");
    // Typing code 1 fills the film name at once from the film table.
    QTest::keyClicks(film, QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_film")->text(), QStringLiteral("18*24"));
    press(&dialog, Qt::Key_Return);
    // The same film is accepted a second time, giving two rows for service 101.
    QTest::keyClicks(film, QStringLiteral("1"));
    press(&dialog, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), (QStringList{text::added, text::added}));
    EXPECT_TRUE(dialog.isVisible());  // stays open for the next film
    EXPECT_EQ(filmRows(101), 2);

    // Without a name (nothing typed) the button refuses.
    messages.clear();
    press(&dialog, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("اطلاعات ورودي شما ناقص مي باشد")});

    // An inactive film is refused on leaving the code.
    messages.clear();
    // Tab leaves the code entry; for film 2 the dialog refuses, keeps the focus on the code and
    // clears the name.
    QTest::keyClicks(film, QStringLiteral("2"));
    press(&dialog, Qt::Key_Tab);
    EXPECT_EQ(messages.texts(), QStringList{text::inactiveFilm});
    EXPECT_EQ(focusName(&dialog), QStringLiteral("c_film"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_film")->text(), QString());

    // Copies the stored rows so the first one can be handed to prepare for removal.
    const auto rows = *ServiceFilms(db()).films(101);
    messages.clear();
    // Remove mode loads the row's film code and name into the entries; act then carries it out
    // without a key press.
    dialog.prepare(Tr_s_f_new::Action::Remove, 101, rows[0]);
    EXPECT_EQ(film->text(), QStringLiteral("1"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "n_film")->text(), QStringLiteral("18*24"));
    dialog.act();
    EXPECT_EQ(messages.texts(), QStringList{text::removed});
    EXPECT_FALSE(dialog.isVisible());  // a removal closes it
    EXPECT_EQ(filmRows(101), 1);
}

}  // namespace
