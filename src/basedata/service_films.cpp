/*
 * Lists the films linked to each radiology-type service in r_service_film, and adds, changes or
 * removes those links. services builds its SQL from the narrowing in priority order: a typed name,
 * then a typed code, then the two check boxes. Every typed film code passes through checkedFilm,
 * which add and change call inside their transaction, so an unknown or inactive film writes
 * nothing. usableFilm runs the same check before fetching the film's name for display.
 */
#include "basedata/service_films.h"

#include "basedata/code_table.h"
#include "shell/database.h"
#include "shell/menu_tree.h"
#include "shell/persian_text.h"

namespace {

// Text longer than maxDigits after trimming is refused before parsing, holding a service code to
// 18 characters and a film code to 9; shorter text goes to typedNumber.
std::optional<qint64> digitsOf(const QString& typed, int maxDigits)
{
    if (typed.trimmed().size() > maxDigits)
        return std::nullopt;
    return typedNumber(typed);
}

}  // namespace

bool ServiceFilms::mayChange(const UserRights& rights) { return rightsAllow(QStringLiteral("N18"), rights); }

Result<std::vector<FilmService>> ServiceFilms::services(const ServiceNarrowing& n)
{
    QString sql = QStringLiteral("SELECT code, name, tarefeh FROM services WHERE tcode IN (1, 2, 3)");
    QVariantList values;
    // A typed name wins over a typed code, and either one replaces the check boxes. With both
    // boxes ticked, no filter is added and groups 1, 2 and 3 are all listed.
    if (!n.typedName.isEmpty()) {
        sql += QStringLiteral(" AND ") + text_match::containsCondition(QStringLiteral("name"));
        values << text_match::containsPattern(n.typedName);
    } else if (!n.typedCode.isEmpty()) {
        const auto code = digitsOf(n.typedCode, 18);
        // A code that is too long or fails to parse yields an empty list, not a failure.
        if (!code)
            return std::vector<FilmService>();
        sql += QStringLiteral(" AND code = ?");
        values << *code;
    } else if (n.radiology && !n.mammography) {
        sql += QStringLiteral(" AND tcode = 1");
    } else if (!n.radiology && n.mammography) {
        // Mammography alone asks for group 0, which the list of groups 1 to 3 never holds, so
        // the list is empty: desks have always seen it so.
        sql += QStringLiteral(" AND tcode = 0");
    } else if (!n.radiology && !n.mammography) {
        // With neither box ticked, an empty list is returned without querying.
        return std::vector<FilmService>();
    }
    sql += QStringLiteral(" ORDER BY name, code");
    auto rows = db_.query(sql, values);
    if (!rows)
        return rows.status();
    std::vector<FilmService> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back({rows->value(r, QStringLiteral("code")).toLongLong(), rows->value(r, QStringLiteral("name")).toString(),
                       rows->value(r, QStringLiteral("tarefeh")).toLongLong()});
    return out;
}

Result<std::vector<ServiceFilm>> ServiceFilms::films(qint64 service)
{
    // MAX over the film names gives one name per link even when several film rows share a code,
    // and null when none does, which toString turns into empty text.
    auto rows = db_.query(QStringLiteral("SELECT s.row, s.service, s.film, "
                                         "(SELECT MAX(f.name) FROM film f WHERE f.code = s.film) AS film_name "
                                         "FROM r_service_film s WHERE s.service = ? ORDER BY s.row"),
                          {service});
    if (!rows)
        return rows.status();
    std::vector<ServiceFilm> out;
    for (int r = 0; r < rows->size(); ++r)
        out.push_back({rows->value(r, QStringLiteral("row")).toLongLong(),
                       rows->value(r, QStringLiteral("service")).toLongLong(),
                       rows->value(r, QStringLiteral("film")).toInt(),
                       rows->value(r, QStringLiteral("film_name")).toString()});
    return out;
}

Result<std::optional<QString>> ServiceFilms::activeFilmName(const QString& typed)
{
    // An overlong or unparsable code gives an empty result rather than a failure.
    const auto code = digitsOf(typed, 9);
    if (!code)
        return std::optional<QString>();
    auto rows = db_.query(QStringLiteral("SELECT name FROM film WHERE code = ? AND activ = 1"), {*code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<QString>();
    return std::optional<QString>(rows->value(0, QStringLiteral("name")).toString());
}

Result<int> ServiceFilms::checkedFilm(const QString& typed)
{
    const auto code = digitsOf(typed, 9);
    if (!code)
        return Status::failure(service_film_text::incomplete, QStringLiteral("c_film"));
    // Several film rows may share one code; the film is accepted when at least one of them is
    // active.
    auto rows = db_.query(QStringLiteral("SELECT activ FROM film WHERE code = ?"), {*code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return Status::failure(service_film_text::unknownFilm, QStringLiteral("c_film"));
    bool anyActive = false;
    for (int r = 0; r < rows->size(); ++r)
        anyActive = anyActive || rows->value(r, QStringLiteral("activ")).toInt() == 1;
    if (!anyActive)
        return Status::failure(service_film_text::inactiveFilm, QStringLiteral("c_film"));
    // At most 9 digits (up to 999,999,999) fits within int's range of 2,147,483,647, so the cast
    // keeps the value.
    return int(*code);
}

Result<QString> ServiceFilms::usableFilm(const QString& typed)
{
    auto film = checkedFilm(typed);
    if (!film)
        return film.status();
    // The name is read only after checkedFilm passed; if no active row is found, the result is
    // empty text.
    auto name = activeFilmName(typed);
    if (!name)
        return name.status();
    return name->value_or(QString());
}

Status ServiceFilms::add(qint64 service, const QString& filmCode)
{
    return db_.transaction([&](Database& db) -> Status {
        // The film is checked inside the transaction, so a refused film returns a failure before
        // any insert.
        auto film = checkedFilm(filmCode);
        if (!film)
            return film.status();
        auto inserted = db.exec(QStringLiteral("INSERT INTO r_service_film (service, film) VALUES (?, ?)"),
                                {service, *film});
        return inserted ? Status::success() : inserted.status();
    });
}

Status ServiceFilms::change(qint64 row, qint64 service, const QString& filmCode)
{
    return db_.transaction([&](Database& db) -> Status {
        auto film = checkedFilm(filmCode);
        if (!film)
            return film.status();
        // The row's service is rewritten along with its film.
        auto changed = db.exec(QStringLiteral("UPDATE r_service_film SET film = ?, service = ? WHERE row = ?"),
                               {*film, service, row});
        return changed ? Status::success() : changed.status();
    });
}

Status ServiceFilms::remove(qint64 row)
{
    // The changed count is not examined, so a row that is already gone still gives success.
    auto removed = db_.exec(QStringLiteral("DELETE FROM r_service_film WHERE row = ?"), {row});
    return removed ? Status::success() : removed.status();
}
