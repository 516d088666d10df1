#pragma once

#include "ora/OraPtr.h"
#include "ora/core/OraValue.h"

#include <QDialog>

class KeyedToolbar;
class OraAttribute;
class QAction;
class ucEditGrid;

// "Object - Attributes": one structured value of the opener's row, the attributes of an
// object or of the object a REF points to, or the elements of a VARRAY or nested TABLE.
// Nested values open in further instances. While the opener's row is edited (`Editable`)
// changes go straight into the value; `isUpdate` tells the opener that the row must be
// written. Looking at a value never changes it.
class frmObject : public QDialog {
    Q_OBJECT
public:
    explicit frmObject(QWidget* parent = nullptr);

    // The contract with the openers.
    OraValue gObject;
    int gObjType = 0;
    bool Editable = false;
    bool isUpdate = false;
    int ColorIndex = 0;
    OraSessionPtr oraSession;
    OraDatabasePtr oraDatabase;
    OraDynasetPtr sqldynaset;

    // Rebuilds the grid from gObject and gObjType; raises what the value raised.
    void RefreshAttributes();

    // The toolbar's buttons and the grid's events, as the user runs them.
    void ToolbarClick(const QString& key);
    void CellChange(int Row, int Column, const QString& NewText, const QString& orgText);
    void CellEntered();
    void ClickMore();
    void MoreMenuClick(const QString& key);
    // Typing is refused in date-time cells the client cannot write.
    bool IsLockedDateCell();

    // The object type new elements are made of.
    QString TypeName() const { return gTypeName; }

    KeyedToolbar* Toolbar1 = nullptr;
    ucEditGrid* ucEditGrid1 = nullptr;

    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool IsCollection() const;
    int ElementType() const;
    bool ObjectElements() const;
    // The attribute of the current cell: of the object or REF, or of the current element.
    OraAttribute AttributeAt(int row, int col);
    void SetAttributeLayout();
    void SetElementLayout();
    void InitElementColumns();
    void FitColumns();
    // Name and Value, or the one Value column, share the grid's width.
    void SizeColumns();
    void PlaceControls();
    // Writes text into the attribute; false when it was refused and, with putBack, the old
    // value is back (without putBack a text stored in another form stays in that form).
    bool WriteAttributeText(OraAttribute a, int row, int col, const QString& text, const QString& invalidMessage,
                            bool putBack);
    void WriteRowNow();
    // A nested window on a structured attribute; true when it changed something.
    bool OpenNested(const OraAttribute& a);
    // The value viewer on a cell; true with the new text when the user chose Update.
    bool ViewCell(int row, int col, const QString& caption, QString& text);
    void EditAttributeValue();
    void EditElementValue();
    void EditElementAttribute();
    void OpenLobCell(int mode);
    void SaveLobCell();
    void ReplaceCellValue(int mode);
    QString AskElementTypeName();
    void Fail(const std::exception& e);

    QString gTypeName;
};
