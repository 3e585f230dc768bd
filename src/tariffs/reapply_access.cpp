/*
 * Stores one hashed access code for each raise group, each in its own column of ts, and checks
 * typed codes against it. storedHash reads that column and treats a missing column as no hash.
 * isSet and matches build on storedHash. set checks the code's shape, hashes it, and writes it in
 * a transaction, adding the column first when it is missing.
 */
#include "tariffs/reapply_access.h"

#include "basedata/user_store.h"
#include "shell/database.h"
#include "tariffs/catalogue_columns.h"
#include "tariffs/tariff_messages.h"

namespace tariffs {

QString ReapplyAccess::codeColumn(RaiseGroup group)
{
    return group == RaiseGroup::Radiology ? QStringLiteral("tarefehradiocode") : QStringLiteral("tarefehsonocode");
}

Result<QString> ReapplyAccess::storedHash(RaiseGroup group)
{
    const QString column = codeColumn(group);
    auto there = hasColumn(db_, QStringLiteral("ts"), column);
    if (!there)
        return there.status();
    if (!*there)
        return QString();
    // MAX reads a single value however many rows ts has.
    auto stored = db_.scalar(QStringLiteral("SELECT MAX(%1) FROM ts").arg(column));
    if (!stored)
        return stored.status();
    return stored->toString();
}

Result<bool> ReapplyAccess::isSet(RaiseGroup group)
{
    auto hash = storedHash(group);
    if (!hash)
        return hash.status();
    return UserStore::isHash(*hash);
}

Result<bool> ReapplyAccess::matches(RaiseGroup group, const QString& typed)
{
    auto hash = storedHash(group);
    if (!hash)
        return hash.status();
    // An empty typed code is refused without being verified.
    return !typed.isEmpty() && UserStore::verifyPassword(*hash, typed);
}

Status ReapplyAccess::set(RaiseGroup group, const QString& code)
{
    // Example: "12345" fails the length check, and "12345a" fails the digit loop. Both get the
    // same message giving the allowed range.
    bool digits = code.size() >= kMinDigits && code.size() <= kMaxDigits;
    for (QChar c : code)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return Status::failure(tariff_text::accessCodeShape.arg(kMinDigits).arg(kMaxDigits));
    const QString hash = UserStore::hashPassword(code);
    if (hash.isEmpty())
        return Status::systemFailure(QStringLiteral("the access code could not be hashed"));
    const QString column = codeColumn(group);
    return db_.transaction([&](Database& tx) -> Status {
        auto added = addMissingColumn(tx, QStringLiteral("ts"), column);
        if (!added)
            return added.status();
        // The hash goes into every ts row. A row holding only this column is inserted only when ts
        // has none.
        auto written = tx.exec(QStringLiteral("UPDATE ts SET %1 = ?").arg(column), {hash});
        if (!written)
            return written.status();
        if (*written == 0) {
            auto inserted = tx.exec(QStringLiteral("INSERT INTO ts (%1) VALUES (?)").arg(column), {hash});
            if (!inserted)
                return inserted.status();
        }
        return Status::success();
    });
}

}  // namespace tariffs
