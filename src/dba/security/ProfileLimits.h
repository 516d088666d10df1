#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The sixteen limits of a profile as the profile manager edits them: each one's text and the
// value last loaded or reset (what an ALTER is composed against), and the four password
// groups whose check box switches them on or off. No widget: the pages mirror it.
class ProfileLimits {
public:
    static constexpr int kCount = 16;
    enum Group { NoGroup = -1, Expire = 0, Keep = 1, Enforce = 2, Lock = 3 };
    static constexpr int kGroups = 4;

    struct Resource {
        const char* name;  // as the statement and DBA_PROFILES write it
        const char* box;   // the drop-down's object name
        const char* label; // before the box
        const char* unit;  // after it, "" for none
        int group;
        bool general;      // on the General page, else the Password page
    };
    static const Resource& At(int i);
    // The suggested values, in list order.
    static QStringList Values(int i);
    // -1 for a name outside the sixteen (case counts).
    static int IndexOf(const QString& resource);
    // The boxes of a group, in page order, and the value that means "off".
    static QVector<int> Governed(int group);
    static QString OffValue(int group);

    ProfileLimits();

    QString Text(int i) const { return m_text.value(i); }
    void SetText(int i, const QString& text);
    QString Remembered(int i) const { return m_remembered.value(i); }
    bool Checked(int group) const { return m_checked[group]; }
    // The check box's click rule: off puts the group's boxes at the off value.
    void SetChecked(int group, bool on);
    bool Enabled(int i) const;

    // Every box unlimited (the function NULL), remembered so, every group off.
    void Reset();
    // A profile's rows of DBA_PROFILES (resource name, limit): reset, then each known
    // resource's limit as text and remembered value, then the groups from what was loaded.
    void Load(const QVector<QStringList>& rows);

    // CREATE PROFILE with all sixteen limits, or ALTER PROFILE with those whose text differs
    // from the remembered value ("" when none does). The name goes in as given, quoted.
    QString BuildProfileSQL(const QString& name, bool createNew) const;

private:
    QStringList m_text, m_remembered;
    bool m_checked[kGroups] = {false, false, false, false};
    bool m_ruled[kGroups] = {false, false, false, false}; // the rule ran once: boxes follow the check
};
