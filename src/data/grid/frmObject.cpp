#include "data/grid/frmObject.h"

#include "common/ColorThemes.h"
#include "common/FieldText.h"
#include "common/LobValues.h"
#include "common/OraValueDisplay.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/CellToolbar.h"
#include "controls/shared/EditGridModel.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "data/grid/ObjectGridLayout.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraCollection.h"
#include "ora/core/OraLob.h"
#include "ora/core/OraObject.h"
#include "ora/core/OraRef.h"
#include "ora/core/OraTypes.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTableView>

#include <cmath>

namespace {
const QString kImageList = QStringLiteral("ilfrmObject");

bool IsLobType(int t) { return t == OraType::Clob || t == OraType::Blob; }
bool IsFileType(int t) { return t == OraType::BFile || t == OraType::CFile; }

QString AttributeText(const OraAttribute& a) { return GetAttributeText(OraValueDisplay(a.Value()), a.Type()); }

OraTypeDescPtr ElementObjectType(const OraCollection& c)
{
    return c.Element().type;
}
} // namespace

frmObject::frmObject(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmObject"));
    setWindowTitle(QStringLiteral("Object - Attributes"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    IconRegistry& icons = IconRegistry::Instance();
    Toolbar1->AddButton(QStringLiteral("add"), icons.Icon(kImageList, QStringLiteral("ADD")), QStringLiteral("Add new record"));
    Toolbar1->AddButton(QStringLiteral("delete"), icons.Icon(kImageList, QStringLiteral("DEL")),
                        QStringLiteral("Delete the current record"));
    Toolbar1->AddButton(QStringLiteral("trim"), icons.Icon(kImageList, QStringLiteral("CUT")), QStringLiteral("Trim the collection"));
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmObject::ToolbarClick);

    ucEditGrid1 = new ucEditGrid(this);
    ucEditGrid1->setObjectName(QStringLiteral("ucEditGrid1"));
    ucEditGrid1->chkBoxCol = -1;
    ucEditGrid1->showMenu = false;
    ucEditGrid1->UseOtherBrowser = true;
    ucEditGrid1->AllowZeroRow = true;
    // every cell's button is "lob" or "object", as the cell's type chooses
    ucEditGrid1->MoreButton()->SetButtonVisible(QStringLiteral("general"), false);
    connect(ucEditGrid1, &ucEditGrid::Change, this, &frmObject::CellChange);
    connect(ucEditGrid1, &ucEditGrid::EnterCell, this, &frmObject::CellEntered);
    connect(ucEditGrid1, &ucEditGrid::ClickMore, this, [this](int, int) { ClickMore(); });
    connect(ucEditGrid1, &ucEditGrid::tbMoreButtonMenuClick, this,
            [this](int, int, QAction* item) { MoreMenuClick(item->data().toString()); });
    connect(ucEditGrid1, &ucEditGrid::StartEdit, this, [this](bool& allow) { allow = !IsLockedDateCell(); });
    connect(ucEditGrid1, &ucEditGrid::EnterCellWithCancel, this, [this](bool& cancel) { cancel = IsLockedDateCell(); });

    resize(Twips::ToPixelsX(7395), Twips::ToPixelsY(2940));
    SetAttributeLayout();
    ucEditGrid1->ClearAll();
    ColorThemes::ApplyFormColor(this);
}

bool frmObject::IsCollection() const { return gObjType == OraType::Varray || gObjType == OraType::Table; }

int frmObject::ElementType() const
{
    auto c = gObject.Collection();
    return c ? c->ElementType() : 0;
}

bool frmObject::ObjectElements() const
{
    return ObjectGridLayout::Choose(gObjType, ElementType()) == ObjectGridLayout::ObjectElements;
}

void frmObject::SetAttributeLayout()
{
    ucEditGrid1->setCols(3);
    ucEditGrid1->setRows(1);
    EditGridModel* m = ucEditGrid1->Model();
    ucEditGrid1->SetTextMatrix(0, 1, QStringLiteral("Name"));
    ucEditGrid1->SetTextMatrix(0, 2, QStringLiteral("Value"));
    m->SetColAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    m->SetColAlignment(2, Qt::AlignLeft | Qt::AlignTop);
    m->SetColData(1, -1);
    SizeColumns();
}

void frmObject::SizeColumns()
{
    const int w = ucEditGrid1->width(), w0 = ucEditGrid1->ColWidth(0);
    const int margin = Twips::ToPixelsX(400);
    // Object elements keep the fitted widths, whatever their column count.
    if (ObjectElements())
        return;
    if (ucEditGrid1->cols() == 2) {
        ucEditGrid1->setColWidth(1, qMax(40, w - w0 - margin));
    } else if (ucEditGrid1->cols() == 3) {
        const int c1 = int(std::lround((w - w0) / 3.0));
        ucEditGrid1->setColWidth(1, c1);
        ucEditGrid1->setColWidth(2, qMax(40, int(std::lround((w - w0 - c1) * 2.0 / 3.0)) - margin));
    }
}

void frmObject::SetElementLayout()
{
    ucEditGrid1->setCols(2);
    ucEditGrid1->setRows(1);
    ucEditGrid1->SetTextMatrix(0, 1, QStringLiteral("Value"));
    ucEditGrid1->Model()->SetColAlignment(1, Qt::AlignLeft | Qt::AlignTop);
    SizeColumns();
}

void frmObject::FitColumns()
{
    const QFontMetrics fm(ucEditGrid1->GetFlex()->font());
    for (int c = 1; c < ucEditGrid1->cols(); ++c) {
        int w = 0;
        for (int r = 0; r < ucEditGrid1->rows(); ++r)
            w = qMax(w, fm.horizontalAdvance(ucEditGrid1->TextMatrix(r, c)));
        ucEditGrid1->setColWidth(c, w + 16);
    }
}

void frmObject::RefreshAttributes()
{
    PlaceControls();
    ucEditGrid1->ClearAll();
    WaitCursor wait;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    EditGridModel* m = ucEditGrid1->Model();
    const int elementType = ElementType();
    const ObjectGridLayout::Toolbar bar = ObjectGridLayout::ToolbarFor(gObjType, elementType, Editable);
    Toolbar1->setEnabled(bar.enabled);
    if (QWidget* b = Toolbar1->Button(QStringLiteral("delete")))
        b->setEnabled(bar.deleteEnabled);
    switch (ObjectGridLayout::Choose(gObjType, elementType)) {
    case ObjectGridLayout::Attributes: {
        SetAttributeLayout();
        OraObjectPtr object = gObject.Object();
        OraRefPtr ref = gObject.Ref();
        const bool null = object ? object->IsNull() : (!ref || ref->IsRefNull());
        if (ref && Editable) {
            ref->setEditOption(2);
            ref->Edit();
        }
        m->SetColData(2, ObjectGridLayout::ValueColumnLocked(gObjType, 0, Editable) ? -1 : 0);
        ucEditGrid1->ClearAll();
        const OraTypeDescPtr type = object ? object->TypeDesc() : ref ? ref->TypeDesc() : nullptr;
        const int count = type ? int(type->attributes.size()) : 0;
        for (int i = 1; i <= count; ++i) {
            ucEditGrid1->AddEmptyRow();
            const int row = ucEditGrid1->rows() - 1;
            ucEditGrid1->SetTextMatrix(row, 1, type->attributes.at(i - 1).name);
            ucEditGrid1->SetTextMatrix(row, 2, null ? QString() : AttributeText(AttributeAt(row, 2)));
        }
        break;
    }
    case ObjectGridLayout::PlainElements:
    case ObjectGridLayout::ObjectElements: {
        OraCollectionPtr c = gObject.Collection();
        SetElementLayout();
        m->SetColData(1, ObjectGridLayout::ValueColumnLocked(gObjType, elementType, Editable) ? -1 : 0);
        ucEditGrid1->ClearAll();
        const bool objects = ObjectElements();
        if (objects)
            InitElementColumns();
        if (!c || c->IsNull())
            break;
        for (int i = 1; i <= c->size(); ++i) {
            ucEditGrid1->AddEmptyRow();
            const OraValue e = c->ElementValue(i);
            if (objects) {
                OraObjectPtr o = e.Object();
                OraRefPtr r = e.Ref();
                const bool null = o ? o->IsNull() : (!r || r->IsRefNull());
                if (!null)
                    gTypeName = o ? o->TypeName() : r->TypeName();
                for (int col = 1; col < ucEditGrid1->cols(); ++col)
                    ucEditGrid1->SetTextMatrix(i, col, null ? QString() : AttributeText(AttributeAt(i, col)));
            } else {
                ucEditGrid1->SetTextMatrix(i, 1, GetElementText(OraValueDisplay(e), elementType));
            }
        }
        if (objects)
            FitColumns();
        if (ucEditGrid1->rows() > 1)
            ucEditGrid1->setRow(1);
        break;
    }
    case ObjectGridLayout::None:
        break;
    }
    PlaceControls();
}

void frmObject::InitElementColumns()
{
    // The columns come from the element type's description: a Null or empty collection is
    // shown as it is, never filled to find out its element's attributes.
    OraCollectionPtr c = gObject.Collection();
    const OraTypeDescPtr type = c ? ElementObjectType(*c) : nullptr;
    if (!type || type->attributes.isEmpty())
        return;
    if (gTypeName.isEmpty())
        gTypeName = type->FullName();
    ucEditGrid1->setCols(int(type->attributes.size()) + 1);
    for (int i = 1; i <= type->attributes.size(); ++i) {
        const OraTypeDesc::Attr& a = type->attributes.at(i - 1);
        ucEditGrid1->Model()->SetColData(i, ObjectGridLayout::ElementAttributeLocked(a.typeCode, Editable) ? -1 : 0);
        ucEditGrid1->SetTextMatrix(0, i, a.name);
    }
}

OraAttribute frmObject::AttributeAt(int row, int col)
{
    // an object window's row is its attribute; a collection's row is an element, its column
    // the element's attribute
    const OraValue holder = IsCollection() ? gObject.Collection()->ElementValue(row) : gObject;
    const int index = IsCollection() ? col : row;
    if (OraRefPtr ref = holder.Ref())
        return ref->Attribute(index);
    OraObjectPtr o = holder.Object();
    if (!o)
        throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
    return o->Attribute(index);
}

void frmObject::PlaceControls()
{
    const bool bar = ObjectGridLayout::ToolbarFor(gObjType, ElementType(), Editable).visible;
    Toolbar1->setVisible(bar);
    int top = 0;
    if (bar) {
        Toolbar1->setGeometry(0, 0, width(), Toolbar1->sizeHint().height());
        top = Toolbar1->height() + Twips::ToPixelsY(20);
    }
    ucEditGrid1->setGeometry(0, top, width(), qMax(0, height() - top));
}

void frmObject::showEvent(QShowEvent* e)
{
    // The grid steps onto its header row when it shows; the row the fill made current is
    // the one the user sees selected, and the one delete and "..." act on.
    QDialog::showEvent(e);
    if (IsCollection() && ucEditGrid1->rows() > 1 && ucEditGrid1->Row() < 1)
        ucEditGrid1->Model()->SetCurrent(1, 1);
}

void frmObject::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    try {
        PlaceControls();
        // the fitted columns of a collection of objects keep their widths
        SizeColumns();
    } catch (const std::exception&) {
    }
}

void frmObject::done(int r)
{
    try {
        ucEditGrid1->SaveCellValue();
    } catch (const std::exception&) {
    }
    // The object behind a REF changes only between its Edit and Update: without the Update
    // the changes made here would never reach the object the REF points to.
    if (OraRefPtr ref = gObject.Ref(); ref && ref->IsEditing()) {
        try {
            if (isUpdate)
                ref->Update();
        } catch (const std::exception& e) {
            Fail(e);
        }
    }
    oraSession.reset();
    oraDatabase.reset();
    sqldynaset.reset();
    QDialog::done(r);
}

void frmObject::Fail(const std::exception& e)
{
    Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, QString(), this);
}

// ---- toolbar ----

QString frmObject::AskElementTypeName()
{
    return Dialogs::Get().InputBox(QStringLiteral("Please enter the object type name for the collection:"),
                                   QStringLiteral("Unknow Object Type"), gTypeName, nullptr, this);
}

void frmObject::ToolbarClick(const QString& key)
{
    if (!IsCollection())
        return;
    OraCollectionPtr c = gObject.Collection();
    if (!c)
        return;
    const int row = ucEditGrid1->Row();
    try {
        if (key == QLatin1String("add")) {
            if (!ObjectElements()) {
                c->Append(OraValue());
                ucEditGrid1->AddEmptyRow();
                isUpdate = true;
                return;
            }
            QString typeName = gTypeName;
            if (typeName.isEmpty())
                typeName = AskElementTypeName();
            if (gObjType == OraType::Varray && c->size() >= c->maxSize()) {
                Dialogs::Get().MsgBox(QStringLiteral("Maxsize of collection reach !"), Mb::OKOnly, QString(), this);
                return;
            }
            if (!oraDatabase)
                throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
            OraObjectPtr o = oraDatabase->CreateOraObject(typeName);
            c->Append(OraValue::FromObject(o));
            ucEditGrid1->AddEmptyRow();
            const int r = ucEditGrid1->rows() - 1;
            for (int col = 1; col < ucEditGrid1->cols() && col <= o->count(); ++col)
                ucEditGrid1->SetTextMatrix(r, col, AttributeText(o->Attribute(col)));
            isUpdate = true;
            gTypeName = typeName;
        } else if (key == QLatin1String("delete")) {
            if (ucEditGrid1->rows() <= 1 || row < 1)
                return;
            c->Delete(row);
            // The element is gone whether or not the row write goes through.
            ucEditGrid1->DeleteRow(row);
            isUpdate = true;
            WriteRowNow();
        } else if (key == QLatin1String("trim")) {
            bool ok = false;
            const QString answer = Dialogs::Get().InputBox(QStringLiteral("Trim the collection size to:"), QStringLiteral("Trim"),
                                                           QString::number(c->size()), &ok, this);
            bool numeric = false;
            const double n = answer.trimmed().toDouble(&numeric);
            if (!ok || !numeric)
                return;
            const int size = int(std::lround(n));
            if (size < 1) {
                Dialogs::Get().MsgBox(QStringLiteral("The collection size must greater than zero."), Mb::OKOnly, QString(), this);
                return;
            }
            if (size == c->size())
                return;
            c->Trim(size);
            isUpdate = true;
            RefreshAttributes();
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
}

// ---- cell editing ----

void frmObject::WriteRowNow()
{
    if (!sqldynaset)
        return;
    sqldynaset->Update();
    sqldynaset->Edit();
}

bool frmObject::WriteAttributeText(OraAttribute a, int row, int col, const QString& text, const QString& invalidMessage,
                                   bool putBack)
{
    const OraValue before = a.Value();
    const QString beforeText = AttributeText(a);
    a.SetValue(OraValue(text));
    const QString stored = AttributeText(a);
    if (a.Type() >= OraType::TimeStamp && a.Type() <= OraType::IntervalDS) {
        // A date-time text the conversion took is kept; with a new enough client the row is
        // written at once and a reading that differs from what was typed only pointed out.
        // The value holds the text even when the row write fails.
        isUpdate = true;
        ucEditGrid1->SetTextMatrix(row, col, stored);
        if (gOO4OMajorVersion < 10)
            return true;
        try {
            WriteRowNow();
        } catch (const std::exception& e) {
            Fail(e);
            return true;
        }
        if (stored != text)
            Dialogs::Get().MsgBox(QStringLiteral("Invalid value."), Mb::OKOnly, QString(), this);
        return true;
    }
    isUpdate = true;
    if (stored != text) {
        // A text kept in another form is pointed out; an attribute of the window's own
        // object gets the value it had back, an element's attribute keeps the stored form.
        Dialogs::Get().MsgBox(invalidMessage, Mb::OKOnly, QString(), this);
        if (putBack) {
            a.SetValue(before);
            ucEditGrid1->SetTextMatrix(row, col, beforeText);
            return false;
        }
    }
    ucEditGrid1->SetTextMatrix(row, col, stored);
    return true;
}

void frmObject::CellChange(int Row, int Column, const QString& NewText, const QString& orgText)
{
    try {
        if (gObjType == OraType::Object || gObjType == OraType::Ref) {
            WriteAttributeText(AttributeAt(Row, 2), Row, Column, NewText, QStringLiteral("Invalid value!"), true);
        } else if (IsCollection() && ObjectElements()) {
            WriteAttributeText(AttributeAt(Row, Column), Row, Column, NewText, QStringLiteral("Invalid value!"), false);
        } else if (IsCollection()) {
            gObject.Collection()->SetElementValue(Row, OraValue(NewText));
            isUpdate = true;
        }
    } catch (const std::exception& e) {
        // the value may have taken part of the change: the opener writes the row
        isUpdate = true;
        Fail(e);
        ucEditGrid1->SetTextMatrix(Row, Column, orgText);
    }
}

bool frmObject::IsLockedDateCell()
{
    try {
        if (gOO4OMajorVersion >= 10 || ucEditGrid1->Row() < 1)
            return false;
        int type = 0;
        if (gObjType == OraType::Object || gObjType == OraType::Ref)
            type = AttributeAt(ucEditGrid1->Row(), 2).Type();
        else if (IsCollection() && ObjectElements() && ucEditGrid1->col() >= 1)
            type = AttributeAt(ucEditGrid1->Row(), ucEditGrid1->col()).Type();
        return type >= OraType::TimeStamp && type <= OraType::IntervalDS;
    } catch (const std::exception& e) {
        Fail(e);
        return false;
    }
}

void frmObject::CellEntered()
{
    const int row = ucEditGrid1->Row(), col = ucEditGrid1->col();
    if (row < 1 || col < 1) {
        ucEditGrid1->MoreButton()->hide();
        return;
    }
    try {
        int type = 0;
        if (IsCollection())
            type = ElementType();
        else if (gObjType == OraType::Object || gObjType == OraType::Ref)
            type = AttributeAt(row, 2).Type();
        CellToolbar::SetCellToolbar(ucEditGrid1->MoreButton(), type, Editable, false);
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void frmObject::ClickMore()
{
    if (gObjType == OraType::Object || gObjType == OraType::Ref)
        EditAttributeValue();
    else if (IsCollection())
        EditElementValue();
}

void frmObject::MoreMenuClick(const QString& key)
{
    if (key == QLatin1String("open"))
        OpenLobCell(0);
    else if (key == QLatin1String("openwith"))
        OpenLobCell(1);
    else if (key == QLatin1String("update"))
        ReplaceCellValue(0);
    else if (key == QLatin1String("setNull"))
        ReplaceCellValue(1);
    else if (key == QLatin1String("setEmpty"))
        ReplaceCellValue(2);
    else if (key == QLatin1String("saveAs"))
        SaveLobCell();
    else if (key == QLatin1String("edit"))
        ClickMore();
}

bool frmObject::OpenNested(const OraAttribute& a)
{
    frmObject child(this);
    child.gObjType = a.Type();
    child.gObject = a.Value();
    child.setWindowTitle(QStringLiteral("Object - ") + a.Name());
    child.Editable = Editable;
    child.oraSession = oraSession;
    child.oraDatabase = oraDatabase;
    child.sqldynaset = sqldynaset;
    child.RefreshAttributes();
    // The child reports its own changes; this window keeps what it had and adds them.
    child.isUpdate = false;
    child.ColorIndex = ColorIndex;
    ColorThemes::SetFormColor(&child, ColorIndex, false);
    child.exec();
    isUpdate = isUpdate || child.isUpdate;
    return child.isUpdate;
}

bool frmObject::ViewCell(int row, int col, const QString& caption, QString& text)
{
    QPointer<frmValue> viewer = frmValue::Get();
    viewer->SetCaption(caption);
    viewer->Text1->SetText(ucEditGrid1->TextMatrix(row, col));
    ColorThemes::SetFormColor(viewer, ColorIndex, false);
    viewer->ShowButtons(Editable);
    viewer->isUpdate = false;
    // Owned by this window while shown; the shared viewer must not go when a nested window does.
    viewer->setParent(this, viewer->windowFlags());
    viewer->exec();
    if (!viewer)
        return false;
    viewer->setParent(nullptr, viewer->windowFlags());
    const bool update = Editable && viewer->isUpdate;
    text = viewer->Text1->Text();
    viewer->ShowButtons(false);
    return update;
}

void frmObject::EditAttributeValue()
{
    const int row = ucEditGrid1->Row();
    if (row < 1)
        return;
    try {
        OraAttribute a = AttributeAt(row, 2);
        const int type = a.Type();
        if (type == OraType::Object) {
            OraObjectPtr nested = a.Value().Object();
            if (Editable && (!nested || nested->IsNull())) {
                QString typeName = nested ? nested->TypeName() : a.TypeName();
                if (typeName.isEmpty())
                    typeName = gTypeName.isEmpty() ? AskElementTypeName() : gTypeName;
                if (!oraDatabase)
                    throw OraError::Program(QStringLiteral("Object variable or With block variable not set"));
                a.SetValue(OraValue::FromObject(oraDatabase->CreateOraObject(typeName)));
                WriteRowNow();
                isUpdate = true;
                gTypeName = typeName;
            }
            OpenNested(a);
            ucEditGrid1->SetTextMatrix(row, 2, AttributeText(a));
        } else if (type == OraType::Ref) {
            OraRefPtr ref = a.Value().Ref();
            if (!ref || ref->IsRefNull()) {
                Dialogs::Get().MsgBox(QStringLiteral("Cannot edit NULL REF"), Mb::OKOnly, QString(), this);
                return;
            }
            OpenNested(a);
            ucEditGrid1->SetTextMatrix(row, 2, AttributeText(a));
        } else if (IsLobType(type)) {
            OpenLobCell(0);
        } else {
            QString text;
            if (ViewCell(row, 2, QStringLiteral("Value - ") + a.Name(), text))
                WriteAttributeText(a, row, 2, text, QStringLiteral("Invalid value!"), true);
        }
    } catch (const std::exception& e) {
        isUpdate = true;
        Fail(e);
    }
}

void frmObject::EditElementValue()
{
    const int row = ucEditGrid1->Row();
    OraCollectionPtr c = gObject.Collection();
    if (row < 1 || !c)
        return;
    try {
        if (ObjectElements()) {
            if (!c->ElementValue(row).IsNull())
                EditElementAttribute();
            return;
        }
        QString text;
        if (ViewCell(row, 1, QStringLiteral("Value - Row(") + QString::number(row) + QLatin1Char(')'), text)) {
            c->SetElementValue(row, OraValue(text));
            isUpdate = true;
            ucEditGrid1->SetTextMatrix(row, 1, GetElementText(OraValueDisplay(c->ElementValue(row)), c->ElementType()));
        }
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void frmObject::EditElementAttribute()
{
    const int row = ucEditGrid1->Row(), col = ucEditGrid1->col();
    try {
        OraAttribute a = AttributeAt(row, qMax(1, col));
        const int type = a.Type();
        if (type == OraType::Object || type == OraType::Ref) {
            // Browsing writes nothing: the row is written only for a change made there.
            if (OpenNested(a) && Editable)
                WriteRowNow();
            ucEditGrid1->SetTextMatrix(row, qMax(1, col), AttributeText(a));
        } else if (IsLobType(type)) {
            OpenLobCell(0);
        } else {
            QString text;
            if (ViewCell(row, qMax(1, col), QStringLiteral("Value - ") + a.Name(), text))
                WriteAttributeText(a, row, qMax(1, col), text, QStringLiteral("Invalid value !"), false);
        }
    } catch (const std::exception& e) {
        isUpdate = true;
        Fail(e);
    }
}

void frmObject::OpenLobCell(int mode)
{
    try {
        OraAttribute a = AttributeAt(ucEditGrid1->Row(), IsCollection() ? ucEditGrid1->col() : 2);
        if (IsLobType(a.Type()))
            LobValues::OpenLobValue(a.Value().Lob().get(), a.Name(), mode);
        else if (IsFileType(a.Type()))
            Dialogs::Get().MsgBox(QStringLiteral("Readng of BFILE/CFILE column is not supported"), Mb::OKOnly, QString(), this);
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void frmObject::SaveLobCell()
{
    try {
        OraAttribute a = AttributeAt(ucEditGrid1->Row(), 2);
        if (IsLobType(a.Type()))
            LobValues::SaveLobToFile(a.Value().Lob().get());
        else if (IsFileType(a.Type()))
            Dialogs::Get().MsgBox(QStringLiteral("Readng of BFILE/CFILE column is not supported"), Mb::OKOnly, QString(), this);
    } catch (const std::exception& e) {
        Fail(e);
    }
}

void frmObject::ReplaceCellValue(int mode)
{
    QString file;
    if (mode == 0) {
        file = LobValues::AskOpenFileName();
        if (file.isEmpty())
            return;
    } else {
        const QString q = mode == 1 ? QStringLiteral("Do you want to set the field to Null?")
                                    : QStringLiteral("Do you want to set the field to Empty?");
        if (Dialogs::Get().MsgBox(q, Mb::YesNo, QString(), this) != Mb::Yes)
            return;
    }
    try {
        WaitCursor wait;
        const int row = ucEditGrid1->Row();
        if (!IsCollection()) {
            OraAttribute a = AttributeAt(row, 2);
            const bool lob = IsLobType(a.Type());
            if (mode == 0 && lob) {
                auto l = a.Value().Lob();
                if (!l || l->IsNull()) {
                    Dialogs::Get().MsgBox(QStringLiteral("Cannot update Null LOB !"), Mb::OKOnly, QString(), this);
                    return;
                }
                l->CopyFromFile(file);
            } else if (mode == 1) {
                a.SetValue(OraValue());
                WriteRowNow();
            } else if (mode == 2 && lob) {
                // A Null LOB has no content to clear: the empty value gives it an empty one.
                if (auto l = a.Value().Lob(); l && !l->IsNull())
                    l->SetContent(QByteArray());
                else
                    a.SetValue(OraValue(QString()));
            }
            isUpdate = true;
            ucEditGrid1->SetTextMatrix(row, 2, AttributeText(a));
        } else {
            if (mode == 1) {
                // a plain element has no attribute to set Null: the failure is shown
                const int col = ucEditGrid1->col();
                AttributeAt(row, col).SetValue(OraValue());
                ucEditGrid1->SetTextMatrix(row, col, QString());
            }
            isUpdate = true;
        }
    } catch (const std::exception& e) {
        isUpdate = true;
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::Exclamation, QStringLiteral("Trelvic"), this);
    }
}
