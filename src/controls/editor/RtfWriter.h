#pragma once

#include <QString>

class CodeMax;

// The text of an edit control as RTF, with the colours of its syntax styles.
class RtfWriter {
public:
    // from and to are character positions.
    static QString Write(CodeMax* editor, int from, int to);
};
