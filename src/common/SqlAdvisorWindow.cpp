#include "common/SqlAdvisorWindow.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QFileInfo>
#include <QWidget>

void SqlAdvisorWindow::FormResize(QWidget& form, QWidget& toolbar, QWidget& txtAdv)
{
    toolbar.move(0, 0);
    toolbar.resize(qMin(form.width(), toolbar.sizeHint().width()), toolbar.sizeHint().height());
    const int top = toolbar.height() + Twips::ToPixelsY(20);
    txtAdv.setGeometry(0, top, form.width(), qMax(0, form.height() - top));
}

QString SqlAdvisorWindow::ChooseSaveFile(QWidget* parent, const QString& proposed, const QString& sqlId)
{
    const QString name = proposed.isEmpty() ? sqlId + QStringLiteral(".txt") : proposed;
    const QString file = Dialogs::Get().SaveFileName(QStringLiteral("Save As"), name,
                                                     QStringLiteral("TEXT (*.TXT)|*.TXT|ALL (*.*)|*.*"), nullptr, parent);
    if (file.isEmpty())
        return QString();
    if (QFileInfo::exists(file)
        && Dialogs::Get().MsgBox(QStringLiteral("Overwrite ") + file + QStringLiteral(" ?"), Mb::YesNo, QString(), parent)
               != Mb::Yes)
        return QString();
    return file;
}

void SqlAdvisorWindow::Save(QWidget* parent, QString& fileName, const QString& sqlId, const Writer& write)
{
    if (fileName.isEmpty())
        SaveAs(parent, QString(), fileName, sqlId, write);
    else
        write(fileName);
}

void SqlAdvisorWindow::SaveAs(QWidget* parent, const QString& proposed, QString& fileName, const QString& sqlId,
                              const Writer& write)
{
    const QString file = ChooseSaveFile(parent, proposed, sqlId);
    if (!file.isEmpty() && write(file))
        fileName = file;
}
