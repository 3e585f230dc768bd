/*
 * Tests ServiceFilms in two parts: narrowing the services list by the group boxes, a typed code or
 * typed letters, and attaching film types to services by row. SetUp seeds five services in groups
 * 1 to 4 and two film types, film 1 active and film 2 inactive. Tests go through store() and
 * through listed, which keeps just the codes in the order services() returns them.
 */
#include "basedata/service_films.h"

#include "support/form_driver.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

namespace text = service_film_text;

class ServiceFilmsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // When the base set-up skipped this engine or failed, the seeding below does not run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Groups: 1 radiology, 2 sonography, 3 mammography; 4 lies outside the list.
        const QVariantList services{101, QStringLiteral("قفسه سينه"),  1, 5000,
                                    102, QStringLiteral("جمجمه"),      1, 7000,
                                    201, QStringLiteral("سونو شكم"),   2, 9000,
                                    301, QStringLiteral("ماموگرافي"),  3, 8000,
                                    401, QStringLiteral("سي تي سينه"), 4, 1000};
        // services holds four values per row, in the insert's column order (code, name, group,
        // tariff), and mid takes them four at a time.
        for (int i = 0; i < services.size(); i += 4)
            ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO services (code, name, tcode, tarefeh) VALUES (?, ?, ?, ?)"),
                                  services.mid(i, 4)));
        // The film tests below rely on film 1 being active and film 2 inactive.
        ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO film (code, name, activ) VALUES (1, ?, 1), (2, ?, 0)"),
                              {QStringLiteral("18*24"), QStringLiteral("قديمي")}));
    }

    ServiceFilms store() { return ServiceFilms(db()); }

    QList<qint64> listed(const ServiceNarrowing& n)
    {
        QList<qint64> codes;
        auto rows = store().services(n);
        // A failed query records a failure and leaves the list empty, so the caller's comparison
        // fails too instead of dereferencing a failed result.
        EXPECT_TRUE(rows) << rows.message().toStdString();
        if (rows)
            for (const FilmService& s : *rows)
                codes << s.code;
        return codes;
    }
};

TEST_P(ServiceFilmsTest, TheServicesListNarrows)
{
    struct Case {
        const char* what;
        ServiceNarrowing narrowing;
        QList<qint64> codes;  // by name
    };
    // Expected codes follow name order, so 102 comes before 101. Persian digits are read as a
    // code. A typed code or typed letters finds services even with neither box ticked, but never
    // 401 in group 4. The kaf spelling is folded before matching, and a typed % matches only a
    // literal %, not as a wildcard.
    const Case cases[] = {
        {"both boxes: groups 1 to 3", {true, true}, {102, 201, 101, 301}},
        {"radiology only", {true, false}, {102, 101}},
        {"mammography only asks for group 0: nothing", {false, true}, {}},
        {"neither box", {false, false}, {}},
        {"typed code", {false, false, QStringLiteral("۲۰۱")}, {201}},
        {"typed code outside the groups", {true, true, QStringLiteral("401")}, {}},
        {"typed letters, Persian kaf against an Arabic one", {true, true, {}, QStringLiteral("شکم")}, {201}},
        {"typed letters anywhere in the name", {false, false, {}, QStringLiteral("سينه")}, {101}},
        {"a typed % matches only itself", {true, true, {}, QStringLiteral("%")}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(c.narrowing), c.codes);
    }
}

TEST_P(ServiceFilmsTest, FilmsAreAddedChangedAndRemovedByRow)
{
    // The same film twice is two rows.
    ASSERT_TRUE(store().add(101, QStringLiteral("1")));
    // A Persian digit one names the same film 1 and adds a second row instead of being refused.
    ASSERT_TRUE(store().add(101, QStringLiteral("۱")));
    ASSERT_TRUE(store().add(102, QStringLiteral("1")));
    auto films = store().films(101);
    ASSERT_TRUE(films);
    ASSERT_EQ(films->size(), 2u);
    // filmName is looked up from the film table by the row's film code.
    EXPECT_EQ((*films)[0].filmName, QStringLiteral("18*24"));

    // Unknown and inactive films are refused with their messages; nothing is written.
    EXPECT_EQ(store().add(101, QStringLiteral("9")).message(), text::unknownFilm);
    EXPECT_EQ(store().add(101, QStringLiteral("2")).message(), text::inactiveFilm);
    // change applies the same film check as add.
    EXPECT_EQ(store().change((*films)[0].row, 101, QStringLiteral("2")).message(), text::inactiveFilm);
    // The refused calls wrote nothing, so service 101 still has two rows.
    EXPECT_EQ(store().films(101)->size(), 2u);

    ASSERT_TRUE(db().exec(QStringLiteral("INSERT INTO film (code, name, activ) VALUES (3, ?, 1)"),
                          {QStringLiteral("30*40")}));
    // Rows are addressed by the row number that films() returned, not by service and film.
    ASSERT_TRUE(store().change((*films)[1].row, 101, QStringLiteral("3")));
    ASSERT_TRUE(store().remove((*films)[0].row));
    films = store().films(101);
    ASSERT_EQ(films->size(), 1u);
    EXPECT_EQ((*films)[0].film, 3);
    EXPECT_EQ(store().films(102)->size(), 1u);  // the other service keeps its film

    // A film type that goes leaves its rows, which then show no name.
    ASSERT_TRUE(db().exec(QStringLiteral("DELETE FROM film WHERE code = 3")));
    // The row outlives its deleted film type, and its name comes back as a null QString.
    EXPECT_EQ(store().films(101)->at(0).filmName, QString());
}

TEST_P(ServiceFilmsTest, OnlyActiveFilmsHaveAName)
{
    // activeFilmName wraps an optional in a status. For the inactive film 2 it gives an empty
    // optional, not a failure.
    EXPECT_EQ(store().activeFilmName(QStringLiteral("1"))->value_or(QString()), QStringLiteral("18*24"));
    EXPECT_FALSE(store().activeFilmName(QStringLiteral("2"))->has_value());
    // usableFilm refuses the inactive film with its status field set to c_film.
    EXPECT_EQ(store().usableFilm(QStringLiteral("2")).status().field(), QStringLiteral("c_film"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceFilmsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), engineName);

}  // namespace
