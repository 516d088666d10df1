#pragma once

#include <QWidget>

class QLineEdit;

// One-line text control: passes key strokes to its host, never takes Enter or Tab into
// the text, and shows no context menu of its own.
class ucText : public QWidget {
    Q_OBJECT
public:
    explicit ucText(QWidget* parent = nullptr);
    ~ucText() override;

    void SetBackColor(qint64 colour);
    void setBackColor(qint64 colour) { SetBackColor(colour); }
    bool Locked() const;
    void setFontBold(bool bold);
    int FontSize() const;
    void setFontSize(int points);
    QString FontName() const;
    void setFontName(const QString& name);
    int FontWeight() const;
    void setFontWeight(int weight);
    QString Text() const;
    void setText(const QString& text);
    int SelStart() const;
    void setSelStart(int column);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    void setSelText(const QString& text);
    void setToolTipText(const QString& text);
    void setForeColor(qint64 colour);
    // The edit window itself (focus, geometry); never null.
    QWidget* hwnd() const;
    QString Tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }

signals:
    // Direct connections only: a handler may change the values. KeyCode 0 after the
    // handler swallows the key; KeyAscii 0 drops the character.
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* CodeMax1;
    QString m_tag;
};
