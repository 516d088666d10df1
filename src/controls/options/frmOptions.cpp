/*
 * Builds the options dialog from five pages stacked in one layout cell, with a tab bar choosing
 * the one shown. m_pages pairs each page with a key that is also stored as the tab's data, and
 * selection goes by that key. Construction ends by loading every page; from then on a page's
 * Change signal enables Apply, which asks all pages to save and then reads their change marks to
 * set the button again. Close accepts the dialog without calling Apply.
 */
#include "controls/options/frmOptions.h"

#include "common/HelpPages.h"
#include "controls/options/ucFileFilter.h"
#include "controls/options/ucFont.h"
#include "controls/options/ucGridFont.h"
#include "controls/options/ucPropDefaultColor.h"
#include "controls/options/ucPropGeneral.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

// CustomizeWindowHint turns off the default title bar buttons and only the title is asked for
// again, so the window does not request a close button.
frmOptions::frmOptions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Properties"));
    setModal(true);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    auto* client = new QWidget(this);
    auto* stack = new QGridLayout(client);
    stack->setContentsMargins(6, 6, 6, 6);
    ucPropGeneral1 = new ucPropGeneral(client);
    ucFont1 = new ucFont(client);
    ucGridFont1 = new ucGridFont(client);
    ucPropDefaultColor1 = new ucPropDefaultColor(client);
    ucFileFilter1 = new ucFileFilter(client);
    m_pages = {{QStringLiteral("General"), ucPropGeneral1},
               {QStringLiteral("Editor"), ucFont1},
               {QStringLiteral("GridFont"), ucGridFont1},
               {QStringLiteral("ColorTheme"), ucPropDefaultColor1},
               {QStringLiteral("FileFilter"), ucFileFilter1}};
    // Captions and object names are matched to m_pages by index, so a new page needs an entry at
    // the same position in all three. Index 2, for instance, joins the key GridFont, the caption
    // Data Grid and the name ucGridFont1.
    const QStringList captions{QStringLiteral("General"), QStringLiteral("Editor"), QStringLiteral("Data Grid"),
                               QStringLiteral("Color Theme"), QStringLiteral("File Filter")};
    const char* names[] = {"ucPropGeneral1", "ucFont1", "ucGridFont1", "ucPropDefaultColor1", "ucFileFilter1"};
    for (int i = 0; i < m_pages.size(); ++i) {
        TabStrip1->addTab(captions[i]);
        TabStrip1->setTabData(i, m_pages[i].first);
        OptionPage* page = m_pages[i].second;
        page->setObjectName(QString::fromLatin1(names[i]));
        stack->addWidget(page, 0, 0); // the pages lie on top of each other
        // The first added tab becomes current before currentChanged is connected below, so
        // SelectTab does not run for it and the first page is shown by hand.
        page->setVisible(i == 0);
        // The lambda reads cmdApply when the signal fires, not now. The button is created further
        // down, so no page may emit Change before then.
        connect(page, &OptionPage::Change, this, [this] { cmdApply->setEnabled(true); });
    }
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QVBoxLayout(frame);
    fl->setContentsMargins(0, 0, 0, 0);
    fl->addWidget(client);

    cmdHelp = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdOk = new QPushButton(QStringLiteral("Close"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setEnabled(false);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed in a
    // page's field could then click one of them.
    cmdOk->setAutoDefault(false);
    cmdApply->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdApply);
    auto* main = new QVBoxLayout(this);
    main->setSpacing(0);
    main->addWidget(TabStrip1);
    main->addWidget(frame, 1);
    main->addSpacing(8);
    main->addLayout(buttons);

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmOptions::SelectTab);
    connect(cmdApply, &QPushButton::clicked, this, &frmOptions::Apply);
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // Set before accept(), so that a close event arising from it gets past the test in
        // closeEvent.
        m_closing = true;
        accept();
    });
    connect(cmdHelp, &QPushButton::clicked, this, [] { HelpPages::ShowHelpPage(QStringLiteral("config2.html")); });

    // Each side takes the larger of a fixed size and what the layout needs, so large fonts still
    // fit. At 96 dpi a pixel is 15 twips, making the fixed size 404 by 422.
    resize(qMax(Twips::ToPixelsX(6060), sizeHint().width()), qMax(Twips::ToPixelsY(6330), sizeHint().height()));
    InitValues();
}

void frmOptions::InitValues()
{
    WaitCursor wait;
    QApplication::processEvents();
    // The casts give the list a single element type, which the differing page pointers would not.
    // This order is neither the tab order nor the one in Apply, where the file filter comes third
    // instead of second.
    for (OptionPage* p : {static_cast<OptionPage*>(ucPropGeneral1), static_cast<OptionPage*>(ucFileFilter1),
                          static_cast<OptionPage*>(ucFont1), static_cast<OptionPage*>(ucPropDefaultColor1),
                          static_cast<OptionPage*>(ucGridFont1)})
        p->LoadProp();
    // Comes after the loading because a page that emits Change while filling itself would have
    // enabled the button.
    cmdApply->setEnabled(false);
}

void frmOptions::Apply()
{
    {
        // The inner block ends the wait cursor's lifetime once the last page has saved, before the
        // button is updated.
        WaitCursor wait;
        QApplication::processEvents();
        // Unchanged pages are called too and rely on SaveProp testing bChanged itself.
        for (OptionPage* p : {static_cast<OptionPage*>(ucPropGeneral1), static_cast<OptionPage*>(ucFont1),
                              static_cast<OptionPage*>(ucFileFilter1), static_cast<OptionPage*>(ucPropDefaultColor1),
                              static_cast<OptionPage*>(ucGridFont1)})
            p->SaveProp();
    }
    // A page that could not write keeps its mark, and Apply stays available to try again.
    bool pending = false;
    for (const auto& p : m_pages)
        pending = pending || p.second->bChanged;
    cmdApply->setEnabled(pending);
}

void frmOptions::SelectTab(int index)
{
    // Hiding everything first keeps two pages from showing in the shared cell. An index without a
    // tab gives a key that matches no page, and all stay hidden.
    for (const auto& p : m_pages)
        p.second->hide();
    const QString key = TabStrip1->tabData(index).toString();
    for (const auto& p : m_pages)
        if (p.first == key)
            p.second->show();
}

OptionPage* frmOptions::VisiblePage() const
{
    // isVisible() also requires the dialog itself to be visible, so the result is null before it
    // is shown and after it is hidden.
    for (const auto& p : m_pages)
        if (p.second->isVisible())
            return p.second;
    return nullptr;
}

// Only Close ends the dialog; the title bar and the Escape key do not.
void frmOptions::closeEvent(QCloseEvent* e)
{
    if (m_closing)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void frmOptions::keyPressEvent(QKeyEvent* e)
{
    // QDialog's own handler would turn Escape into reject(), so the key is consumed here; other
    // keys keep their usual dialog behaviour.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
