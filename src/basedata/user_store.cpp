/*
 * Reads and writes the t_user table. Every rights column list and value list is built from
 * UserRights::named() in one order, so rightsColumns, userFrom and rightValues stay aligned.
 * Passwords are hashed through PasswordHash before every write and are checked only by verifying
 * against the stored hash. add and update check the name's width and characters before writing.
 * add runs its taken-code check and insert in one transaction, while update and remove detect a
 * missing user when no rows change.
 */
#include "basedata/user_store.h"

#include "database/user_table_upgrade.h"
#include "shell/database.h"
#include "shell/password_hash.h"

namespace {

// The rights in the column order of t_user; each right's name is its column.
const auto& kRights = UserRights::named();

// Joins the right names with commas: rights named x and y give "x, y". That string fills %1 of
// kSelect and the INSERT, in the order rightValues follows.
QString rightsColumns()
{
    QStringList cols;
    for (const auto& r : kRights)
        cols << QString::fromLatin1(r.name);
    return cols.join(QStringLiteral(", "));
}

// A right is granted only when its column reads exactly 1. A value of 0, null or any other number
// reads as not granted.
User userFrom(const Rows& rows, int i)
{
    User u;
    u.code = rows.value(i, QStringLiteral("code")).toLongLong();
    u.name = rows.value(i, QStringLiteral("name")).toString();
    for (const auto& r : kRights)
        u.rights.*r.field = rows.value(i, QString::fromLatin1(r.name)).toInt() == 1;
    return u;
}

// Yields 1 or 0 per right in kRights order, so the values line up with the columns from
// rightsColumns.
QVariantList rightValues(const UserRights& rights)
{
    QVariantList v;
    for (const auto& r : kRights)
        v << (rights.*r.field ? 1 : 0);
    return v;
}

const QString kSelect = QStringLiteral("SELECT code, name, pass, %1 FROM t_user");

// t_user.name is 25 characters wide.
constexpr int kNameWidth = 25;

// Characters that change how a terminal or a line of text shows what follows: C0 and C1
// controls (escape, bell, line breaks), line and paragraph separators and the direction
// overrides, embeddings and isolates. The joiners and direction marks Persian typing needs stay.
bool isControl(char32_t c)
{
    return QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

// A user's name as it will be stored and shown: within the column and free of control
// characters, so that it is never cut and never replays escapes on a screen that echoes it.
Status checkName(const QString& name)
{
    // The name is trimmed first, because add and update store it trimmed. Then code points are
    // counted rather than UTF-16 units, so a letter outside the basic plane counts once.
    const QList<uint> letters = name.trimmed().toUcs4();
    if (letters.size() > kNameWidth)
        return Status::failure(QStringLiteral("نام كاربر %1 حرف است؛ بيش از %2 حرف پذيرفته نمي شود")
                                   .arg(letters.size())
                                   .arg(kNameWidth),
                               QStringLiteral("name_user"));
    // The refused code point is shown as at least four upper-case hex digits; escape, 27, appears
    // as U+001B.
    for (uint c : letters)
        if (isControl(c))
            return Status::failure(QStringLiteral("نام كاربر نويسه كنترلي (U+%1) دارد؛ فقط حروف، رقم ها و نشانه ها "
                                                  "پذيرفته مي شود")
                                       .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0'))),
                                   QStringLiteral("name_user"));
    return Status::success();
}

}  // namespace

QString UserStore::hashPassword(const QString& password) { return PasswordHash::make(password); }

bool UserStore::verifyPassword(const QString& hash, const QString& password)
{
    return PasswordHash::verify(hash, password);
}

bool UserStore::isHash(const QString& stored) { return PasswordHash::isHash(stored); }

Status UserStore::migrate() { return UserTableUpgrade::run(db_); }

Result<bool> UserStore::isEmpty()
{
    auto n = db_.scalar(QStringLiteral("SELECT count(*) FROM t_user"));
    if (!n)
        return n.status();
    return n->toLongLong() == 0;
}

// A code that is not a number gives no user rather than an error, so it looks the same as a wrong
// password. Each row with the code is tried, and the first whose stored hash verifies is returned.
Result<std::optional<User>> UserStore::logIn(const QString& code, const QString& password)
{
    bool numeric = false;
    const qint64 c = code.trimmed().toLongLong(&numeric);
    if (!numeric)
        return std::optional<User>();
    auto rows = db_.query(kSelect.arg(rightsColumns()) + QStringLiteral(" WHERE code = ?"), {c});
    if (!rows)
        return rows.status();
    for (int i = 0; i < rows->size(); ++i)
        if (verifyPassword(rows->value(i, QStringLiteral("pass")).toString(), password))
            return std::optional<User>(userFrom(*rows, i));
    return std::optional<User>();
}

// Only the first row is read if more than one shares the code.
Result<std::optional<User>> UserStore::find(qint64 code)
{
    auto rows = db_.query(kSelect.arg(rightsColumns()) + QStringLiteral(" WHERE code = ?"), {code});
    if (!rows)
        return rows.status();
    if (rows->empty())
        return std::optional<User>();
    return std::optional<User>(userFrom(*rows, 0));
}

Result<std::vector<User>> UserStore::list()
{
    // Ordered by code, so the users grid lists codes in ascending order.
    auto rows = db_.query(kSelect.arg(rightsColumns()) + QStringLiteral(" ORDER BY code"));
    if (!rows)
        return rows.status();
    std::vector<User> users;
    for (int i = 0; i < rows->size(); ++i)
        users.push_back(userFrom(*rows, i));
    return users;
}

QString UserStore::codeTooLargeMessage()
{
    return QStringLiteral("كد كاربر نمي تواند بيشتر از %1 باشد").arg(kMaxCode);
}

Status UserStore::add(const User& user, const QString& password)
{
    // A code of 0 or below, an empty name or an empty password is refused before any hashing or
    // query.
    if (user.code <= 0 || user.name.trimmed().isEmpty() || password.isEmpty())
        return Status::failure(QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"));
    if (user.code > kMaxCode)
        return Status::failure(codeTooLargeMessage(), QStringLiteral("code_user"));
    if (Status s = checkName(user.name); !s)
        return s;
    const QString hash = hashPassword(password);
    // An empty hash means hashing failed, and nothing is written.
    if (hash.isEmpty())
        return Status::failure(QStringLiteral("رمز عبور قابل رمزنگاري نيست"));
    // The taken-code check and the insert run in the same transaction; the status the lambda
    // returns is the result of add.
    return db_.transaction([&](Database& db) -> Status {
        auto taken = db.scalar(QStringLiteral("SELECT count(*) FROM t_user WHERE code = ?"), {user.code});
        if (!taken)
            return taken.status();
        if (taken->toLongLong() > 0)
            return Status::failure(QStringLiteral("اين كد كاربر قبلا ثبت شده است"), QStringLiteral("code_user"));
        QVariantList values{user.code, user.name.trimmed(), hash};
        // The trailing 0 fills tarif15, so each new user starts with it cleared. The placeholders
        // must number three, plus one per right, plus one.
        values << rightValues(user.rights) << 0;
        auto r = db.exec(QStringLiteral("INSERT INTO t_user (code, name, pass, %1, tarif15) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                             .arg(rightsColumns()),
                         values);
        return r ? Status::success() : r.status();
    });
}

Status UserStore::update(const User& user, const QString& password)
{
    // The code is not range-checked here. A code that matches no row changes nothing and is
    // reported below.
    if (user.name.trimmed().isEmpty())
        return Status::failure(QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"));
    if (Status s = checkName(user.name); !s)
        return s;
    QStringList sets{QStringLiteral("name = ?")};
    QVariantList values{user.name.trimmed()};
    for (const auto& r : kRights)
        sets << QString::fromLatin1(r.name) + QStringLiteral(" = ?");
    values << rightValues(user.rights);
    // An empty password leaves pass out of the SET list, so the stored hash stays.
    if (!password.isEmpty()) {
        const QString hash = hashPassword(password);
        if (hash.isEmpty())
            return Status::failure(QStringLiteral("رمز عبور قابل رمزنگاري نيست"));
        sets << QStringLiteral("pass = ?");
        values << hash;
    }
    // The code goes last to bind the WHERE placeholder. With a password, the statement reads
    // UPDATE t_user SET name = ?, then one assignment per right, then pass = ? WHERE code = ?.
    values << user.code;
    auto r = db_.exec(QStringLiteral("UPDATE t_user SET %1 WHERE code = ?").arg(sets.join(QStringLiteral(", "))), values);
    if (!r)
        return r.status();
    // Zero changed rows means no user has this code. The failure names code_user, the object name
    // of the users form's code field.
    if (*r == 0)
        return Status::failure(QStringLiteral("اطلاعات اين كاربر موجود نمي باشد"), QStringLiteral("code_user"));
    return Status::success();
}

Status UserStore::remove(qint64 code)
{
    auto r = db_.exec(QStringLiteral("DELETE FROM t_user WHERE code = ?"), {code});
    if (!r)
        return r.status();
    if (*r == 0)
        return Status::failure(QStringLiteral("اطلاعات اين كاربر موجود نمي باشد"), QStringLiteral("code_user"));
    return Status::success();
}

Status UserStore::changePassword(qint64 code, const QString& oldPassword, const QString& newPassword)
{
    // An empty old or new password is refused before the stored hash is read.
    if (oldPassword.isEmpty() || newPassword.isEmpty())
        return Status::failure(QStringLiteral("اطلاعات ورودي شما ناقص مي باشد"), QStringLiteral("ghadim"));
    auto stored = db_.scalar(QStringLiteral("SELECT pass FROM t_user WHERE code = ?"), {code});
    if (!stored)
        return stored.status();
    // The old password is checked first: otherwise the "not your current password" refusal would
    // let anyone at a logged-in desk test guesses of it. Other users' passwords are not compared:
    // a refusal would tell the user someone else's password.
    if (!verifyPassword(stored->toString(), oldPassword))
        return Status::failure(QStringLiteral("رمز قديم وارد شده نادرست مي باشد"), QStringLiteral("ghadim"));
    // Sameness with the old password is tested by verifying the new one against the stored hash,
    // since only the hash is kept.
    if (verifyPassword(stored->toString(), newPassword))
        return Status::failure(QStringLiteral("شما مجاز به انتخاب اين پسورد نمي باشيد"), QStringLiteral("jadid"));
    const QString hash = hashPassword(newPassword);
    if (hash.isEmpty())
        return Status::failure(QStringLiteral("رمز عبور قابل رمزنگاري نيست"));
    auto r = db_.exec(QStringLiteral("UPDATE t_user SET pass = ? WHERE code = ?"), {hash, code});
    return r ? Status::success() : r.status();
}
