#pragma once

#include <QString>

#include <functional>

class ChildWindow;

// Window-kind codes ("SqlWin", "DatWin", ...) to the factories of their windows.
// Codes compare exactly; a code with no factory makes no window. Each window's
// folder offers a registration routine that the program calls at start-up.
namespace WindowKinds {

using Factory = std::function<ChildWindow*()>;

void Register(const QString& code, Factory factory);
void Unregister(const QString& code);
bool Has(const QString& code);
// A new window of that kind, or nullptr for a code that names no window.
ChildWindow* Create(const QString& code);

} // namespace WindowKinds
