#include "import/frmPreview.h"

#include "controls/flexgrid/FlexGrid.h"
#include "controls/flexgrid/FlexGridRoutines.h"
#include "import/ImportRecordset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmPreview::frmPreview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preview"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbTitle = new QLabel(QStringLiteral("The following table shows the first 50 records of the input source."), this);
    msFlex = new FlexGrid(this);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setMinimumWidth(Twips::ToPixelsX(1455));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addWidget(lbTitle);
    layout->addWidget(msFlex, 1);
    layout->addLayout(buttons);
    setFixedSize(qMax(Twips::ToPixelsX(8085), 720), qMax(Twips::ToPixelsY(4935), 420));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
}

frmPreview::Rows frmPreview::ReadRows(ImportRecordset& rs)
{
    Rows out;
    out.names = rs.FieldNames();
    try {
        for (rs.MoveFirst(); !rs.IsEOF() && out.values.size() < kRecords; rs.MoveNext()) {
            QVector<OraValue> row;
            for (int i = 0; i < out.names.size(); ++i)
                row << rs.Value(i);
            out.values << row;
        }
    } catch (const std::exception& e) {
        out.error = OraError::TextOf(e);
    }
    return out;
}

void frmPreview::LoadPreview(const Rows& rows)
{
    msFlex->setRedraw(false);
    msFlex->setFixedRows(0);
    msFlex->setFixedCols(0);
    msFlex->setRows(1);
    msFlex->setCols(1);
    msFlex->setCols(int(rows.names.size()) + 1);
    for (int i = 0; i < rows.names.size(); ++i)
        msFlex->setTextMatrix(0, i + 1, rows.names[i]);
    std::vector<FlexGrid::NewRow> added;
    for (const QVector<OraValue>& values : rows.values) {
        FlexGrid::NewRow row;
        row.cells.push_back(QString());
        for (const OraValue& v : values)
            row.cells.push_back(v.ToString());
        added.push_back(std::move(row));
    }
    msFlex->AppendRows(added);
    ColorFixedColumn(msFlex, true);
    QFont measure = font();
    HFG_AutosizeCols(msFlex, measure, -1, -1, true);
    msFlex->setRedraw(true);
    if (!rows.error.isEmpty())
        Dialogs::Get().MsgBox(rows.error, Mb::OKOnly, Dialogs::ProductName(), this);
}

void frmPreview::ColorFixedColumn(FlexGrid* flex, bool pColumn) { FlexGridRoutines::SetFlexGridHeader(flex, pColumn); }

void frmPreview::HFG_AutosizeCols(FlexGrid* myGrid, QFont& measure, int lFirstCol, int lLastCol, bool bCheckFont)
{
    FlexGridRoutines::FitGridColumns(myGrid, measure, lFirstCol, lLastCol, bCheckFont);
}
