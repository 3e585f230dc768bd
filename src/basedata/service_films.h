#pragma once

#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Database;
struct UserRights;

// A radiology or mammography service as the films-per-service form lists it.
struct FilmService {
    qint64 code = 0;
    QString name;
    qint64 tarefeh = 0;
};

// One film a service needs (a row of r_service_film). A service may list a film more than once.
struct ServiceFilm {
    qint64 row = 0;
    qint64 service = 0;
    int film = 0;
    QString filmName;  // empty when the film type is gone
};

// Which services the list shows.
struct ServiceNarrowing {
    // The two check boxes: both, radiology only, mammography only, neither.
    bool radiology = true;
    bool mammography = true;
    // Typed digits: only the service with this code. Typed letters: names containing them.
    // Either replaces the check boxes.
    QString typedCode{};
    QString typedName{};
};

// The default films of each service, which reception offers when a service is entered.
class ServiceFilms {
public:
    explicit ServiceFilms(Database& db) : db_(db) {}

    // The services of groups 1 to 3, by name, narrowed as asked.
    Result<std::vector<FilmService>> services(const ServiceNarrowing& narrowing);
    // The films of one service, in the order they were added.
    Result<std::vector<ServiceFilm>> films(qint64 service);

    // The name of a film that may be linked to a service: an unknown film and an inactive one
    // are refused with their messages (field c_film).
    Result<QString> usableFilm(const QString& code);
    // The name of the film with the code when it exists and is active; nothing otherwise.
    Result<std::optional<QString>> activeFilmName(const QString& code);

    // Adds the film to the service.
    Status add(qint64 service, const QString& filmCode);
    // Puts another film into the row.
    Status change(qint64 row, qint64 service, const QString& filmCode);
    Status remove(qint64 row);

    static bool mayChange(const UserRights& rights);

private:
    Result<int> checkedFilm(const QString& code);

    Database& db_;
};

namespace service_film_text {
inline const QString incomplete = QStringLiteral("اطلاعات ورودي شما ناقص مي باشد");
inline const QString unknownFilm = QStringLiteral(". اين كد فيلم موجود نمي باشد");
inline const QString inactiveFilm = QStringLiteral(".كد اين فيلم در حال حاضر قابل قبول نمي باشد");
inline const QString noService = QStringLiteral("گرافي اي جهت ثبت فيلم آن مشخص نگرديده است");
inline const QString noFilmChosen = QStringLiteral("ابتدا فيلم مورد نظرتان را انتخاب نماييد");
inline const QString added = QStringLiteral("ثبت گرديد");
inline const QString changed = QStringLiteral("ويرايش گرديد");
inline const QString removed = QStringLiteral("حذف گرديد");
}  // namespace service_film_text
