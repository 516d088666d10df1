#pragma once

#include <QGroupBox>
#include <QVariantMap>

// A captioned frame whose enabled state reaches every control placed inside it, also
// those disabled one by one before. Settings are stored with the form as named properties.
class ucFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit ucFrame(QWidget* parent = nullptr);

    QFont Font() const { return font(); }
    void setFrameFont(const QFont& font);
    // 0 none, 1 single line.
    int BorderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    QString Caption() const { return title(); }
    void setCaption(const QString& caption);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    void InitProperties(const QFont& hostFont);
    void ReadProperties(const QVariantMap& bag, const QFont& hostFont);
    void WriteProperties(QVariantMap& bag, const QFont& hostFont) const;

signals:
    void PropertyChanged(const QString& name);

private:
    void ApplyEnabled();
    int m_borderStyle = 1;
    bool m_enabled = true;
};
