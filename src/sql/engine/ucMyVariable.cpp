#include "sql/engine/ucMyVariable.h"

#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "controls/grid/GridView.h"
#include "common/DisplayRoutines.h"
#include "common/LobValues.h"

#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

namespace {
QString Failure(const std::exception& e)
{
    const auto* ora = dynamic_cast<const OraError*>(&e);
    return ora ? ora->Description() : QString::fromLocal8Bit(e.what());
}
bool IsScalar(const QString& t)
{
    static const QStringList scalars = {QStringLiteral("String"), QStringLiteral("Float"),
                                        QStringLiteral("Integer"), QStringLiteral("Date"),
                                        QStringLiteral("Long"),   QStringLiteral("Long Raw")};
    return scalars.contains(t);
}
} // namespace

ucMyVariable::ucMyVariable(QWidget* parent) : QWidget(parent)
{
    m_grid = new ucMyGrid(this);
    m_grid->setObjectName(QStringLiteral("msflexVariable"));
    m_grid->SetCols(3);
    m_grid->SetRows(0);
    m_grid->SetTextMatrix(0, 1, QStringLiteral("Name"));
    m_grid->SetTextMatrix(0, 2, QStringLiteral("Value"));
    m_grid->SetTextMatrix(0, 3, QStringLiteral("Type"));
    const int widths[] = {1500, 2000, 1500}; // twips
    for (int c = 1; c <= 3; ++c)
        m_grid->SetColWidth(c, Twips::ToPixelsX(widths[c - 1]));

    m_more = new QToolButton(this);
    m_more->setObjectName(QStringLiteral("tbmore"));
    m_more->setIcon(IconRegistry::Instance().Icon(QStringLiteral("ilucBrowse"), QStringLiteral("MORE")));
    m_more->setToolTip(QStringLiteral("Open"));
    m_menu = new QMenu(m_more);
    m_menu->addAction(QStringLiteral("Open")); // no key: the button itself opens
    m_menu->addAction(QStringLiteral("Open with..."))->setData(QStringLiteral("openwith"));
    m_menu->addAction(QStringLiteral("Save as..."))->setData(QStringLiteral("saveAs"));
    m_more->hide();
    connect(m_more, &QToolButton::clicked, this, &ucMyVariable::ButtonClick);
    connect(m_menu, &QMenu::triggered, this, [this](QAction* a) { ButtonMenuClick(a->data().toString()); });
    connect(m_grid, &ucMyGrid::SelectionChange, this, &ucMyVariable::OnSelectionChange);
}

QList<QWidget*> ucMyVariable::GetControls() const { return {m_grid, m_more}; }

void ucMyVariable::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_grid->setGeometry(0, 0, width(), height());
}

void ucMyVariable::ClearLastVariables()
{
    if (!oraDatabase)
        return;
    for (int r = 1; r <= m_grid->rows(); ++r) {
        const QString name = m_grid->TextMatrix(r, 1);
        if (name.isEmpty())
            continue;
        try {
            oraDatabase->Parameters().Remove(name);
        } catch (const std::exception&) {
        }
    }
}

void ucMyVariable::ClearVariables()
{
    ClearLastVariables();
    m_grid->SetRows(0);
    m_more->hide();
}

void ucMyVariable::AddVariable(const QString& name, const QString& value, const QString& type)
{
    m_grid->SetRedraw(false);
    m_grid->SetRows(m_grid->rows() + 1);
    const int r = m_grid->rows();
    m_grid->SetTextMatrix(r, 1, name);
    m_grid->SetTextMatrix(r, 2, value);
    m_grid->SetTextMatrix(r, 3, type);
    m_grid->SetRedraw(true);
}

void ucMyVariable::RefreshVariables()
{
    for (int r = 1; r <= m_grid->rows(); ++r)
        RefreshVariableRow(r);
}

void ucMyVariable::RefreshVariableRow(int row)
{
    const QString name = m_grid->TextMatrix(row, 1);
    if (name.startsWith(QLatin1Char('&')))
        return;
    const QString type = m_grid->TextMatrix(row, 3);
    try {
        if (IsScalar(type)) {
            if (!oraDatabase)
                throw OraError::Program(QStringLiteral("Not connected."));
            const OraValue& v = oraDatabase->Parameters()[name].Value();
            m_grid->SetTextMatrix(row, 2, v.IsNull() ? QString() : v.ToString());
        } else if (type == QLatin1String("Cursor") || type == QLatin1String("CLOB") || type == QLatin1String("BLOB")) {
            m_grid->SetTextMatrix(row, 2, QLatin1Char('<') + type + QLatin1Char('>'));
        } else {
            m_grid->SetTextMatrix(row, 2, QString());
        }
    } catch (const std::exception& e) {
        MsgBox(Failure(e));
    }
}

void ucMyVariable::ClearObjects()
{
    oraDatabase.reset();
    oraSession.reset();
}

QString ucMyVariable::rows() const { return QString::number(m_grid->rows()); }
int ucMyVariable::RowCount() const { return m_grid->rows(); }
QString ucMyVariable::TextMatrix(int row, int col) const { return m_grid->TextMatrix(row, col); }
void ucMyVariable::SetTextMatrix(int row, int col, const QString& text) { m_grid->SetTextMatrix(row, col, text); }

QString ucMyVariable::CurrentName() const { return m_grid->TextMatrix(m_grid->Row(), 1); }
QString ucMyVariable::CurrentType() const { return m_grid->TextMatrix(m_grid->Row(), 3); }

void ucMyVariable::OnSelectionChange(int row, int col)
{
    if (col != 2 || row < 1) {
        m_more->hide();
        return;
    }
    const QString type = m_grid->TextMatrix(row, 3);
    const bool lob = type == QLatin1String("CLOB") || type == QLatin1String("BLOB");
    m_more->setMenu(lob ? m_menu : nullptr);
    m_more->setPopupMode(lob ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    const int h = qMax(Twips::ToPixelsY(m_grid->CellHeight()), 16);
    const int w = lob ? h + 12 : h;
    m_more->resize(w, h);
    // the cell's place is given in the view's twips
    const QPoint cell = m_grid->vbGrid()->mapTo(
        this, QPoint(Twips::ToPixelsX(m_grid->CellLeft()), Twips::ToPixelsY(m_grid->CellTop())));
    const int cellWidth = Twips::ToPixelsX(m_grid->CellWidth());
    m_more->move(cell.x() + cellWidth - w - 1, cell.y());
    m_more->raise();
    m_more->show();
}

void ucMyVariable::ButtonClick()
{
    const QString type = CurrentType();
    if (type == QLatin1String("CLOB") || type == QLatin1String("BLOB")) {
        OpenLobVariable();
    } else if (type == QLatin1String("Cursor")) {
        OpenCursorVariable();
    } else {
        frmValue* f = frmValue::Get();
        f->Text1->SetText(m_grid->TextMatrix(m_grid->Row(), 2));
        f->ShowButtons(false);
        f->isUpdate = false;
        f->setParent(this, f->windowFlags());
        // The program's one viewer: without this it keeps the last window's colours.
        DisplayRoutines::ApplyActiveFormColor(f);
        f->exec();
    }
}

void ucMyVariable::ButtonMenuClick(const QString& key)
{
    if (key == QLatin1String("openwith"))
        OpenLobVariable();
    else if (key == QLatin1String("saveAs"))
        SaveLobVariable();
}

void ucMyVariable::OpenLobVariable()
{
    try {
        if (!oraDatabase)
            throw OraError::Program(QStringLiteral("Not connected."));
        const QString name = CurrentName();
        const auto lob = oraDatabase->Parameters()[name].Value().Lob();
        LobValues::OpenLobValue(lob.get(), name, 1);
    } catch (const std::exception& e) {
        MsgBox(Failure(e));
    }
}

void ucMyVariable::SaveLobVariable()
{
    try {
        if (!oraDatabase)
            throw OraError::Program(QStringLiteral("Not connected."));
        const auto lob = oraDatabase->Parameters()[CurrentName()].Value().Lob();
        LobValues::SaveLobToFile(lob.get());
    } catch (const std::exception& e) {
        MsgBox(Failure(e));
    }
}

void ucMyVariable::OpenCursorVariable()
{
    try {
        if (!oraDatabase)
            throw OraError::Program(QStringLiteral("Not connected."));
        const OraValue value = oraDatabase->Parameters()[CurrentName()].Value();
        const auto dynaset = value.Dynaset();
        // a driver that returned no result set for the cursor left its message instead
        if (!dynaset && value.GetKind() == OraValue::Kind::Text) {
            MsgBox(value.ToString());
            return;
        }
        if (CursorViewer())
            CursorViewer()(dynaset, oraDatabase, oraSession, ColorIndex, this);
        else
            MsgBox(QStringLiteral("The cursor window is not available."));
    } catch (const std::exception& e) {
        MsgBox(Failure(e));
    }
}

ucMyVariable::CursorViewerFn& ucMyVariable::CursorViewer()
{
    static CursorViewerFn fn;
    return fn;
}
