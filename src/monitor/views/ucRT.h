#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class CodeMax;
class EditorLanguage;

// The monitor's text box for statements and tuning reports: one edit control with the SQL
// words coloured from the program folder's "languages/sql.lng" (without its "Library"
// group), no context menu of any kind, and the selection members by anchor and caret.
class ucRT : public QWidget {
    Q_OBJECT
public:
    explicit ucRT(QWidget* parent = nullptr);
    ~ucRT() override;

    QString Text() const;
    void SetText(const QString& text);
    QString SelText() const;
    void SetSelText(const QString& text);
    // The smaller end of the selection, whichever way it was made.
    int SelStart() const;
    // Moves the anchor only; the caret end stays.
    void SetSelStart(int pos);
    int SelLength() const;
    // The caret end to anchor + length.
    void SetSelLength(int length);
    bool Locked() const;
    void SetLocked(bool on);
    // Writes the whole text (UTF-8), keeping the undo history; flag changes nothing.
    // Throws std::runtime_error with the reason when the file could not be written.
    void SaveFile(const QString& name, int flag);

    CodeMax* CodeMax1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<EditorLanguage> m_language;
};
