#pragma once

#include <QVariantMap>
#include <QWidget>

class QLabel;

// A label whose settings are stored with its form as named properties.
class ucLabel : public QWidget {
    Q_OBJECT
public:
    explicit ucLabel(QWidget* parent = nullptr);

    QFont Font() const;
    void setFont(const QFont& font);
    bool FontBold() const;
    void setFontBold(bool bold);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    // 0 transparent, 1 opaque.
    int BackStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    // 0 left, 1 right, 2 centre.
    int Alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    QString Caption() const;
    void setCaption(const QString& caption);

    // A new instance: the form's font and the control's name as caption.
    void InitProperties(const QFont& hostFont);
    void ReadProperties(const QVariantMap& bag, const QFont& hostFont);
    void WriteProperties(QVariantMap& bag, const QFont& hostFont) const;

signals:
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* Label1;
    int m_backStyle = 1;
    int m_alignment = 0;
};
