#include "controls/editor/SqlLexer.h"

#include "controls/editor/EditorLanguage.h"

SqlLexer::SqlLexer(QObject* parent) : QsciLexerSQL(parent)
{
    setFoldComments(false);
    setBackslashEscapes(false);
    // A calm palette that stays readable on white and on the light themes.
    setColor(QColor(0x20, 0x20, 0x20), Default);
    setColor(QColor(0x00, 0x80, 0x00), Comment);
    setColor(QColor(0x00, 0x80, 0x00), CommentLine);
    setColor(QColor(0x00, 0x80, 0x00), CommentDoc);
    setColor(QColor(0x00, 0x80, 0x00), CommentLineHash);
    setColor(QColor(0xB0, 0x50, 0x00), Number);
    setColor(QColor(0x00, 0x00, 0xB0), Keyword);
    setColor(QColor(0xA0, 0x10, 0x10), DoubleQuotedString);
    setColor(QColor(0xA0, 0x10, 0x10), SingleQuotedString);
    setColor(QColor(0x40, 0x40, 0x40), Operator);
    setColor(QColor(0x20, 0x20, 0x20), Identifier);
    setColor(QColor(0x70, 0x00, 0x90), 16); // the second keyword set
    setColor(QColor(0x00, 0x70, 0x80), KeywordSet5);
    setColor(QColor(0x90, 0x50, 0x00), KeywordSet6);
    setColor(QColor(0x00, 0x00, 0xB0), PlusKeyword);
}

void SqlLexer::SetLanguage(const EditorLanguage* language)
{
    m_language = language;
    m_revision = language ? language->Revision() : -1;
    for (auto& s : m_sets)
        s.clear();
}

const char* SqlLexer::keywords(int set) const
{
    if (!m_language || set < 1 || set > 8)
        return nullptr;
    QStringList words;
    switch (set) {
    case 1: words = m_language->Group(QStringLiteral("Keywords")) + m_language->Group(QStringLiteral("Scope Keywords")); break;
    case 2: words = m_language->Group(QStringLiteral("Datatypes")); break;
    case 5: words = m_language->Group(QStringLiteral("Functions")); break;
    case 6: words = m_language->Group(QStringLiteral("Library")); break;
    default: return "";
    }
    // The lexer matches lower-case words; keywords are single words.
    QByteArray out;
    for (const QString& w : std::as_const(words)) {
        if (w.contains(u' '))
            continue;
        if (!out.isEmpty())
            out += ' ';
        out += w.toLower().toUtf8();
    }
    m_sets[set] = out;
    return m_sets[set].constData();
}

void SqlLexer::ApplyFont(const QFont& font)
{
    setDefaultFont(font);
    for (int style = 0; style <= 127; ++style) {
        QFont f = font;
        if (style == Keyword)
            f.setBold(true);
        if (style == Comment || style == CommentLine || style == CommentDoc)
            f.setItalic(true);
        setFont(f, style);
    }
}

void SqlLexer::ApplyPaper(const QColor& paper)
{
    setDefaultPaper(paper);
    setPaper(paper, -1);
}
