#pragma once

#include <QIcon>
#include <QVariant>
#include <QVector>
#include <QWidget>

// The object window's strip of kind tabs. With several rows on, tabs that do not fit wrap
// into further rows, so every kind stays in sight; with it off they share one row.
class KindTabStrip : public QWidget {
    Q_OBJECT
public:
    explicit KindTabStrip(QWidget* parent = nullptr);

    void SetMultiRow(bool on);
    bool MultiRow() const { return m_multiRow; }
    int count() const { return int(m_tabs.size()); }
    int addTab(const QIcon& icon, const QString& text);
    void removeTab(int index);
    QString tabText(int index) const;
    void setTabData(int index, const QVariant& data);
    QVariant tabData(int index) const;
    // The first tab whose data is the text key, or -1.
    int IndexOfKey(const QString& key) const;
    // The current tab's text key; empty without one.
    QString CurrentKey() const;
    // Makes the tab of the key current; true when it already was (no currentChanged then).
    bool SelectKey(const QString& key);
    void setTabToolTip(int index, const QString& tip);
    QString tabToolTip(int index) const;
    int currentIndex() const { return m_current; }
    // Selecting another tab emits currentChanged.
    void setCurrentIndex(int index);
    // The tab under a point, or -1.
    int tabAt(const QPoint& at) const;
    QRect tabRect(int index) const;
    // Rows the tabs take at the strip's width.
    int RowCount() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Tab {
        QIcon icon;
        QString text;
        QVariant data;
        QString tip;
    };
    QSize TabSize(const Tab& t) const;
    // The tabs' rectangles laid out for a width; rows is set to the number of rows.
    QVector<QRect> Layout(int width, int* rows) const;
    void Relayout();

    QVector<Tab> m_tabs;
    QVector<QRect> m_rects;
    int m_current = -1;
    bool m_multiRow = true;
};
