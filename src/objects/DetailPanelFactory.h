#pragma once

#include <functional>

class DetailPanel;
class QString;
class QWidget;

// The detail panel class of each object kind, registered as the class is built. A kind
// without one gets no panel.
class DetailPanelFactory {
public:
    using Maker = std::function<DetailPanel*(QWidget* parent)>;
    // An empty maker removes the kind's class.
    static void Register(int kindIndex, Maker maker);
    static bool Has(int kindIndex);
    // A new panel of the kind's class, or nullptr.
    static DetailPanel* Create(int kindIndex, QWidget* parent);

    // Sub-panels that hosts make by class name ("Trelvic.ucAddConstraint"), from folders the
    // host cannot see.
    static void RegisterNamed(const QString& className, Maker maker);
    static bool HasNamed(const QString& className);
    static DetailPanel* CreateNamed(const QString& className, QWidget* parent);
};
