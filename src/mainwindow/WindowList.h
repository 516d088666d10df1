#pragma once

#include <QList>
#include <QString>

#include <functional>

// The window list: one entry per registered child window, in order of registration,
// each keyed by the window's number as decimal text. Numbers are never given twice in a
// run. The entries stand for the window buttons of the window-list toolbar, which come
// after its fixed buttons.
class WindowList {
public:
    struct Entry {
        QString key;      // the window's number, "7"
        QString text;     // "07:SCOTT@DEMO"
        QString shortText; // the text cut to 25 characters plus ".."
        QString iconKey;  // of the window kind, or empty
        bool checked = false;
        bool visible = true;
    };

    // "NN:" + caption, NN the last two digits of the number ("01", "12", 123 gives "23").
    static QString WindowText(const QString& number, const QString& caption);
    static QString ShortText(const QString& text);
    // The icon of a window kind in the toolbar image list; empty for a kind without one.
    static QString IconKey(const QString& kind);

    // The next window number (the counter only grows).
    int NextNumber() { return ++m_count; }
    int Count() const { return m_count; }

    void Append(const QString& key, const QString& caption, const QString& iconKey);
    // Retitles the first entry with that key; false when there is none or the key is blank.
    bool UpdateCaption(const QString& key, const QString& caption);
    // Removes the first entry with that key; nothing else changes.
    bool Remove(const QString& key);
    int IndexOf(const QString& key) const;

    // Scrolling: left shows the last hidden entry; right hides the first visible entry
    // other than the last one.
    void ScrollLeft();
    void ScrollRight();

    // Checks the entry of the active window and unchecks the others. While the entry's
    // right edge lies beyond the available width, entries before it are hidden one at a
    // time; then it and the hidden entries right after it are shown again. right(i) gives
    // the right edge of entry i with the visibility as it stands.
    void Select(const QString& activeKey, int availableWidth, const std::function<int(int)>& right);

    const QList<Entry>& Entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
    int m_count = 0;
};
