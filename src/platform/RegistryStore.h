#pragma once

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>

// A per-user settings tree that behaves like the current user's registry hive: keys hold
// sub-keys and text values; key and value names compare without regard to case and keep
// the case they were first written with. The tree lives in one INI-style file; every change
// re-reads it (another program may have written it) and replaces it atomically, so a crash
// never leaves a half-written file.
//
// Key paths use "\" between keys, as the registry does; any other character, "/" included,
// belongs to the key name.
class RegistryStore {
public:
    explicit RegistryStore(const QString& filePath);
    ~RegistryStore();

    // The store that the programs use: $TVK_REGISTRY, default ~/.config/tvk/registry.ini.
    static RegistryStore& Instance();
    // Forget the shared instance so the next Instance() reads the environment again.
    static void ResetInstance();
    static QString DefaultPath();

    QString FilePath() const;

    bool SetValue(const QString& keyPath, const QString& name, const QString& value);
    // Missing key or value: ok is false and the result is empty.
    QString Value(const QString& keyPath, const QString& name, bool* ok = nullptr) const;
    bool KeyExists(const QString& keyPath) const;
    bool CreateKey(const QString& keyPath);
    bool DeleteValue(const QString& keyPath, const QString& name);
    // Deletes a key only when it has no sub-keys, as the registry does.
    bool DeleteKey(const QString& keyPath);
    // Deletes a key with all its sub-keys.
    bool DeleteTree(const QString& keyPath);
    // Replaces every sub-key of keyPath by the given ones (name, then its values as name and
    // text) in one write of the file; when the write fails the stored keys stay as they were.
    using Values = QList<QPair<QString, QString>>;
    bool ReplaceSubKeys(const QString& keyPath, const QList<QPair<QString, Values>>& subKeys);
    // Direct sub-keys in name order (ignoring case).
    QStringList SubKeys(const QString& keyPath) const;
    QStringList ValueNames(const QString& keyPath) const;

private:
    struct Node;
    struct Impl;
    Impl* d;
};
