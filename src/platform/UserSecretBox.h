#pragma once

#include <QByteArray>
#include <QString>

// Per-user protection of small secrets (saved passwords): libsodium's secretbox with a
// random key that only this user can read. The key lives in a file of its own, mode 0600:
// $TVK_SECRET_KEY, default "secret.key" beside the settings store. It is made on the first
// Protect; without it nothing protected earlier can be read back.
class UserSecretBox {
public:
    static QString KeyPath();
    // Nonce and ciphertext; empty when no key can be made or sodium fails.
    static QByteArray Protect(const QByteArray& plain);
    // False for a damaged text, another user's key, or no key at all.
    static bool Unprotect(const QByteArray& sealed, QByteArray* plain);
};
