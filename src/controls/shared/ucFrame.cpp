#include "controls/shared/ucFrame.h"

ucFrame::ucFrame(QWidget* parent) : QGroupBox(parent) {}

void ucFrame::setFrameFont(const QFont& f)
{
    setFont(f);
    emit PropertyChanged(QStringLiteral("Font"));
}

void ucFrame::setBorderStyle(int style)
{
    m_borderStyle = style;
    setFlat(style == 0);
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void ucFrame::setCaption(const QString& caption)
{
    setTitle(caption);
    emit PropertyChanged(QStringLiteral("Caption"));
}

void ucFrame::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    ApplyEnabled();
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ucFrame::ApplyEnabled()
{
    setEnabled(m_enabled);
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (auto* inner = qobject_cast<ucFrame*>(w))
            inner->SetEnabled(m_enabled);
        else
            w->setEnabled(m_enabled);
    }
}

void ucFrame::InitProperties(const QFont& hostFont) { setFont(hostFont); }

namespace {
// A stored flag as text or number; false when it cannot be read.
bool ReadFlag(const QVariant& v, bool& ok)
{
    ok = true;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    const int n = s.toInt(&ok);
    return ok && n != 0;
}
} // namespace

void ucFrame::ReadProperties(const QVariantMap& bag, const QFont& hostFont)
{
    const QVariant f = bag.value(QStringLiteral("Font"), hostFont);
    if (f.canConvert<QFont>())
        setFont(f.value<QFont>());
    bool ok = false;
    const int border = bag.value(QStringLiteral("BorderStyle"), 1).toInt(&ok);
    if (ok)
        setBorderStyle(border);
    setCaption(bag.value(QStringLiteral("Caption"), QString()).toString());
    const bool enabled = ReadFlag(bag.value(QStringLiteral("Enabled"), QStringLiteral("True")), ok);
    SetEnabled(ok ? enabled : m_enabled); // an unreadable value keeps the previous one
}

void ucFrame::WriteProperties(QVariantMap& bag, const QFont& hostFont) const
{
    if (Caption().isEmpty())
        bag.remove(QStringLiteral("Caption"));
    else
        bag.insert(QStringLiteral("Caption"), Caption());
    bag.insert(QStringLiteral("Enabled"), m_enabled);
    if (font() == hostFont)
        bag.remove(QStringLiteral("Font"));
    else
        bag.insert(QStringLiteral("Font"), font());
    if (m_borderStyle == 1)
        bag.remove(QStringLiteral("BorderStyle"));
    else
        bag.insert(QStringLiteral("BorderStyle"), m_borderStyle);
}
