#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

// The figures of the editor's Count All. A word is a longest run of characters none of
// which is a blank, tab, CR or LF; a character is one UTF-16 code unit, so a CR LF line
// break counts as two.

qint32 TotalWords(QStringView text);
qint32 TotalChars(QStringView text);
// Characters other than blank, tab, CR and LF.
qint32 TotalCharsNoSpace(QStringView text);
// Lines as the edit control counts them: one more than its line ends (CR LF, LF or CR).
qint32 TotalLines(QStringView text);

// Lines of a selection from its anchor's line to its end's line, both counted, in either
// order; 0 for an empty selection. The line where a selection ends counts even when the
// selection ends at its very start.
qint32 SelTotalLines(qint32 anchorLine, qint32 endLine, bool selectionEmpty);

// "###,###,##0": digits grouped by thousands with the locale's separator.
QString FormatCount(qint64 value, const QLocale& locale = QLocale());
