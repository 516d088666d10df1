#include "monitor/views/MonitorViewParts.h"

#include "common/HelpPages.h"
#include "common/ImageLists.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/bars/BarPictures.h"
#include "monitor/shell/MonitorRoutines.h"
#include "monitor/shell/frmRunSQL.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>

namespace {
QIcon Picture(const char* key) { return QIcon(ImageLists::Paint(QLatin1String(key), QSize(16, 16))); }
} // namespace

KeyedToolbar* MonitorViewParts::RefreshToolbar(QWidget* parent, bool dropDown)
{
    auto* bar = new KeyedToolbar(parent);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QToolButton* b = bar->AddButton(QStringLiteral("refresh"), Picture("REFRESH"), QStringLiteral("Refresh"), dropDown);
    b->setText(QStringLiteral("Refresh"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (dropDown)
        b->setPopupMode(QToolButton::MenuButtonPopup);
    return bar;
}

KeyedToolbar* MonitorViewParts::HelpToolbar(QWidget* parent, const QString& page)
{
    auto* bar = new KeyedToolbar(parent);
    bar->setObjectName(QStringLiteral("Toolbar2"));
    bar->AddButton(QStringLiteral("help"), Picture("HELP"), QStringLiteral("Help"), true);
    bar->AddMenuItem(QStringLiteral("help"), QStringLiteral("Help Index"), QStringLiteral("index"));
    bar->Button(QStringLiteral("help"))->setPopupMode(QToolButton::MenuButtonPopup);
    QObject::connect(bar, &KeyedToolbar::ButtonClick, bar, [page](const QString&) { HelpPages::ShowHelpPage(page); });
    QObject::connect(bar, &KeyedToolbar::ButtonMenuClick, bar,
                     [](const QString&, QAction*) { HelpPages::ShowHelpPage(QStringLiteral("index.html")); });
    return bar;
}

QWidget* MonitorViewParts::TitleStrip(QWidget* parent, QLabel*& caption, const QString& text, const QFont& font)
{
    auto* strip = new QWidget(parent);
    strip->setAutoFillBackground(true);
    QPalette p = strip->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    strip->setPalette(p);
    caption = new QLabel(text, strip);
    caption->setStyleSheet(QStringLiteral("color: white;"));
    caption->setFont(font);
    return strip;
}

QTabBar* MonitorViewParts::TabStrip(QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    tabs->setExpanding(false);
    tabs->setDrawBase(true);
    tabs->setIconSize(QSize(16, 16));
    return tabs;
}

void MonitorViewParts::SetTabIcons(QTabBar* tabs)
{
    for (int i = 0; i < tabs->count(); ++i)
        tabs->setTabIcon(i, Picture(i == tabs->currentIndex() ? "OPEN" : "FCLOSE"));
}

MonitorViewParts::Legend MonitorViewParts::StatusLegend(QWidget* parent, const QStringList& toolTips)
{
    Legend l;
    l.frame = new QWidget(parent);
    l.frame->setObjectName(QStringLiteral("fmStatus"));
    auto* row = new QHBoxLayout(l.frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const char* const captions[] = {"Critical", "Near Critical", "Non-critical"};
    for (int i = 0; i < 3; ++i) {
        l.images[i] = new QLabel(l.frame);
        // The bar lists' status codes run the other way: 2 is critical.
        l.images[i]->setPixmap(BarPictures::Status(2 - i));
        l.images[i]->setToolTip(toolTips.value(i));
        l.labels[i] = new QLabel(QLatin1String(captions[i]), l.frame);
        l.labels[i]->setObjectName(QStringLiteral("lbStatus%1").arg(i));
        row->addWidget(l.images[i]);
        row->addWidget(l.labels[i]);
        row->addSpacing(8);
    }
    return l;
}

void MonitorViewParts::Legend::SetCounts(int critical, int nearCritical, int nonCritical)
{
    labels[0]->setText(QString::number(critical));
    labels[1]->setText(QString::number(nearCritical));
    labels[2]->setText(QString::number(nonCritical));
    frame->adjustSize();
}

void MonitorViewParts::Legend::PlaceLeftOf(const QWidget& toolbar, int rowHeight)
{
    frame->adjustSize();
    frame->move(toolbar.x() - Twips::ToPixelsX(20) - frame->width(), (rowHeight - frame->height()) / 2);
}

QString MonitorViewParts::Legend::Text() const
{
    return labels[0]->text() + QStringLiteral(" / ") + labels[1]->text() + QStringLiteral(" / ") + labels[2]->text();
}

OraDynasetPtr MonitorViewParts::Open(frmRunSQL& run, const QString& sql, QWidget* owner, qint64 rowLimit)
{
    const QString error = run.GetRecordSet(sql, 0, rowLimit);
    if (!error.isEmpty()) {
        run.SQLsqldynaset.reset();
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), owner);
        return nullptr;
    }
    return run.SQLsqldynaset;
}

MonitorViewParts::Greyed::Greyed() { MonitorRoutines::EnableAllObjects(false); }

MonitorViewParts::Greyed::~Greyed() { MonitorRoutines::EnableAllObjects(true); }
