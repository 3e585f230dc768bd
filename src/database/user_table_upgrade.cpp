/*
 * Upgrades t_user inside one call to Database::transaction, running three steps in order: reshape
 * the old 14-column layout, widen pass on PostgreSQL, then hash passwords still held in clear. The
 * lambda returns the first failing Status as soon as any query fails, so later steps are not run.
 * Each step first checks the table's current state, so a second run finds nothing left to change.
 */
#include "database/user_table_upgrade.h"

#include "shell/database.h"
#include "shell/password_hash.h"

Status UserTableUpgrade::run(Database& target)
{
    return target.transaction([](Database& db) -> Status {
        auto cols = db.columns(QStringLiteral("t_user"));
        if (!cols)
            return cols.status();
        // The old layout: 14 columns with gozareshS and without tarif15 and cash.
        if (cols->size() == 14 && cols->contains(QStringLiteral("gozareshs"))) {
            for (const QString& sql : {QStringLiteral("ALTER TABLE t_user DROP COLUMN gozareshs"),
                                       QStringLiteral("ALTER TABLE t_user ADD COLUMN tarif15 smallint"),
                                       QStringLiteral("ALTER TABLE t_user ADD COLUMN cash smallint"),
                                       QStringLiteral("UPDATE t_user SET cash = 0")}) {
                auto r = db.exec(sql);
                if (!r)
                    return r.status();
            }
        }
        // A hash needs more room than an old clear-text password column gives.
        if (db.isPostgres()) {
            auto width = db.scalar(QStringLiteral(
                "SELECT character_maximum_length FROM information_schema.columns "
                "WHERE table_name = 't_user' AND column_name = 'pass' AND table_schema = current_schema()"));
            if (!width)
                return width.status();
            // A null width skips the change, which is the case when the query finds no pass column
            // in the current schema. A width of 50, for example, is below 255, so the column
            // becomes varchar(255); a width of 255 or more stays.
            if (!width->isNull() && width->toInt() < 255) {
                auto r = db.exec(QStringLiteral("ALTER TABLE t_user ALTER COLUMN pass TYPE varchar(255)"));
                if (!r)
                    return r.status();
            }
        }
        auto rows = db.query(QStringLiteral("SELECT code, pass FROM t_user"));
        if (!rows)
            return rows.status();
        for (int i = 0; i < rows->size(); ++i) {
            const QVariant pass = rows->value(i, QStringLiteral("pass"));
            // Null passwords and values PasswordHash already recognises as hashes are skipped,
            // which is what keeps a rerun from hashing a hash.
            if (pass.isNull() || PasswordHash::isHash(pass.toString()))
                continue;
            const QString hash = PasswordHash::make(pass.toString());
            // An empty hash stops the whole upgrade with a failure rather than writing an empty
            // password.
            if (hash.isEmpty())
                return Status::failure(QStringLiteral("رمز عبور قابل رمزنگاري نيست"));
            // Matching the old clear text as well as the code means a row is only overwritten if
            // it still holds the value read above.
            auto r = db.exec(QStringLiteral("UPDATE t_user SET pass = ? WHERE code = ? AND pass = ?"),
                             {hash, rows->value(i, QStringLiteral("code")), pass});
            if (!r)
                return r.status();
        }
        return Status::success();
    });
}
