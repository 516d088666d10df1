#pragma once

#include <QString>
#include <QStringList>

// The recently used script files of the procedure windows ("lastscript.idx" in the program
// folder): one full path a line, newest first, each line ending CR LF and the file ending
// with one more. Paths compare exactly, so two that differ in case are two entries.
class RecentScripts {
public:
    static constexpr int kKeep = 20; // older entries kept behind a new one

    // The list with path first and at most keep of the older entries, path not among them.
    static QStringList Added(const QStringList& list, const QString& path, int keep = kKeep);
    static QStringList Removed(const QStringList& list, const QString& path);

    // Non-empty lines, in file order; none for a missing file.
    static QStringList Read(const QString& file);
    // Rewrites the file whole; false with the reason on failure.
    static bool Write(const QString& file, const QStringList& list, QString* error = nullptr);
    // Add and remove on the file. A missing file is created by Add and left alone by Remove.
    static bool Add(const QString& file, const QString& path, int keep = kKeep, QString* error = nullptr);
    static bool Remove(const QString& file, const QString& path, QString* error = nullptr);

    static QString DefaultPath();
};
