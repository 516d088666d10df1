#include "import/frmShowSQL.h"

#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

frmShowSQL::frmShowSQL(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Destination SQL Text"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    CodeMax1 = new rtCM(this);
    CodeMax1->SetDisplayLeftMargin(false);
    CodeMax1->SetLineNumbering(false);
    resize(qMax(Twips::ToPixelsX(7245), 560), qMax(Twips::ToPixelsY(5445), 380));
}

void frmShowSQL::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    CodeMax1->setGeometry(rect());
}
