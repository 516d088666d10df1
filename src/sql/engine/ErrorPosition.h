#pragma once

#include <QString>
#include <QVector>

// Maps a server error position back to where the user sees it.
class ErrorPosition {
public:
    // A position in text whose CR LF pairs were sent as LF, mapped to the text as held.
    static int FromLfText(const QString& original, int lfPosition);

    // The editor offsets of a statement's lines: position p of the statement as the run
    // built it (each line followed by CR LF) is mapped to the editor offset of the same
    // character. -1 for a negative position.
    struct LineMap {
        QVector<int> editorStarts; // editor offset of each line of the statement
        QVector<int> lengths;      // length of each line without its line break
        int ToEditor(int position) const;
    };
};
