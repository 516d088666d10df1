#pragma once

#include <Qsci/qscilexersql.h>

#include <QByteArray>

class EditorLanguage;

// The SQL lexer with the keyword groups of an editor language: set 1 "Keywords" and
// "Scope Keywords", set 2 "Datatypes", set 5 "Functions", set 6 "Library".
class SqlLexer : public QsciLexerSQL {
public:
    explicit SqlLexer(QObject* parent = nullptr);
    void SetLanguage(const EditorLanguage* language);
    const EditorLanguage* Language() const { return m_language; }
    int LanguageRevision() const { return m_revision; }
    const char* keywords(int set) const override;
    void ApplyFont(const QFont& font);
    void ApplyPaper(const QColor& paper);

private:
    const EditorLanguage* m_language = nullptr;
    int m_revision = -1;
    mutable QByteArray m_sets[9];
};
