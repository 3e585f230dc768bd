#pragma once

#include "shell/database.h"
#include "shell/status.h"

#include <QList>
#include <QString>
#include <utility>
#include <vector>

// What a report's range may be narrowed to: the services of some kinds and the insurers, as the
// range dialogs' check lists offer them (code and name, ordered by name).
namespace reports {

using CodeNames = std::vector<std::pair<qint64, QString>>;

// The active services whose kind (tcode: 0 mammography, 1 radiology, 2 sonography) is one of
// `kinds`, whose name holds `nameFilter` taken literally (a quote, % or _ typed is just that
// character; Arabic and Persian yeh and kaf alike); an empty filter keeps every name. No kind
// gives an empty list.
Result<CodeNames> services(Database& db, const QList<int>& kinds, const QString& nameFilter = {});

// The active insurers.
Result<CodeNames> insurers(Database& db);

}  // namespace reports
