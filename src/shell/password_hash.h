#pragma once

#include <QString>

// Passwords as argon2id hash strings. The users store checks log-ins with them; the schema upgrade
// hashes the clear-text passwords an old database kept.
class PasswordHash {
public:
    // The hash string, or empty when hashing is not available.
    static QString make(const QString& password);
    static bool verify(const QString& hash, const QString& password);
    // Whether a stored value is already a hash rather than an old clear-text password.
    static bool isHash(const QString& stored);
};
