#include "objects/SynTypeChoice.h"

#include <QStringList>

SynTypeChoice::SynTypeChoice()
{
    SetDefaults();
}

bool SynTypeChoice::AnyKindTicked() const
{
    for (int b = Table; b < BoxCount; ++b)
        if (m_ticked[b])
            return true;
    return false;
}

void SynTypeChoice::Set(Box b, bool ticked)
{
    if (b < All || b >= BoxCount || m_ticked[b] == ticked)
        return;
    m_ticked[b] = ticked;
    if (b == All) {
        // Unticking All by hand leaves the others as they are, even with nothing ticked.
        if (ticked)
            for (int k = Table; k < BoxCount; ++k)
                Set(Box(k), false);
        return;
    }
    if (ticked)
        Set(All, false);
    if (!AnyKindTicked())
        Set(All, true);
}

void SynTypeChoice::SetOtherText(const QString& text)
{
    m_otherText = text;
    const QString t = text.trimmed();
    if (!t.isEmpty() && t != Placeholder())
        Set(Others, true);
}

void SynTypeChoice::SetDefaults()
{
    for (bool& t : m_ticked)
        t = true;
    m_ticked[All] = false;
    m_ticked[Others] = false;
    m_otherText = Placeholder();
}

QString SynTypeChoice::GetType() const
{
    if (m_ticked[All])
        return QStringLiteral("%");
    static const char* const words[] = {"", "TABLE", "VIEW", "FUNCTION", "PROCEDURE", "PACKAGE"};
    QStringList names;
    for (int b = Table; b <= Package; ++b)
        if (m_ticked[b])
            names << QString::fromLatin1(words[b]);
    if (m_ticked[Others]) {
        const QString typed = m_otherText.trimmed().toUpper();
        if (!typed.contains(QLatin1Char(',')) && !typed.contains(QLatin1Char('\''))) {
            if (!typed.isEmpty())
                names << typed;
        } else {
            for (QString piece : typed.split(QLatin1Char(','))) {
                piece = piece.trimmed();
                if (piece.size() >= 2 && piece.startsWith(QLatin1Char('\'')) && piece.endsWith(QLatin1Char('\'')))
                    piece = piece.mid(1, piece.size() - 2);
                if (!piece.isEmpty())
                    names << piece;
            }
        }
    }
    if (names.isEmpty())
        return QString();
    for (QString& n : names)
        n = QLatin1Char('\'') + n.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    return QLatin1Char(' ') + names.join(QStringLiteral(", "));
}

QString SynTypeChoice::SaveText() const
{
    QStringList fields;
    for (bool t : m_ticked)
        fields << (t ? QStringLiteral("1") : QStringLiteral("0"));
    fields << m_otherText;
    return fields.join(QLatin1Char('\t'));
}

void SynTypeChoice::Restore(const QString& saved)
{
    const QString text = saved.trimmed();
    if (text.isEmpty()) {
        SetDefaults();
        return;
    }
    // Missing fields and fields that are not whole numbers read as unticked.
    const QStringList f = text.split(QLatin1Char('\t'));
    const auto ticked = [&f](int i) { return f.value(i).trimmed().toInt() != 0; };
    for (bool& t : m_ticked)
        t = false;
    // Set in this order the rules make a saved All win over the kinds saved with it.
    for (int b = Table; b < BoxCount; ++b)
        Set(Box(b), ticked(b));
    const QString other = f.value(7);
    SetOtherText(other.isEmpty() ? Placeholder() : other);
    Set(All, ticked(0));
    bool any = false;
    for (bool t : m_ticked)
        any = any || t;
    if (!any)
        SetDefaults();
}
