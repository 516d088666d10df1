#include "platform/UserSecretBox.h"

#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cstdio>

namespace {

bool ReadKey(QByteArray* key)
{
    QFile f(UserSecretBox::KeyPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *key = f.readAll();
    return key->size() == int(crypto_secretbox_KEYBYTES);
}

bool MakeKey(QByteArray* key)
{
    const QString path = UserSecretBox::KeyPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    key->resize(int(crypto_secretbox_KEYBYTES));
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(key->data()));
    // Made with owner-only rights from the start and moved into place whole.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    const bool written = f.write(*key) == key->size() && f.flush();
    f.close();
    if (!written || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace

QString UserSecretBox::KeyPath()
{
    const QString env = qEnvironmentVariable("TVK_SECRET_KEY");
    if (!env.isEmpty())
        return env;
    return QFileInfo(RegistryStore::DefaultPath()).absolutePath() + QStringLiteral("/secret.key");
}

QByteArray UserSecretBox::Protect(const QByteArray& plain)
{
    if (sodium_init() < 0)
        return {};
    QByteArray key;
    if (!ReadKey(&key)) {
        // A key file that exists but is unreadable or damaged is never replaced: that
        // would make every secret sealed with it unreadable.
        if (QFileInfo::exists(KeyPath()) || !MakeKey(&key))
            return {};
    }
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce, reinterpret_cast<const unsigned char*>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return out;
}

bool UserSecretBox::Unprotect(const QByteArray& sealed, QByteArray* plain)
{
    const int head = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (sodium_init() < 0 || sealed.size() < head)
        return false;
    QByteArray key;
    if (!ReadKey(&key))
        return false;
    QByteArray out(sealed.size() - head, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const bool ok = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                               nonce + crypto_secretbox_NONCEBYTES, quint64(sealed.size()) - crypto_secretbox_NONCEBYTES,
                                               nonce, reinterpret_cast<const unsigned char*>(key.constData())) == 0;
    sodium_memzero(key.data(), size_t(key.size()));
    if (ok && plain)
        *plain = out;
    return ok;
}
