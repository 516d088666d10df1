#include "platform/InputHold.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QThread>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
};

struct Scope {
    QPointer<QWidget> widget;
    const QWidget* key = nullptr;
    int depth = 0;
    std::vector<Held> held;
};

bool Covers(const QWidget* scope, const QWidget* w)
{
    return scope && w && (scope == w || scope->isAncestorOf(w));
}

class HoldFilter : public QObject {
public:
    std::vector<Scope> scopes;

    Scope* ScopeOf(const QWidget* w)
    {
        for (Scope& s : scopes)
            if (Covers(s.widget, w))
                return &s;
        return nullptr;
    }

    // The widget a held kind of event is aimed at; nullptr for an event that is not held.
    static const QWidget* Target(QObject* obj, const QEvent* e)
    {
        switch (e->type()) {
        case QEvent::MouseMove:
            // Hovering starts nothing; a drag goes with the press that began it.
            if (static_cast<const QMouseEvent*>(e)->buttons() == Qt::NoButton)
                return nullptr;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return obj->isWidgetType() ? static_cast<QWidget*>(obj) : nullptr;
        case QEvent::Shortcut:
            if (auto* action = qobject_cast<QAction*>(obj)) {
                for (QObject* o : action->associatedObjects())
                    if (o->isWidgetType() && IsHeldWidget(static_cast<QWidget*>(o)))
                        return static_cast<QWidget*>(o);
                return nullptr;
            }
            if (auto* shortcut = qobject_cast<QShortcut*>(obj))
                return qobject_cast<QWidget*>(shortcut->parent());
            return nullptr;
        default:
            return nullptr;
        }
    }
    static bool IsHeldWidget(const QWidget* w);

    bool eventFilter(QObject* obj, QEvent* e) override
    {
        const QWidget* target = Target(obj, e);
        if (!target)
            return false;
        if (Scope* s = ScopeOf(target)) {
            s->held.push_back({QPointer<QObject>(obj), std::unique_ptr<QEvent>(e->clone())});
            // Accepted, so that it does not go on to the parent and get held twice.
            e->accept();
            return true;
        }
        return false;
    }
};

HoldFilter* g_filter = nullptr;

bool HoldFilter::IsHeldWidget(const QWidget* w) { return g_filter && g_filter->ScopeOf(w); }

HoldFilter& Filter()
{
    if (!g_filter) {
        // It goes with the application, and the holds still alive then with it.
        g_filter = new HoldFilter;
        g_filter->setParent(qApp);
        QObject::connect(g_filter, &QObject::destroyed, [] { g_filter = nullptr; });
        qApp->installEventFilter(g_filter);
    }
    return *g_filter;
}

} // namespace

InputHold::InputHold(QWidget* scope) : m_key(scope)
{
    // Input is the window thread's: a hold from anywhere else holds nothing.
    if (!scope || !qApp || QThread::currentThread() != qApp->thread()) {
        m_key = nullptr;
        return;
    }
    HoldFilter& f = Filter();
    for (Scope& s : f.scopes)
        if (s.key == scope) {
            ++s.depth;
            return;
        }
    Scope s;
    s.widget = scope;
    s.key = scope;
    s.depth = 1;
    f.scopes.push_back(std::move(s));
}

InputHold::~InputHold()
{
    if (!g_filter || !m_key)
        return;
    auto& scopes = g_filter->scopes;
    for (auto it = scopes.begin(); it != scopes.end(); ++it) {
        if (it->key != m_key)
            continue;
        if (--it->depth > 0)
            return;
        std::vector<Held> held = std::move(it->held);
        scopes.erase(it);
        // Posted in the order they came: what they start may hold the widget again, and then
        // the rest waits for that hold in turn.
        for (Held& h : held)
            if (h.receiver)
                QCoreApplication::postEvent(h.receiver, h.event.release());
        return;
    }
}

