/*
 * Turns passwords into libsodium argon2 hash strings and checks them. It initialises libsodium
 * once, hashes the UTF-8 bytes with the interactive limits, and refuses any stored value without
 * the $argon2 prefix before calling libsodium.
 */
#include "shell/password_hash.h"

#include <QByteArray>
#include <sodium.h>

namespace {

bool sodiumReady()
{
    // Runs once. A failure makes make() return empty and verify() return false from then on.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

QString PasswordHash::make(const QString& password)
{
    if (!sodiumReady())
        return {};
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), bytes.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHash::verify(const QString& hash, const QString& password)
{
    if (!sodiumReady() || !isHash(hash))
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), p.size()) == 0;
}

bool PasswordHash::isHash(const QString& stored) { return stored.startsWith(QLatin1String("$argon2")); }
