#pragma once

#include "shell/status.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

// A service group (tservices). Groups are fixed: only their name and active flag change.
struct ServiceGroup {
    qint64 code = 0;
    QString name;
    bool active = false;
};

// A service (services) as the services grid shows it.
struct Service {
    qint64 row = 0;  // identity; tells two rows apart even where old data repeats a code
    qint64 code = 0;
    QString name;
    std::optional<qint64> num;  // international code
    std::optional<qint64> tarefeh;
    std::optional<qint64> mazad;
    std::optional<qint64> pesc;
    qint64 tcode = 0;
    QString rvuCode;  // "0" when the service has no tariff-book code
    bool active = false;
    int serCode = 0;        // 0 mammography, 1 radiology, 2 sonography
    bool surgical = false;  // column type
    bool internal = false;
    std::optional<qint64> icdCode;
};

// The service panel's boxes, as typed. The numbers are read here (Persian digits allowed), so
// every caller refuses the same input the same way.
struct ServiceDraft {
    QString code;     // the hand-typed code of the surgical group; ignored for other groups
    QString icdCode;  // likewise
    QString name;
    QString rvuCode;
    QString num = QStringLiteral("1");
    QString tarefeh = QStringLiteral("0");
    QString mazad = QStringLiteral("0");
    QString pesc = QStringLiteral("0");
    bool active = true;
    bool mammography = false;
    bool surgical = false;
    bool internal = true;
};

// One row of the relative-value tariff book.
struct TariffItem {
    QString code;
    QString title;
    std::optional<double> proUnit;
    std::optional<double> techUnit;
    std::optional<bool> star;
};

// What a service save did.
struct ServiceSaved {
    qint64 code = 0;
    // Editing a surgical-group service with a code that another service already has keeps the
    // service's own code (and saves the rest); the screen warns about it.
    bool typedCodeRefused = false;
};

// Service groups, services and the tariff-book look-ups of the services form.
class ServiceStore {
public:
    explicit ServiceStore(Database& db) : db_(db) {}

    // The group whose services get hand-typed codes and ICD codes, and are surgical by default.
    static constexpr qint64 kSurgicalGroup = 10000;
    static bool typesOwnCodes(qint64 group) { return group == kSurgicalGroup; }
    // The kind stored in SerCode: the radiology group (1) splits into mammography (0) and
    // radiology (1) by the check box; every other group counts as sonography (2).
    static int serCodeFor(qint64 group, bool mammography);

    // The problem texts of the save, as the problem list shows them (without their numbers).
    static QString incompleteProblem();
    static QString duplicateNameProblem();
    static QString duplicateIcdProblem();
    static QString duplicateCodeWarning();
    static QString unknownTariffCode();

    Result<std::vector<ServiceGroup>> groups();
    Result<std::vector<Service>> services(qint64 group);
    // The tariff-book row of the code in the version in force, or nothing.
    Result<std::optional<TariffItem>> tariffItem(int rvuVersion, const QString& code);

    // Everything the problem list reports before a save: a missing name, and for a new service
    // a name or ICD code another service of the group already has, or a box that is not a number.
    Result<QStringList> problems(qint64 group, const ServiceDraft& draft, bool isNew);

    // Adds a service to the group in one transaction. The code is drawn under the numbering lock:
    // for the surgical group the typed code plus one, otherwise the group's highest code plus one
    // (the group code times 1000 for its first service). A code that any service already has is
    // refused, as are the problems above and a tariff-book code missing from the version.
    Result<ServiceSaved> add(qint64 group, const ServiceDraft& draft, int rvuVersion);
    // Updates the service in place (row identity), in one transaction.
    Result<ServiceSaved> update(qint64 row, qint64 group, const ServiceDraft& draft, int rvuVersion);

    // Renames a group and sets its active flag; an empty name is refused.
    Status updateGroup(qint64 code, const QString& name, bool active);

private:
    Status checkDraft(qint64 group, const ServiceDraft& draft, bool isNew, int rvuVersion);
    // Whether another service of the group has the code. Codes are told apart within their
    // group: a group whose numbers run past group × 1000 + 999 goes on adding services.
    Result<bool> codeTaken(Database& db, qint64 group, qint64 code, std::optional<qint64> exceptRow);

    Database& db_;
};
