#include "mainwindow/CloseSequence.h"

#include <QObject>
#include <QPointer>

int CloseSequence::CloseAll(const Active& active, const Close& close, const Pump& pump)
{
    int closed = 0;
    QObject* current = active ? active() : nullptr;
    while (current) {
        QPointer<QObject> guard(current);
        if (!close(current))
            break;
        ++closed;
        if (pump)
            pump();
        QObject* next = active();
        if (next && guard && next == guard.data())
            break;
        current = next;
    }
    return closed;
}

bool CloseSequence::CloseEach(const QList<QObject*>& children, const Close& close, const Pump& pump)
{
    QList<QPointer<QObject>> guarded;
    for (QObject* c : children)
        guarded.append(c);
    for (const QPointer<QObject>& c : guarded) {
        if (!c)
            continue;
        if (!close(c.data()))
            return false;
        if (pump)
            pump();
    }
    return true;
}
