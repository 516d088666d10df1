#include "data/grid/frmCursor.h"

#include "common/ColorThemes.h"
#include "controls/shared/KeyedToolbar.h"
#include "data/grid/ucEditFlex.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QPointer>
#include <QToolButton>

namespace {
const QString kImageList = QStringLiteral("ilfrmCursor");

QPointer<frmCursor>& Instance()
{
    static QPointer<frmCursor> p;
    return p;
}
} // namespace

frmCursor* frmCursor::Get()
{
    if (!Instance())
        Instance() = new frmCursor;
    return Instance();
}

frmCursor::frmCursor() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("frmCursor"));
    setWindowTitle(QStringLiteral("PL/SQL Cursor"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    IconRegistry& icons = IconRegistry::Instance();
    const struct {
        const char *key, *picture, *tip;
    } buttons[] = {{"first", "FIRST", "Goto First Record"},
                   {"next1", "GOTO", "Goto Record ..."},
                   {"all", "LAST", "Goto Last Record"},
                   {"browse", "BROWSEREC", "List/Browse Records"},
                   {"export", "EXPORT", "Export Records ..."}};
    for (const auto& b : buttons)
        Toolbar1->AddButton(QLatin1String(b.key), icons.Icon(kImageList, QLatin1String(b.picture)),
                            QLatin1String(b.tip));
    const struct {
        const char *caption, *key;
    } items[] = {{"Export as CSV", "csv"},
                 {"Export as Excel", "excel"},
                 {"Export as SQL Statement", "sql"},
                 {"Export as Fixed Length", "fixed"}};
    for (const auto& i : items)
        Toolbar1->AddMenuItem(QStringLiteral("export"), QLatin1String(i.caption), QLatin1String(i.key));
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmCursor::ButtonClick);
    connect(Toolbar1, &KeyedToolbar::ButtonMenuClick, this,
            [this](const QString&, QAction* item) { ExportMenuClick(item->data().toString()); });

    ucEditFlex1 = new ucEditFlex(this);
    ucEditFlex1->setObjectName(QStringLiteral("ucEditFlex1"));
    connect(ucEditFlex1, &ucEditFlex::ViewModeChange, this, [this](bool pBrowse) { SetBrowseImage(pBrowse ? 6 : 5); });
    resize(Twips::ToPixelsX(7425), Twips::ToPixelsY(5115));
}

void frmCursor::SetBrowseImage(int index)
{
    m_browseImage = index;
    if (QToolButton* b = Toolbar1->Button(QStringLiteral("browse")))
        b->setIcon(IconRegistry::Instance().Icon(kImageList, index));
}

void frmCursor::ShowCursor(const OraDynasetPtr& sqldynaset, const OraDatabasePtr& oraDatabase,
                           const OraSessionPtr& oraSession, int colorIndex, QWidget* owner)
{
    frmCursor* f = Get();
    // No theme paints nothing, so a window that wore another connection's theme starts
    // afresh: it holds nothing between openings.
    if (colorIndex < 0 && f->m_colorIndex >= 0) {
        delete f;
        f = Get();
    }
    f->m_colorIndex = colorIndex;
    ColorThemes::SetFormColor(f, colorIndex, false);
    f->OpenCursor(sqldynaset, oraDatabase, oraSession);
    if (owner && f->parentWidget() != owner->window())
        f->setParent(owner->window(), f->windowFlags());
    f->exec();
}

void frmCursor::OpenCursor(const OraDynasetPtr& sqldynaset, const OraDatabasePtr& oraDatabase,
                           const OraSessionPtr& oraSession)
{
    // a cursor that was never opened has no rows to show, not an empty grid
    if (!sqldynaset)
        throw OraError::Server(1001, QStringLiteral("invalid cursor"));
    SetBrowseImage(6);
    WaitCursor wait;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ucEditFlex1->SetDynaset(sqldynaset, oraDatabase, oraSession);
    ucEditFlex1->Refresh();
}

void frmCursor::ButtonClick(const QString& key)
{
    Toolbar1->setEnabled(false);
    try {
        if (key == QLatin1String("first"))
            ucEditFlex1->FirstRec();
        else if (key == QLatin1String("next1"))
            ucEditFlex1->GotoRec();
        else if (key == QLatin1String("all"))
            ucEditFlex1->LastRec();
        else if (key == QLatin1String("browse"))
            ucEditFlex1->SetViewMode(!ucEditFlex1->GetViewMode());
        else if (key == QLatin1String("export"))
            ucEditFlex1->MyExport();
    } catch (const std::exception& e) {
        Toolbar1->setEnabled(true);
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
        return;
    }
    Toolbar1->update();
    Toolbar1->setEnabled(true);
}

void frmCursor::ExportMenuClick(const QString& key)
{
    try {
        ucEditFlex1->MyExport(key);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
    }
}

void frmCursor::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Toolbar1->setGeometry(0, 0, width(), Toolbar1->sizeHint().height());
    // A window smaller than its toolbar keeps a grid of no size rather than a negative one.
    const int top = Toolbar1->y() + Toolbar1->height() + Twips::ToPixelsY(20);
    ucEditFlex1->setGeometry(0, top, width(), qMax(0, height() - top));
}

void frmCursor::done(int r)
{
    ucEditFlex1->ClearObjects();
    QDialog::done(r);
}
