#include "objects/ucReference.h"

#include "objects/CopyConnection.h"
#include "objects/DetailPanel.h"

#include "common/ColorThemes.h"
#include "common/GridFillTarget.h"
#include "common/DialogOpeners.h"
#include "controls/grid/ucMyGrid.h"
#include "objects/DescribeOpener.h"
#include "objects/ReferenceQueries.h"
#include "platform/Dialogs.h"

#include <QVBoxLayout>

namespace {
void NodeRow(ucMyGrid* g, int row, const QString& caption)
{
    g->CellDetails(row, 1, caption, QStringLiteral("TREECOL"), int(GridFillTarget::kButtonFace));
    for (int c = 2; c <= 3; ++c)
        g->CellDetails(row, c, QString(), QString(), int(GridFillTarget::kButtonFace));
}

void DataRows(ucMyGrid* g, const PanelFetch& f)
{
    for (const QStringList& r : f.rows) {
        const int row = g->rows() + 1;
        g->SetRows(row);
        g->CellDetails(row, 1, r.value(0), QString(), -1, -1, 20);
        g->SetTextMatrix(row, 2, r.value(1));
        g->SetTextMatrix(row, 3, r.value(2));
    }
}
} // namespace

ucReference* ucReference::CreateIn(QWidget* frame, QBoxLayout* layout, int colorIndex)
{
    auto* tree = new ucReference(frame);
    tree->setObjectName(QStringLiteral("ucReference1"));
    layout->addWidget(tree, 1);
    if (colorIndex >= 0)
        ColorThemes::ColorControls(tree->GetControls(), colorIndex);
    return tree;
}

ucReference::ucReference(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    msFlexFrame = new ucMyGrid(this);
    msFlexFrame->setObjectName(QStringLiteral("msFlexFrame"));
    layout->addWidget(msFlexFrame);
    connect(msFlexFrame, &ucMyGrid::BrowseClick, this, [this](bool* cancel, bool*, QString*) { OnBrowseClick(cancel); });
    connect(msFlexFrame, &ucMyGrid::ColumnClick, this, [this](int col, bool* cancel) {
        if (cancel)
            *cancel = true;
        if (col < 1 || col > 3)
            return;
        if (!fetch) {
            msFlexFrame->Clear(true); // cleared: no database, no columns
            return;
        }
        if (m_name.isEmpty())
            return;
        const QString failure = ShowDep(m_owner, m_name, m_type, col, ReferenceQueries::NextDirection(msFlexFrame->ColumnSortImage(col)));
        if (!failure.isEmpty())
            MsgBox(failure);
    });
}

QString ucReference::ShowDep(const QString& owner, const QString& name, const QString& type, int orderColumn, const QString& desc)
{
    if (!fetch) {
        msFlexFrame->Clear(true);
        return QString();
    }
    m_owner = owner;
    m_name = name;
    m_type = type;
    msFlexFrame->Clear(true);
    const PanelFetch refs = fetch(ReferenceQueries::References(owner, name, type, orderColumn, desc));
    if (!refs.ok)
        return refs.error;
    msFlexFrame->SetCols(3);
    msFlexFrame->SetTextMatrix(0, 1, QStringLiteral("Owner"));
    msFlexFrame->SetTextMatrix(0, 2, QStringLiteral("Name"));
    msFlexFrame->SetTextMatrix(0, 3, QStringLiteral("Type"));
    msFlexFrame->SetRows(1);
    msFlexFrame->SetTreeMode(true);
    msFlexFrame->SetShowBrowseButton(true);
    for (int c = 1; c <= 3; ++c)
        msFlexFrame->SetColumnSortImage(c, QString());
    if (orderColumn <= 0)
        msFlexFrame->SetColumnSortImage(1, QStringLiteral("ASC"));
    else
        msFlexFrame->SetColumnSortImage(orderColumn, desc == QLatin1String("ASC") ? QStringLiteral("ASC") : QStringLiteral("DES"));
    msFlexFrame->SetRedraw(false);
    NodeRow(msFlexFrame, 1, QStringLiteral("References"));
    DataRows(msFlexFrame, refs);
    const PanelFetch by = fetch(ReferenceQueries::ReferencedBy(owner, name, type, orderColumn, desc));
    QString failure;
    if (by.ok) {
        const int node = msFlexFrame->rows() + 2;
        msFlexFrame->SetRows(node);
        NodeRow(msFlexFrame, node, QStringLiteral("Referenced By"));
        DataRows(msFlexFrame, by);
    } else {
        failure = by.error;
    }
    msFlexFrame->AutosizeCols(100, 1, 3, qMax(100, msFlexFrame->width() / 2));
    msFlexFrame->SetRedraw(true);
    return failure;
}

void ucReference::OnBrowseClick(bool* cancel)
{
    if (cancel)
        *cancel = true;
    const int row = msFlexFrame->Row();
    DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password, ColorIndex,
                                                 isSelectAnyTable);
    r.schema = msFlexFrame->TextMatrix(row, 1);
    r.names = msFlexFrame->TextMatrix(row, 2);
    r.objectType = msFlexFrame->TextMatrix(row, 3);
    // a package body opens as its package
    if (r.objectType.left(7).toUpper() == QLatin1String("PACKAGE"))
        r.objectType = QStringLiteral("PACKAGE");
    DescribeOpener::ShowDescribeObject(r);
}

void ucReference::Clear()
{
    fetch = nullptr;
    oraDatabase.reset();
    m_owner.clear();
    m_name.clear();
    m_type.clear();
    msFlexFrame->SetRows(0);
}

void ucReference::BorrowConnection(const DetailPanel& host)
{
    CopyConnection(*this, host);
}
