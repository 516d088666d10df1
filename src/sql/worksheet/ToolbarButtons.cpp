#include "sql/worksheet/ToolbarButtons.h"

#include "platform/IconRegistry.h"

#include <QAction>
#include <QToolBar>

#include <stdexcept>

ToolbarButtons::ToolbarButtons(QToolBar* toolbar) : m_bar(toolbar) {}

QList<QAction*> ToolbarButtons::Buttons() const
{
    QList<QAction*> out;
    if (!m_bar)
        return out;
    for (QAction* a : m_bar->actions())
        if (!a->isSeparator() && !a->objectName().isEmpty())
            out.append(a);
    return out;
}

QAction* ToolbarButtons::At(int i) const
{
    const QList<QAction*> b = Buttons();
    if (i < 0 || i >= b.size())
        throw std::out_of_range("Invalid button index");
    return b.at(i);
}

int ToolbarButtons::ButtonCount() const { return Buttons().size(); }

int ToolbarButtons::IndexOf(const QString& key) const
{
    const QList<QAction*> b = Buttons();
    for (int i = 0; i < b.size(); ++i)
        if (b.at(i)->objectName() == key)
            return i;
    return -1;
}

QString ToolbarButtons::Key(int i) const { return At(i)->objectName(); }
QString ToolbarButtons::Tag(int i) const { return At(i)->property("Tag").toString(); }
bool ToolbarButtons::Enabled(int i) const { return At(i)->isEnabled(); }
void ToolbarButtons::SetEnabled(int i, bool on) { At(i)->setEnabled(on); }

int ToolbarButtons::Value(int i) const
{
    QAction* a = At(i);
    return a->isCheckable() && a->isChecked() ? 1 : 0;
}

void ToolbarButtons::SetValue(int i, int value)
{
    QAction* a = At(i);
    if (a->isCheckable())
        a->setChecked(value != 0);
}

int ToolbarButtons::Image(int i) const { return At(i)->property("Image").toInt(); }

void ToolbarButtons::SetImage(int i, int image)
{
    QAction* a = At(i);
    a->setProperty("Image", image);
    QString list = m_bar->property("ImageList").toString();
    if (list.isEmpty())
        list = QStringLiteral("ilSQlToolbar");
    const QIcon icon = IconRegistry::Instance().Icon(list, image);
    if (!icon.isNull())
        a->setIcon(icon);
}

void ToolbarButtons::Refresh()
{
    if (m_bar)
        m_bar->update();
}
