#include "data/grid/CellValueActions.h"

#include "common/ColorThemes.h"
#include "common/DisplayRoutines.h"
#include "common/FieldText.h"
#include "common/LobValues.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/CellToolbar.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucText.h"
#include "controls/shared/ucEditGrid.h"
#include "data/grid/CellTypes.h"
#include "controls/flexgrid/FlexGrid.h"
#include "data/grid/LobCellWriter.h"
#include "data/grid/frmObject.h"
#include "data/grid/ucEditFlex.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraCollection.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QToolButton>

int CellValueActions::TypeOf(ucEditFlex& g, int col)
{
    return g.FieldType(col);
}

QString CellValueActions::FailureText(const std::exception& e) const
{
    const QString server = m_grid.oraDatabase ? m_grid.oraDatabase->LastServerErrText() : QString();
    return server.isEmpty() ? OraError::TextOf(e) : server;
}

void CellValueActions::PlaceCellButton()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    KeyedToolbar* bar = m_grid.tbmore;
    const int type = TypeOf(m_grid, g->Col());
    CellToolbar::SetCellToolbar(bar, type, m_grid.gEditFlag, false);
    if (!CellTypes::HasCellButton(type) || g->Row() < 1 || g->Col() < 1) {
        bar->hide();
        return;
    }
    const QString key = CellTypes::IsLob(type) ? QStringLiteral("lob") : QStringLiteral("object");
    const int w = bar->Button(key) ? bar->Button(key)->sizeHint().width() : bar->sizeHint().width();
    const int cellTop = Twips::ToPixelsY(g->CellTop());
    const int cellLeft = Twips::ToPixelsX(g->CellLeft());
    const int cellW = Twips::ToPixelsX(g->CellWidth());
    const int cellH = Twips::ToPixelsY(g->CellHeight());
    bar->setGeometry(g->x() + cellLeft + cellW - w, g->y() + cellTop, w, cellH);
    bar->show();
    bar->raise();
}

void CellValueActions::MenuPick(const QString& button, const QString& item)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (g->Rows() <= 1)
        return;
    if (button == QLatin1String("lob")) {
        if (item == QLatin1String("open"))
            ViewCellValue(0);
        else if (item == QLatin1String("openwith"))
            ViewCellValue(1);
        else if (item == QLatin1String("update"))
            ModifyLobCell(LobCellWriter::FromFile);
        else if (item == QLatin1String("setNull"))
            ModifyLobCell(LobCellWriter::SetNull);
        else if (item == QLatin1String("setEmpty"))
            ModifyLobCell(LobCellWriter::SetEmpty);
        else if (item == QLatin1String("saveAs"))
            SaveLobCellAs();
    } else if (button == QLatin1String("object")) {
        if (item == QLatin1String("setNull")) {
            if (Dialogs::Get().MsgBox(QStringLiteral("Set the current value as null ?"), Mb::YesNo, QString(), &m_grid) !=
                Mb::Yes)
                return;
            m_grid.WriteCellValue(true);
            ShowCellText(GetFieldText(m_grid.sqldynaset, int(g->ColData(g->Col()))), true);
        } else if (item == QLatin1String("edit")) {
            ViewCellValue(0);
        }
    }
}

void CellValueActions::ShowCellText(const QString& text, bool recordView)
{
    m_grid.MSFlexGrid1->setText(text);
    ucEditGrid* rv = m_grid.ucEditGrid1;
    if (recordView && rv->Row() >= 1 && rv->col() >= 1 && rv->Row() < rv->rows())
        rv->SetTextMatrix(rv->Row(), rv->col(), text);
}

void CellValueActions::ViewCellValue(int openWith)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    try {
        if (!m_grid.sqldynaset || g->Rows() <= 1 || g->Row() < 1 || g->Col() < 1)
            return;
        const int field = int(g->ColData(g->Col()));
        const qint64 position = g->TextMatrix(g->Row(), 0).toLongLong();
        const int type = m_grid.sqldynaset->Fields()[field].OraIDataType();
        if (CellTypes::IsObject(type)) {
            ShowObjectValue(position, field, type);
            return;
        }
        if (CellTypes::IsLob(type)) {
            OpenLobCell(position, field, openWith);
            return;
        }
        if (type == OraType::BFile || type == OraType::CFile) {
            Dialogs::Get().MsgBox(QStringLiteral("Readng of BFILE/CFILE column is not supported"), Mb::OKOnly, QString(),
                                  &m_grid);
            return;
        }
        frmValue* viewer = frmValue::Get();
        viewer->Text1->SetText(g->Text());
        ColorThemes::SetFormColor(viewer, m_grid.ColorIndex, false);
        viewer->ShowButtons(m_grid.gEditFlag);
        viewer->isUpdate = false;
        viewer->exec();
        if (m_grid.gEditFlag && viewer->isUpdate) {
            m_grid.gOrgText = g->Text();
            m_grid.T1->setText(viewer->Text1->Text());
            if (m_grid.WriteCellValue(false))
                ShowCellText(m_grid.T1->Text(), true);
        }
        viewer->ShowButtons(false);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &m_grid);
    }
}

void CellValueActions::OpenLobCell(qint64 position, int field, int openWith)
{
    try {
        if (m_grid.oraDatabase)
            m_grid.oraDatabase->LastServerErrReset();
        OraDynaset& dyn = *m_grid.sqldynaset;
        dyn.MoveTo(position);
        OraField& f = dyn.Fields()[field];
        const OraValue v = f.Value();
        const std::shared_ptr<OraLob> lob = v.Lob();
        LobValues::OpenLobValue(lob.get(), f.Name(), openWith);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(FailureText(e), Mb::Exclamation, QStringLiteral("Trelvic"), &m_grid);
    }
}

void CellValueActions::SaveLobCellAs()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    try {
        if (m_grid.oraDatabase)
            m_grid.oraDatabase->LastServerErrReset();
        const qint64 position = g->TextMatrix(g->Row(), 0).toLongLong();
        OraDynaset& dyn = *m_grid.sqldynaset;
        dyn.MoveTo(position);
        const OraValue v = dyn.Fields()[int(g->ColData(g->Col()))].Value();
        const std::shared_ptr<OraLob> lob = v.Lob();
        LobValues::SaveLobToFile(lob.get());
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(FailureText(e), Mb::Exclamation, QStringLiteral("Trelvic"), &m_grid);
    }
}

void CellValueActions::ModifyLobCell(int mode)
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    try {
        const int field = int(g->ColData(g->Col()));
        const qint64 position = g->TextMatrix(g->Row(), 0).toLongLong();
        const int type = m_grid.sqldynaset->Fields()[field].OraIDataType();
        if (type < OraType::Clob || type > OraType::CFile)
            return;
        if (type == OraType::BFile || type == OraType::CFile) {
            Dialogs::Get().MsgBox(QStringLiteral("Modifying BFILE/CFILE column is not supported"), Mb::OKOnly,
                                  QString(), &m_grid);
            return;
        }
        WriteLobCell(position, field, mode);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &m_grid);
    }
}

void CellValueActions::WriteLobCell(qint64 position, int field, int mode)
{
    QString file;
    if (mode == LobCellWriter::FromFile) {
        file = LobValues::AskOpenFileName();
        if (file.isEmpty())
            return;
    } else {
        const QString question = mode == LobCellWriter::SetNull ? QStringLiteral("Do you want to set the field to Null?")
                                                                 : QStringLiteral("Do you want to set the field to Empty?");
        if (Dialogs::Get().MsgBox(question, Mb::YesNo, QString(), &m_grid) != Mb::Yes)
            return;
    }
    try {
        if (m_grid.oraDatabase)
            m_grid.oraDatabase->LastServerErrReset();
        {
            WaitCursor wait;
            LobCellWriter::Write(m_grid.sqldynaset, position, field, LobCellWriter::Mode(mode), file);
        }
        ShowCellText(GetFieldText(m_grid.sqldynaset, field), m_grid.GetViewMode());
        emit m_grid.Change();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(FailureText(e), Mb::Exclamation, QStringLiteral("Trelvic"), &m_grid);
    }
}

void CellValueActions::RecordEnterCell()
{
    try {
        ucEditGrid* rv = m_grid.ucEditGrid1;
        m_grid.MSFlexGrid1->setCol(rv->Row());
        CellToolbar::SetCellToolbar(rv->MoreButton(), TypeOf(m_grid, rv->Row()), m_grid.gEditFlag,
                                    m_grid.tbAdd->isVisibleTo(&m_grid));
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &m_grid);
    }
}

void CellValueActions::RecordStartEdit(bool& allow)
{
    const int type = TypeOf(m_grid, m_grid.MSFlexGrid1->Col());
    allow = !CellTypes::RecordViewRefusesTyping(type);
}

void CellValueActions::RecordClickMore()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    if (g->Rows() < 2)
        return;
    const int type = TypeOf(m_grid, g->Col());
    if (CellTypes::RecordViewIgnoresMore(type))
        return;
    if (CellTypes::HasCellButton(type))
        ViewCellValue(0);
    else
        ViewRecordFieldValue();
}

void CellValueActions::ViewRecordFieldValue()
{
    FlexGrid* g = m_grid.MSFlexGrid1;
    ucEditGrid* rv = m_grid.ucEditGrid1;
    frmValue* viewer = frmValue::Get();
    try {
        m_grid.gOrgText = g->Text();
        viewer->Text1->SetText(m_grid.gOrgText);
        viewer->ShowButtons(rv->ColData(rv->col()) == 0);
        viewer->isUpdate = false;
        DisplayRoutines::ApplyActiveFormColor(viewer);
        viewer->exec();
        if (viewer->isUpdate) {
            m_grid.T1->setText(viewer->Text1->Text());
            if (m_grid.WriteCellValue(false)) {
                g->setText(m_grid.T1->Text());
                rv->SetTextMatrix(rv->Row(), rv->col(), g->Text());
            } else {
                rv->SetTextMatrix(rv->Row(), rv->col(), m_grid.gOrgText);
            }
        }
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), &m_grid);
    }
    viewer->ShowButtons(false);
}

bool CellValueActions::EnsureObjectValue(int field)
{
    OraField& f = m_grid.sqldynaset->Fields()[field];
    const OraValue v = f.Value();
    if (!v.IsNull())
        return true;
    if (!m_grid.gEditFlag) {
        Dialogs::Get().MsgBox(QStringLiteral("Cannot read Null OBJECT."), Mb::OKOnly, QString(), &m_grid);
        return false;
    }
    if (Dialogs::Get().MsgBox(QStringLiteral("This is a Null object, do you want to create a new object ?"), Mb::YesNo,
                              QString(), &m_grid) != Mb::Yes)
        return false;
    const OraObjectPtr held = v.Object();
    if (!held || !m_grid.oraDatabase)
        throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
    const OraObjectPtr created = m_grid.oraDatabase->CreateOraObject(held->TypeName());
    m_grid.sqldynaset->Edit();
    f.SetValue(OraValue::FromObject(created));
    m_grid.sqldynaset->Update();
    return true;
}

void CellValueActions::ShowObjectValue(qint64 position, int field, int type)
{
    OraDynaset& dyn = *m_grid.sqldynaset;
    try {
        if (m_grid.oraDatabase)
            m_grid.oraDatabase->LastServerErrReset();
        dyn.MoveTo(position);
        const bool editing = m_grid.gEditFlag;
        auto refuse = [this](const QString& text) { Dialogs::Get().MsgBox(text, Mb::OKOnly, QString(), &m_grid); };
        const QString name = dyn.Fields()[field].Name();
        // A driver that cannot deliver the value left its message in the field: there is
        // no value to open.
        if (const OraValue v = dyn.Fields()[field].Value(); !v.IsNull() && !v.IsStructured()) {
            refuse(v.ToString());
            return;
        }
        QString caption;
        switch (type) {
        case OraType::Object:
            if (!EnsureObjectValue(field))
                return;
            caption = QStringLiteral("OBJECT - ") + name;
            break;
        case OraType::Ref: {
            const OraRefPtr ref = dyn.Fields()[field].Value().Ref();
            if (!ref || ref->IsRefNull()) {
                refuse(editing ? QStringLiteral("Cannot edit Null REF.") : QStringLiteral("Cannot read Null REF."));
                return;
            }
            caption = QStringLiteral("REF - ") + name;
            break;
        }
        case OraType::Varray:
        case OraType::Table: {
            const bool varray = type == OraType::Varray;
            const OraCollectionPtr c = dyn.Fields()[field].Value().Collection();
            const bool null = !c || c->IsNull();
            if (null && !editing) {
                refuse(varray ? QStringLiteral("Cannot read Null VARRAY.") : QStringLiteral("Cannot read Null TABLE."));
                return;
            }
            caption = (varray ? QStringLiteral("VARRAY - ") : QStringLiteral("TABLE - ")) + name;
            if (!null)
                caption += varray ? QStringLiteral(" (MAXSIZE ") + QString::number(c->maxSize()) + QLatin1Char(')')
                                  : QStringLiteral(" (SIZE ") + QString::number(c->size()) + QLatin1Char(')');
            break;
        }
        default:
            break;
        }
        frmObject window(&m_grid);
        window.setWindowTitle(caption);
        window.gObject = dyn.Fields()[field].Value();
        window.isUpdate = false;
        if (editing)
            dyn.Edit();
        window.Editable = editing;
        window.ColorIndex = m_grid.ColorIndex;
        ColorThemes::SetFormColor(&window, m_grid.ColorIndex, false);
        window.oraSession = m_grid.oraSession;
        window.oraDatabase = m_grid.oraDatabase;
        window.sqldynaset = m_grid.sqldynaset;
        window.gObjType = type;
        window.RefreshAttributes();
        window.exec();
        if (!window.isUpdate) {
            // nothing changed: the row leaves the edit it was put in
            if (editing && dyn.EditMode() != 0)
                dyn.CancelUpdate();
            return;
        }
        emit m_grid.Change();
        dyn.Update();
        const QString text = GetFieldText(m_grid.sqldynaset, field);
        m_grid.MSFlexGrid1->setText(text);
        ucEditGrid* rv = m_grid.ucEditGrid1;
        if (m_grid.GetViewMode() && field + 1 < rv->rows())
            rv->SetTextMatrix(field + 1, 2, text);
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(FailureText(e), Mb::Exclamation, QStringLiteral("Trelvic"), &m_grid);
        if (dyn.EditMode() != 0)
            dyn.CancelUpdate();
    }
}
