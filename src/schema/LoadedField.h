#pragma once

#include <QString>

#include <stdexcept>

// One editable field of a DDL editor with the value it was loaded with (its tag): a text
// field or list keeps its text, a check box "0" or "1", an option button "True" or "False".
// A builder writes a clause only for a field that differs from its tag.
struct LoadedField {
    QString text;
    bool checked = false; // check boxes and option buttons
    QString tag;
    bool enabled = true;

    // Texts compare exactly, case and blanks included.
    bool TextChanged() const { return text != tag; }
    // A check box whose tag, read as a number, differs from its state. A tag that is no
    // number (nothing was loaded) is a failure of the build.
    bool CheckChanged(const char* caption) const
    {
        bool ok = false;
        const int loaded = tag.trimmed().toInt(&ok);
        if (!ok)
            throw std::runtime_error(std::string("The loaded state of \"") + caption + "\" is not known: load the object first.");
        return (loaded != 0) != checked;
    }
    // An option button whose tag, read as True or False, differs from its selection.
    bool OptionChanged(const char* caption) const
    {
        const QString t = tag.trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) != 0 && t.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            throw std::runtime_error(std::string("The loaded state of \"") + caption + "\" is not known: load the object first.");
        return (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) != checked;
    }

    // The loaders' tags.
    void KeepText() { tag = text; }
    void KeepCheck() { tag = checked ? QStringLiteral("1") : QStringLiteral("0"); }
    void KeepOption() { tag = checked ? QStringLiteral("True") : QStringLiteral("False"); }
};

// Two check boxes of which at most one is checked (LOGGING and NOLOGGING, CACHE and NOCACHE):
// checking one clears the other; clearing one leaves the other.
inline void ClickExclusive(LoadedField& box, LoadedField& other, bool checked)
{
    box.checked = checked;
    if (checked)
        other.checked = false;
}

// Such a pair from a dictionary value: on checks the first, off the second, anything else
// neither; both keep their tags.
inline void LoadExclusive(LoadedField& first, LoadedField& second, const QString& value, const char* on, const char* off)
{
    first.checked = second.checked = false;
    if (value == QLatin1String(on))
        ClickExclusive(first, second, true);
    else if (value == QLatin1String(off))
        ClickExclusive(second, first, true);
    first.KeepCheck();
    second.KeepCheck();
}
