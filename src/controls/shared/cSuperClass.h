#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QEvent;
class iSuperClass;

// Lets an owner see chosen events (by QEvent::Type number) of one window before or after
// the window's own handling. Only the user-interface thread uses it.
class cSuperClass : public QObject {
public:
    static constexpr int MaxMessages = 34;

    cSuperClass() = default;
    ~cSuperClass() override;

    // Throws ControlError 9 when the table already holds MaxMessages entries.
    void AddMsg(int MsgNum, bool Before);
    // The owner is not owned. Throws ControlError 9 for an overfull table; the window is
    // then not watched.
    void Subclass(QObject* hWndSub, iSuperClass* Owner, bool AllMsgs = false);
    void UnSubclass();

    bool IsSubclassing() const { return m_subclassed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        int msg;
        bool before;
    };
    // The window's own handling; the result is the event's accepted flag.
    int CallPrevious(QObject* watched, QEvent* event);

    QPointer<QObject> m_window;
    iSuperClass* m_owner = nullptr;
    bool m_allMsgs = false;
    bool m_subclassed = false;
    QVector<Entry> m_table;
    QEvent* m_passing = nullptr;
};
