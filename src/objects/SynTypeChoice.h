#pragma once

#include <QString>

// The synonym type filter's boxes and the rules between them, apart from any widget. A box
// set here follows the same rules as a click on it, so a restored choice ends up exactly as
// the user could have left it.
class SynTypeChoice {
public:
    enum Box { All, Table, View, Function, Procedure, Package, Others, BoxCount };

    static QString Placeholder() { return QStringLiteral("<- Others ->"); }

    SynTypeChoice();

    bool Ticked(Box b) const { return m_ticked[b]; }
    QString OtherText() const { return m_otherText; }

    // Ticks or unticks a box and applies the rules; an unchanged box does nothing.
    void Set(Box b, bool ticked);
    // A real text (not blank, not the placeholder) ticks Others.
    void SetOtherText(const QString& text);
    // Table, View, Function, Procedure and Package ticked, the placeholder text.
    void SetDefaults();

    // "%" for every kind; otherwise " 'TABLE', 'VIEW', ..." with every name a string
    // literal; empty when nothing is ticked.
    QString GetType() const;

    // Eight TAB-separated fields: the seven boxes as "1" or "0", then the Others text.
    QString SaveText() const;
    // Reads a saved text back; a blank or unusable one gives the defaults.
    void Restore(const QString& saved);

private:
    bool AnyKindTicked() const;

    bool m_ticked[BoxCount] = {};
    QString m_otherText;
};
