#pragma once
// Driving the grant and quota tabs as a hand does: an entry selected and moved over with the
// check boxes set, a size typed into a tablespace's quota cell.
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"
#include "dba/security/ucGrantList.h"
#include "dba/security/ucUserQuota.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// False when the available list does not offer name.
inline bool GrantEntry(ucGrantList* p, const QString& name, bool admin, bool deflt)
{
    p->chkAdmin->setChecked(admin);
    p->chkDefaultRole->setChecked(deflt);
    const int row = int(p->Model().Available().indexOf(name));
    if (row < 0)
        return false;
    p->lvPrivileges->selectionModel()->select(p->lvPrivileges->model()->index(row, 0),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    p->cmdAdd->click();
    return true;
}

// Types text (its first key opens the editor) into the tablespace's quota cell and ends the
// edit with Enter; false when the list has no such tablespace.
inline bool TypeQuota(ucUserQuota* p, const QString& tablespace, const QString& text)
{
    const int row = p->RowOf(tablespace);
    if (row < 1 || text.isEmpty())
        return false;
    GridView* v = p->vbGrid->vbGrid();
    v->setFocus();
    v->setCurrentIndex(v->model()->index(row - 1, 2));
    QTest::keyClick(v, text.at(0).toLatin1());
    QTest::keyClicks(p->vbGrid->txtEdit(), text.mid(1));
    QTest::keyClick(p->vbGrid->txtEdit(), Qt::Key_Return);
    return true;
}
