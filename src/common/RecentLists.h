#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QTreeWidget;
class RecentListControl;

// The small list files that windows keep in the program folder: search texts (.srh, newest
// first), recently opened objects (.rct: name TAB type TAB date, newest first) and favourite
// object names (.fav, in the order added). Lines end in CR LF; readers skip empty lines.
// Object names compare exactly, as a quoted name differs from its upper-case form.
class RecentLists {
public:
    static constexpr int kRecentObjects = 51; // earlier entries kept behind a new one

    // Search texts in a standard combo box: the file is written with the new text trimmed
    // and in upper case first, dropping earlier lines equal to it when trimmed and upper-cased.
    static void LoadComboFromFile(const QString& path, QComboBox* combo, int max);
    static void AddComboRecentItem(const QString& path, QComboBox* combo, const QString& text, int max);
    static void SaveComboRecentFile(const QString& path, const QString& text, int max);

    // The same on any list control; a missing file leaves the control empty.
    static void LoadComboFromFile(const QString& path, RecentListControl& combo, int max);
    static void AddComboRecentItem(const QString& path, RecentListControl& combo, const QString& text, int max);

    // Search texts in the drop-down control: the new text is written unchanged, dropping
    // earlier lines equal to it ignoring case.
    static void LoadDropdownFromFile(const QString& path, RecentListControl& dropdown, int max);
    static void AddDropdownRecentItem(const QString& path, RecentListControl& dropdown, const QString& text, int max);
    static void SaveDropdownRecentFile(const QString& path, const QString& text, int max);

    // Records name and type as the newest entry, dated today (YYYY/MM/DD with the user's
    // date separator); an earlier entry of the same name and type (type case ignored, name
    // compared by nameCase: exactly, unless the list's names ignore case) goes.
    static void AddRecentObjectEntry(const QString& path, const QString& name, const QString& type,
                                     Qt::CaseSensitivity nameCase = Qt::CaseSensitive);
    // Fields missing from the line leave the outputs as they were.
    static void SplitRecentEntry(const QString& line, QString& name, QString& type, QString& date);
    // One item per entry (text and tool tip the name; columns 1 and 2 type and date unless
    // shortForm); icon -1 takes the picture of the entry's object type.
    static void LoadRecentListView(const QString& path, QTreeWidget* listView, bool shortForm, int icon);

    // Favourites.
    static void AppendLineIfMissing(const QString& path, const QString& text);
    static void RemoveLineFromFile(const QString& path, const QString& text);
    static void LoadListViewFromFile(const QString& path, QTreeWidget* listView, int icon);

    // Item data role holding the picture number (in the object image list) of a list item.
    static constexpr int kIconRole = 0x0100 + 1;

    // The date text an entry made today carries.
    static QString Today();

private:
    static void AddListItem(QTreeWidget* listView, const QString& name, int picture, const QStringList& columns);
};
