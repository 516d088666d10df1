#pragma once

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVector>

class QPainter;
class QWidget;

// A status bar of keyed panels painted into a host widget that the window docks at its
// bottom. Panels are numbered from 1 and looked up by number or by key (case matters);
// a failed lookup throws ControlError. Sizes are pixels of the host.
class cNoStatusBar : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxPanels = 255;
    static constexpr qint64 ErrInvalidIndex = 0x8004041ALL;
    static constexpr qint64 ErrTooMany = 0x8004041BLL;
    static constexpr qint64 ErrNoStyles = 0x8004041CLL;
    enum Style { Sunken = 0, NoBorder = 0x100, Raised = 0x200, OwnerDrawn = 0x1000 };

    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    explicit cNoStatusBar(QObject* parent = nullptr);
    ~cNoStatusBar() override;

    bool SimpleMode() const { return m_simple; }
    void setSimpleMode(bool bSimple);
    QString SimpleText() const { return m_simpleText; }
    void setSimpleText(const QString& sText);
    bool AllowXPStyles() const { return m_stylesAvailable; }
    void setAllowXPStyles(bool bState);
    bool SizeGrip() const { return m_sizeGrip; }
    void setSizeGrip(bool bSizeGrip);

    void AddPanel(int eStyle = Sunken, const QString& sText = QString(), int iImgIndex = -1, int lMinWidth = 64,
                  bool bSpring = false, bool bFitContents = false, int lItemData = 0, const QString& sKey = QString(),
                  const QVariant& vKeyBefore = QVariant());
    void Draw();
    void RemovePanel(const QVariant& vKey);
    void SetLeftTopOffsets(int lLeft, int lTop);
    // The panel icons: an image list of the icon registry, and the size its icons draw at.
    void setImageList(const QString& list, int iconSize = 16);
    void Create(QWidget* objThis);
    QFont Font() const;
    void setFont(const QFont& fntThis);
    // Twips, for the host's height.
    int Height() const;
    int HeightPixels() const { return m_barHeight; }
    int PanelCount() const { return int(m_panels.size()); }
    void GetPanelRect(const QVariant& vKey, int& iLeftPixels, int& iTopPixels, int& iRightPixels,
                      int& iBottomPixels) const;
    QString PanelKey(int lIndex) const;
    void setPanelKey(int lIndex, const QString& key);
    bool PanelExists(const QVariant& vKey) const;
    int PanelIndex(const QVariant& vKey) const;
    QString PanelText(const QVariant& vKey) const;
    void setPanelText(const QVariant& vKey, const QString& sText);
    bool PanelSpring(const QVariant& vKey) const;
    void setPanelSpring(const QVariant& vKey, bool bState);
    bool PanelFitToContents(const QVariant& vKey) const;
    void setPanelFitToContents(const QVariant& vKey, bool bState);
    int PanelIcon(const QVariant& vKey) const;
    void setPanelIcon(const QVariant& vKey, int iImgIndex);
    QIcon PanelhIcon(const QVariant& vKey) const;
    void setPanelhIcon(const QVariant& vKey, const QIcon& hIcon);
    int PanelStyle(const QVariant& vKey) const;
    void setPanelStyle(const QVariant& vKey, int eStyle);
    int PanelMinWidth(const QVariant& vKey) const;
    int PanelIdealWidth(const QVariant& vKey) const;
    void setPanelIdealWidth(const QVariant& vKey, int lWidth);

    // Paints the whole bar; the host's paint event calls it.
    void Paint(QPainter& p);
    // Whether the last paint drew panel i (1-based): a panel past the right edge is not.
    bool PanelDrawn(int index) const { return index >= 1 && index <= m_drawnPanels; }

signals:
    // Direct connections only: the coordinates and bDoDefault are read back.
    void OwnerDraw(QPainter* hDc, int& iLeft, int& iTop, int& iRight, int& iBottom, bool& bDoDefault);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Panel {
        QString key;
        int itemData = 0;
        int iconIndex = -1;
        QIcon icon;
        QString text;
        int minWidth = 0;
        int idealWidth = 0;
        bool spring = false;
        bool fit = false;
        int style = 0;
        Rect rect;
    };
    Panel& At(const QVariant& vKey);
    const Panel& At(const QVariant& vKey) const;
    void Measure(Panel& p) const;
    void Layout();
    void MeasureBar();
    QRect ClientRect() const;
    void DrawPanelText(QPainter& p, const QRect& r, const QString& text, bool ellipsis) const;
    void DrawClassicText(QPainter& p, const QRect& r, const QString& text) const;
    static QString Source();

    QPointer<QWidget> m_host;
    QVector<Panel> m_panels;
    QString m_imageList;
    int m_iconSize = 16;
    int m_barHeight = 0;
    int m_offLeft = 0, m_offTop = 0;
    bool m_simple = false;
    QString m_simpleText;
    bool m_sizeGrip = false;
    bool m_stylesAvailable = true;
    bool m_stylesInUse = true;
    int m_drawnPanels = 0;
};
