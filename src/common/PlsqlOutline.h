#pragma once

#include <QList>
#include <QString>

class QComboBox;

// The PROCEDURE and FUNCTION declarations of a PL/SQL text, for the outline lists of the
// stored-code panel and the procedure window.
struct OutlineItem {
    QString text;      // what the list shows
    qint32 offset = 0; // 0-based offset of the declaration line's first character
    int picture = 0;   // object-type picture: 11 PROCEDURE, 4 FUNCTION
};

// Items "KEYWORD name signature", sorted by exact character codes.
QList<OutlineItem> FindAllFuncProcComb(const QString& plsql);
// Items "name signature" with their pictures, each put in sorted place as it is found.
QList<OutlineItem> FindAllFuncProc(const QString& plsql);
// The tokens from startPos (counted from 1) up to ";", IS or AS, comments left out, blank
// runs as one blank; past 150 characters it ends in " ...".
QString GetSignatureText(const QString& text, int startPos);
// Exchange sort by text, ascending, comparing character codes.
void SortComboItems(QList<OutlineItem>& items);
// Fills a combo box with FindAllFuncProcComb items, each offset as its item data.
void FillOutlineCombo(QComboBox* combo, const QString& plsql);
