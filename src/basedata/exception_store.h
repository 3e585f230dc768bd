#pragma once

#include "shell/status.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

// The amounts an insurer pays for one service where they differ from the service's tariff
// (raftar). Each (insurer, service) pair has at most one row.
struct ServiceException {
    qint64 insurer = 0;
    qint64 service = 0;
    qint64 tarefeh = 0;  // the service's tariff for this insurer
    qint64 tafavot = 0;  // surplus
    double darsad = 0;   // franchise percentage
    qint64 bimar = 0;    // patient's share
    qint64 sazman = 0;   // insurer's share
};

// The five boxes as typed; an empty box counts as 0.
struct ExceptionDraft {
    QString tarefeh{};
    QString tafavot{};
    QString darsad{};
    QString bimar{};
    QString sazman{};
};

// A row of the exceptions form's services list.
struct ExceptionService {
    qint64 code = 0;
    QString name;
    qint64 tcode = 0;
    std::optional<qint64> tarefeh;
    std::optional<qint64> mazad;
};

// A row of its insurers list.
struct ExceptionInsurer {
    qint64 code = 0;
    QString name;
};

// How a list is narrowed by what the user typed in its grid: digits narrow by code, letters by
// name, both to values starting with the text.
struct ListNarrowing {
    enum class By { Nothing, Code, Name };
    By by = By::Nothing;
    QString text;
};

class ExceptionStore {
public:
    explicit ExceptionStore(Database& db) : db_(db) {}

    // Active services, narrowed; by code.
    Result<std::vector<ExceptionService>> services(const ListNarrowing& narrowing = {});
    // The list on opening holds every insurer, the inactive ones too; once the user has typed in
    // the list (narrowed, or emptied again) only active insurers are listed.
    Result<std::vector<ExceptionInsurer>> allInsurers();
    Result<std::vector<ExceptionInsurer>> insurers(const ListNarrowing& narrowing);

    Result<std::optional<ServiceException>> find(qint64 insurer, qint64 service);
    // Writes the pair's row, inserting it when the pair has none, in one transaction; a box that
    // is not a number (a whole number for the four amounts) is refused and nothing is written.
    Status save(qint64 insurer, qint64 service, const ExceptionDraft& draft);

private:
    Database& db_;
};
