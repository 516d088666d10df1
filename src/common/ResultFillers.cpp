#include "common/ResultFillers.h"

#include "common/BindParameters.h"
#include "common/ComboFillTarget.h"
#include "common/FieldText.h"
#include "common/GridFillTarget.h"
#include "common/ListFillTarget.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/WaitCursor.h"

#include <QCoreApplication>

#include <exception>

namespace {

const QString kTableComment = QStringLiteral("<TABLE COMMENT>");

void Yield()
{
    QCoreApplication::processEvents();
}

void ReportFailure(const OraDatabasePtr& db, const std::exception& e)
{
    QString text = db ? db->LastServerErrText() : QString();
    if (text.isEmpty()) {
        if (const auto* o = dynamic_cast<const OraError*>(&e))
            text = o->Description();
        else
            text = QString::fromUtf8(e.what());
    }
    Dialogs::Get().MsgBox(text, Mb::OKOnly);
}

OraDatabase& Db(const OraDatabasePtr& db)
{
    if (!db)
        throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
    return *db;
}

int AddRow(GridFillTarget& grid)
{
    grid.SetRows(grid.Rows() + 1);
    return grid.Rows();
}

void SectionRow(GridFillTarget& grid, const QString& caption)
{
    const int r = AddRow(grid);
    grid.CellDetails(r, 1, caption, QString(), GridFillTarget::kButtonFace, -1, 0);
    grid.CellDetails(r, 2, QString(), QString(), GridFillTarget::kButtonFace, -1, 0);
}

void IndentedRow(GridFillTarget& grid, const QString& name, const QString& comment)
{
    const int r = AddRow(grid);
    grid.CellDetails(r, 1, name, QString(), -1, -1, 10);
    grid.SetTextMatrix(r, 2, comment);
}

} // namespace

void FillListViewFromSQL(const OraDatabasePtr& db, ListFillTarget& list, const QString& sql)
{
    try {
        OraDynasetPtr dyn = Db(db).CreateDynaset(sql, 0);
        list.ClearItems();
        dyn->MoveFirst();
        while (!dyn->IsEOF()) {
            // A NULL is an empty item, not the end of the list.
            const QString text = GetFieldText(*dyn, 0);
            list.AddItem(text, text, 1);
            dyn->MoveNext();
        }
        if (list.ItemCount() > 0)
            list.SelectItem(1);
    } catch (const std::exception&) {
    }
}

void FillComboFromSQL(const OraDatabasePtr& db, ComboFillTarget& combo, const QString& sql)
{
    const QString text = combo.Text();
    {
        WaitCursor wait;
        try {
            Db(db).LastServerErrReset();
            OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
            dyn->MoveFirst();
            while (!dyn->IsEOF()) {
                combo.AddItem(GetFieldText(*dyn, 0));
                dyn->MoveNext();
            }
        } catch (const std::exception&) {
        }
    }
    if (combo.ComboStyle() == ComboFillTarget::DropDownCombo)
        combo.SetText(text);
}

int GridSortTypeOf(int oraType)
{
    if (IsNumericOraType(oraType))
        return 100;
    return oraType == OraType::Date ? 200 : 0;
}

void FillGridFromSQL(const OraDatabasePtr& db, const QString& sql, GridFillTarget* grid,
                     const QString& checkBoxColumns)
{
    if (!grid)
        return;
    try {
        Yield();
        Db(db).LastServerErrReset();
        grid->Clear(true);
        Yield();
        grid->SetRedraw(false);
        grid->SetGridLines(true);

        OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
        OraFields& fields = dyn->Fields();
        const int n = fields.Count();
        grid->SetCols(n);
        grid->SetRows(0);
        for (int i = 0; i < n; ++i) {
            grid->SetTextMatrix(0, i + 1, fields[i].Name());
            if (const int sortType = GridSortTypeOf(fields[i].OraIDataType()))
                grid->SetColumnSortType(i + 1, sortType);
        }
        if (!checkBoxColumns.isEmpty()) {
            for (const QString& piece : checkBoxColumns.split(u'\t')) {
                bool ok = false;
                const int col = piece.trimmed().toInt(&ok);
                if (ok)
                    grid->SetColumnTag(col, 3);
            }
        }
        while (!dyn->IsEOF()) {
            const int r = AddRow(*grid);
            for (int i = 0; i < n; ++i)
                grid->SetTextMatrix(r, i + 1, GetFieldText(*dyn, i));
            dyn->MoveNext();
        }
        grid->AutosizeCols(100, -1, -1, 0);
        if (grid->Rows() > 0)
            grid->EnsureVisible(1, -1);
        grid->SetRedraw(true);
    } catch (const std::exception& e) {
        grid->SetRedraw(true);
        ReportFailure(db, e);
    }
}

void FillGridWithRecord(const OraDatabasePtr& db, const QString& sql, GridFillTarget* grid)
{
    if (!grid)
        return;
    try {
        Yield();
        grid->Clear(true);
        Db(db).LastServerErrReset();
        OraDynasetPtr dyn = db->CreateDynaset(sql, 0);
        OraFields& fields = dyn->Fields();
        const int n = fields.Count();
        grid->SetRedraw(false);
        grid->SetCols(2);
        grid->SetGridLines(true);
        grid->SetRows(n);
        grid->SetColWidth(1, 100);
        grid->SetColWidth(2, 100);
        grid->SetTextMatrix(0, 1, QStringLiteral("NAME"));
        grid->SetTextMatrix(0, 2, QStringLiteral("VALUE"));
        dyn->MoveFirst();
        for (int i = 0; i < n; ++i) {
            grid->SetTextMatrix(i + 1, 1, fields[i].Name());
            grid->SetTextMatrix(i + 1, 2, GetFieldText(*dyn, i));
        }
        Yield();
        grid->AutosizeCols(100, -1, -1, 0);
        if (grid->Rows() > 0)
            grid->EnsureVisible(1, -1);
        grid->SetRedraw(true);
    } catch (const std::exception& e) {
        grid->SetRedraw(true);
        ReportFailure(db, e);
    }
}

QString ColumnCommentsSql()
{
    return QStringLiteral(" SELECT '<TABLE COMMENT>' \"COLUMN\", comments  FROM all_tab_comments WHERE owner=:owner "
                          "AND TABLE_NAME = :name UNION ")
        + QStringLiteral(" SELECT t.column_name, c.COMMENTS  FROM all_tab_columns t, all_col_comments c ")
        + QStringLiteral(" WHERE  t.owner= c.owner AND t.TABLE_NAME = c.TABLE_NAME AND t.COLUMN_NAME  =  "
                         "c.COLUMN_NAME AND t.owner=:owner AND t.TABLE_NAME = :name ORDER BY 1");
}

void FillColumnComments(GridFillTarget* grid, const QString& owner, const QString& objectName, const QString& caption,
                        const QVector<QStringList>& rows)
{
    if (!grid)
        return;
    grid->Clear(true);
    grid->SetCols(2);
    grid->SetRows(0);
    grid->SetTextMatrix(0, 1, QStringLiteral(" "));
    grid->SetTextMatrix(0, 2, QStringLiteral("Comments"));
    grid->SetRedraw(false);
    SectionRow(*grid, caption);

    // The comment row is the one named '<TABLE COMMENT>', wherever the sort order puts it.
    QString objectComment;
    QList<QPair<QString, QString>> columns;
    bool any = false;
    for (const QStringList& row : rows) {
        const QString name = row.value(0);
        const QString comment = row.value(1);
        if (name == kTableComment && !any)
            objectComment = comment;
        else
            columns.append({name, comment});
        any = any || name == kTableComment;
    }
    if (any || !columns.isEmpty()) {
        IndentedRow(*grid, owner + u'.' + objectName, objectComment);
        AddRow(*grid);
        SectionRow(*grid, QStringLiteral("COLUMN"));
        for (const auto& [name, comment] : columns)
            IndentedRow(*grid, name, comment);
    }
    grid->AutosizeCols(100, -1, -1, 0);
    grid->SetRedraw(true);
}

void LoadColumnComments(const OraDatabasePtr& db, GridFillTarget* grid, const QString& owner,
                        const QString& objectName, const QString& caption)
{
    if (!grid)
        return;
    try {
        Yield();
        grid->Clear(true);
        Yield();
        Db(db).LastServerErrReset();
        RebindParameter(db, QStringLiteral("owner"), owner, 1);
        RebindParameter(db, QStringLiteral("name"), objectName, 1);
        OraDynasetPtr dyn = db->CreateDynaset(ColumnCommentsSql(), 0);
        QVector<QStringList> rows;
        try {
            dyn->MoveFirst();
            while (!dyn->IsEOF()) {
                rows.push_back({GetFieldText(*dyn, 0), GetFieldText(*dyn, 1)});
                dyn->MoveNext();
            }
        } catch (const std::exception& e) {
            // The rows read before the fetch failed stay in sight.
            FillColumnComments(grid, owner, objectName, caption, rows);
            ReportFailure(db, e);
            return;
        }
        FillColumnComments(grid, owner, objectName, caption, rows);
    } catch (const std::exception& e) {
        grid->SetRedraw(true);
        ReportFailure(db, e);
    }
}
