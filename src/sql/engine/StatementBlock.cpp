#include "sql/engine/StatementBlock.h"

#include "common/SqlScan.h"

QString StatementBlock::GetStatementAtCaret(const QString& text, int caret, int& start)
{
    int s = 0;
    int s2 = 0;
    int e = 0;
    const QString block = GetBlockAtCursor(text, caret, s, s2, e);
    start = s;
    gBlockStart = s2;
    gBlockEnd = e;
    return block;
}
