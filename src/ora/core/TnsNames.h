#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Reads tnsnames.ora text as people write it, and the values inside a descriptor
// ("(DESCRIPTION=(ADDRESS=(PROTOCOL=embedded)...)").
//
// Understood: "#" comments anywhere (to the end of their line), entries whose descriptor
// starts on the line after "=", several names for one entry ("A, B = (...)"), IFILE lines
// (the included file's entries take the IFILE line's place; nesting is bounded and a file
// never includes itself again). Names are letters, digits, "." and "_", at least two of
// them; other names, stray text and parameters other than IFILE are passed over.
class TnsNames {
public:
    struct Entry {
        QStringList names;   // upper-cased, as written
        QString descriptor;  // "(" ... ")" balanced, comments removed, blanks and line ends kept
    };
    // Reads an included file's text; false when it cannot be read.
    using Loader = std::function<bool(const QString& path, QString& text)>;

    static constexpr int kMaxIncludeDepth = 8;
    // Files read through IFILE for one file in all, so that files including each other
    // cannot make the work grow without end.
    static constexpr int kMaxIncludedFiles = 64;

    // Entries of one file's text in file order. fileName anchors relative IFILE paths;
    // load reads included files (the file system when not given).
    static QList<Entry> Parse(const QString& text, const QString& fileName = QString(), const Loader& load = {});
    // Entries of a file; ok is false when the file itself cannot be read.
    static QList<Entry> ReadFile(const QString& fileName, bool* ok = nullptr);

    // Every name of every entry, in file order (a name defined twice is listed twice).
    static QStringList Aliases(const QList<Entry>& entries);
    // The descriptor of the first entry that carries alias (letter case ignored, blanks
    // significant), empty when none does.
    static QString Find(const QList<Entry>& entries, const QString& alias);

    // The first value of KEY=value in a descriptor, empty when absent.
    static QString Value(const QString& descriptor, const QString& key);
    static QString Protocol(const QString& descriptor) { return Value(descriptor, QStringLiteral("PROTOCOL")); }
    // SERVICE_NAME, else SID.
    static QString Service(const QString& descriptor);
};
