#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

class KeyedToolbar;
class QFont;
class QLabel;
class QTabBar;
class QWidget;
class frmRunSQL;

// The controls the monitor's query views share: the refresh and help toolbars, the tab
// strip's pictures and the legend of critical, near-critical and non-critical rows.
class MonitorViewParts {
public:
    // One "Refresh" button, key "refresh".
    static KeyedToolbar* RefreshToolbar(QWidget* parent, bool dropDown);
    // The help button opens page, its one menu item "Help Index" the help index.
    static KeyedToolbar* HelpToolbar(QWidget* parent, const QString& page);
    static QTabBar* TabStrip(QWidget* parent);
    // A dark blue title bar holding its caption in white.
    static QWidget* TitleStrip(QWidget* parent, QLabel*& caption, const QString& text, const QFont& font);
    // Every tab image 1, the selected one image 2.
    static void SetTabIcons(QTabBar* tabs);

    // Three flags (red, yellow, grey) with their tool tips, each followed by its label.
    struct Legend {
        QWidget* frame = nullptr;
        QLabel* images[3] = {};
        QLabel* labels[3] = {};
        void SetCounts(int critical, int nearCritical, int nonCritical);
        QString Text() const; // the three labels, " / " between
        // At the top, its right edge 20 twips left of the toolbar, centred in rowHeight.
        void PlaceLeftOf(const QWidget& toolbar, int rowHeight);
    };
    static Legend StatusLegend(QWidget* parent, const QStringList& toolTips);

    // The rows of a statement run through the monitor's runner, or null when the server
    // refused it: its text is then shown over owner.
    static OraDynasetPtr Open(frmRunSQL& run, const QString& sql, QWidget* owner, qint64 rowLimit = -1);

    // Greys the monitor's windows out for its lifetime, so that no other load starts on the
    // connection while one runs on the worker.
    class Greyed {
    public:
        Greyed();
        ~Greyed();
        Greyed(const Greyed&) = delete;
        Greyed& operator=(const Greyed&) = delete;
    };
};
