#pragma once

#include "shell/status.h"
#include "shell/user_rights.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

struct User {
    qint64 code = 0;
    QString name;
    UserRights rights;
};

// Users and their rights. Passwords are kept only as argon2id hashes and checked here; no hash or
// password ever leaves this class.
class UserStore {
public:
    explicit UserStore(Database& db) : db_(db) {}

    // The largest user code: every line and payment records its operator in a 32-bit column, so
    // a wider code would be written under another number.
    static constexpr qint64 kMaxCode = 2147483647;
    static QString codeTooLargeMessage();

    // Brings an older users table to the current layout: the old 14-column layout loses
    // gozareshS and gains tarif15 and cash (0 for everyone); passwords still kept in clear are
    // replaced by their hashes. Harmless to run again.
    Status migrate();

    Result<bool> isEmpty();
    // The user whose code and password match, or nothing.
    Result<std::optional<User>> logIn(const QString& code, const QString& password);
    Result<std::optional<User>> find(qint64 code);
    Result<std::vector<User>> list();

    // Adds a user; refuses a code that is already taken or above kMaxCode.
    Status add(const User& user, const QString& password);
    // Changes name, rights and, when password is not empty, the password.
    Status update(const User& user, const QString& password);
    Status remove(qint64 code);
    // The user's own password change: the old password must match; the new one must differ
    // from it.
    Status changePassword(qint64 code, const QString& oldPassword, const QString& newPassword);

    static QString hashPassword(const QString& password);
    static bool verifyPassword(const QString& hash, const QString& password);
    static bool isHash(const QString& stored);

private:
    Database& db_;
};
