#include "sql/frmVariables.h"

#include "common/ColorThemes.h"

#include "controls/shared/ucEditGrid.h"
#include "platform/NormalCursor.h"
#include "platform/Twips.h"
#include "sql/engine/VariableList.h"

#include <QCloseEvent>
#include <array>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QPointer>

namespace {
constexpr int kName = 2, kValue = 3, kAssigned = 4, kType = 5;
}

frmVariables& frmVariables::Instance()
{
    // The dialog shows as a child of the window that asks, and goes when that window does:
    // the next window that asks gets a new one.
    static QPointer<frmVariables> dialog;
    if (!dialog)
        dialog = new frmVariables;
    return *dialog;
}

frmVariables::frmVariables(QWidget* parent)
    : QDialog(parent), m_list(&VariableList::Shared())
{
    setWindowTitle(QStringLiteral("Variables"));
    // Answered with Run or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Twips::ToPixelsX(7425), Twips::ToPixelsY(3390));

    ucEditGrid1 = new ucEditGrid(this);
    ucEditGrid1->setObjectName(QStringLiteral("ucEditGrid1"));
    ucEditGrid1->setGeometry(Twips::ToPixelsX(15), Twips::ToPixelsY(45), Twips::ToPixelsX(7365),
                             Twips::ToPixelsY(2865));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(Twips::ToPixelsX(5280), Twips::ToPixelsY(2985), Twips::ToPixelsX(1035),
                           Twips::ToPixelsY(375));
    cmdRun = new QPushButton(QStringLiteral("Run"), this);
    cmdRun->setObjectName(QStringLiteral("cmdRun"));
    cmdRun->setGeometry(Twips::ToPixelsX(6360), Twips::ToPixelsY(2985), Twips::ToPixelsX(1035),
                        Twips::ToPixelsY(375));
    cmdRun->setDefault(true);

    connect(cmdRun, &QPushButton::clicked, this, [this] {
        ucEditGrid1->pSetCellValue();
        StoreGrid();
        rtn = 1;
        hide();
        done(QDialog::Accepted);
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        rtn = 0;
        hide();
        done(QDialog::Rejected);
    });

    connect(ucEditGrid1, &ucEditGrid::StartEdit, this, [this](bool& pAllowEdit) {
        if (SuppliedByCaller(RowType(ucEditGrid1->Row())))
            pAllowEdit = false;
    }, Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::EnterCellWithCancel, this, [this](bool& pCancel) {
        if (ucEditGrid1->col() == kValue && SuppliedByCaller(RowType(ucEditGrid1->Row())))
            pCancel = true;
    }, Qt::DirectConnection);
    connect(ucEditGrid1, &ucEditGrid::Change, this, [this](int row, int col, const QString&, const QString&) {
        if (col == kType && SuppliedByCaller(RowType(row)))
            ucEditGrid1->SetTextMatrix(row, kValue, QLatin1Char('<') + RowType(row) + QLatin1Char('>'));
    });

    SetUpGrid();
    LoadGrid();
}

frmVariables::~frmVariables() = default;

const QStringList& frmVariables::Types()
{
    static const QStringList types = {
        QStringLiteral("String"), QStringLiteral("Float"),    QStringLiteral("Integer"),
        QStringLiteral("Date"),   QStringLiteral("Long"),     QStringLiteral("Long Raw"),
        QStringLiteral("Cursor"), QStringLiteral("CLOB"),     QStringLiteral("BLOB")};
    return types;
}

bool frmVariables::SuppliedByCaller(const QString& type)
{
    return type == QLatin1String("Cursor") || type == QLatin1String("CLOB") || type == QLatin1String("BLOB");
}

bool frmVariables::isVChar(const QString& ch)
{
    if (ch.size() != 1)
        return false;
    const QChar c = ch.at(0);
    if ((c >= u'0' && c <= u'9') || c == u'_')
        return true;
    const QChar u = c.toUpper();
    return u >= u'A' && u <= u'Z';
}

void frmVariables::SetList(VariableList* list)
{
    m_list = list ? list : &VariableList::Shared();
    LoadGrid();
}

void frmVariables::SetUpGrid()
{
    ucEditGrid1->ListCol0 = kType;
    for (const QString& t : Types())
        ucEditGrid1->AddList(0, t);
    ucEditGrid1->setCols(6);
    ucEditGrid1->setRows(1);
    ucEditGrid1->SetTextMatrix(0, kName, QStringLiteral("Variable"));
    ucEditGrid1->SetTextMatrix(0, kValue, QStringLiteral("Value"));
    ucEditGrid1->SetTextMatrix(0, kType, QStringLiteral("Type"));
    const int w = ucEditGrid1->width() - ucEditGrid1->ColWidth(0) - ucEditGrid1->ColWidth(1) - 4;
    ucEditGrid1->setColWidth(kName, qRound(w / 3.0));
    ucEditGrid1->setColWidth(kValue, qRound(w / 3.0));
    ucEditGrid1->setColWidth(kAssigned, 0);
    ucEditGrid1->setColWidth(kType, qRound(w / 3.0) - Twips::ToPixelsX(400));
    if (QTableView* v = ucEditGrid1->GetFlex())
        v->setColumnHidden(kAssigned - 1, true);
}

QString frmVariables::RowType(int row) const
{
    return row >= 1 && row < ucEditGrid1->GetRows() ? ucEditGrid1->GetTextMatrix(row, kType) : QString();
}

void frmVariables::LoadGrid()
{
    const auto& rows = m_list->Rows();
    ucEditGrid1->setRows(1);
    if (rows.isEmpty()) {
        ucEditGrid1->AddEmptyRow(1, true);
        return;
    }
    int firstShown = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const VariableList::Row& r = rows.at(i);
        ucEditGrid1->setRows(i + 2);
        const int g = i + 1;
        ucEditGrid1->SetTextMatrix(g, kName, r.name);
        ucEditGrid1->SetTextMatrix(g, kValue, r.value);
        ucEditGrid1->SetTextMatrix(g, kAssigned, r.assigned ? QStringLiteral("1") : QStringLiteral("0"));
        ucEditGrid1->SetTextMatrix(g, kType, r.type);
        ucEditGrid1->SetCheckBox(g, r.named ? 1 : 0);
        ucEditGrid1->SetRowVisible(g, r.named);
        if (r.named && firstShown == 0)
            firstShown = g;
    }
    // The first value can be typed at once.
    if (firstShown > 0) {
        ucEditGrid1->setRow(firstShown);
        ucEditGrid1->setCol(kValue);
    }
}

void frmVariables::StoreGrid()
{
    QVector<VariableList::Row> out;
    for (int g = 1; g < ucEditGrid1->GetRows(); ++g) {
        const QString name = ucEditGrid1->GetTextMatrix(g, kName);
        if (name.isEmpty())
            continue;
        bool seen = false;
        for (const auto& r : out)
            seen = seen || r.name == name;
        if (seen)
            continue;
        VariableList::Row r;
        const int old = m_list->Find(name);
        if (old >= 0)
            r = m_list->Rows().at(old);
        r.name = name;
        r.value = ucEditGrid1->GetTextMatrix(g, kValue);
        r.type = ucEditGrid1->GetTextMatrix(g, kType);
        if (SuppliedByCaller(r.type))
            r.value = QLatin1Char('<') + r.type + QLatin1Char('>');
        r.named = ucEditGrid1->GetRowData(g) == 1;
        out.append(r);
    }
    m_list->Rows() = out;
}

bool frmVariables::AddVariables(QString& sql, bool isScript)
{
    const bool found = m_list->AddVariables(sql, isScript);
    if (found || !isVisible())
        LoadGrid();
    return found;
}

void frmVariables::ClearVariables()
{
    m_list->ClearVariables();
    LoadGrid();
}

void frmVariables::AddAVar(const QString& name, const QString& value)
{
    m_list->AddAVar(name, value);
    LoadGrid();
}

void frmVariables::DelAVar(const QString& name)
{
    m_list->DelAVar(name);
    LoadGrid();
}

bool frmVariables::isAllAssigned() const { return m_list->isAllAssigned(); }

bool frmVariables::ShowFor(VariableList& list, QWidget* owner, int colorIndex)
{
    SetList(&list);
    rtn = 0;
    // The one dialog of the program wears the theme of the window it asks for. The grid keeps
    // its colours itself, out of the theme walk's reach, so it gets them here.
    ColorThemes::SetFormColor(this, colorIndex, false);
    // Its own colours, taken before any theme, for a window without one.
    static const std::array<qint64, 8> plain = {
        ucEditGrid1->BackColor(), ucEditGrid1->BackColorBkg(), ucEditGrid1->BackColorFixed(), ucEditGrid1->BackColorSel(),
        ucEditGrid1->ForeColor(), ucEditGrid1->ForeColorSel(), ucEditGrid1->GridColor(),    ucEditGrid1->GridColorFixed()};
    if (colorIndex < 0 || colorIndex >= kColorThemeCount) {
        ucEditGrid1->setBackColor(plain[0]);
        ucEditGrid1->setBackColorBkg(plain[1]);
        ucEditGrid1->setBackColorFixed(plain[2]);
        ucEditGrid1->setBackColorSel(plain[3]);
        ucEditGrid1->setForeColor(plain[4]);
        ucEditGrid1->setForeColorSel(plain[5]);
        ucEditGrid1->setGridColor(plain[6]);
        ucEditGrid1->setGridColorFixed(plain[7]);
    } else {
        ucEditGrid1->setBackColor(gThemeBackColor[colorIndex]);
        ucEditGrid1->setBackColorBkg(gThemeBackColor[colorIndex]);
        ucEditGrid1->setBackColorFixed(gThemeBackColorFixed[colorIndex]);
        ucEditGrid1->setBackColorSel(gThemeBackColorSel[colorIndex]);
        ucEditGrid1->setForeColor(gThemeForeColor[colorIndex]);
        ucEditGrid1->setForeColorFixed(gThemeForeColorFixed[colorIndex]);
        ucEditGrid1->setForeColorSel(gThemeForeColorSel[colorIndex]);
        ucEditGrid1->setGridColor(gThemeGridColor[colorIndex]);
        ucEditGrid1->setGridColorFixed(gThemeGridColorFixed[colorIndex]);
    }
    if (owner && parentWidget() != owner) {
        const Qt::WindowFlags f = windowFlags();
        setParent(owner, f);
    }
    NormalCursor pointer;
    exec();
    return rtn == 1;
}

void frmVariables::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ucEditGrid1->setFocus();
}

void frmVariables::closeEvent(QCloseEvent* e)
{
    // No close box: Run or Cancel answers.
    e->ignore();
}

void frmVariables::keyPressEvent(QKeyEvent* e)
{
    // Escape is Cancel, not a silent close.
    if (e->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
