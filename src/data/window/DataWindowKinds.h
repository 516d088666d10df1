#pragma once

// Registers the data window under its window-kind code "DatWin". The window's query builder
// comes from the builder's own registration.
void RegisterDataWindowKinds();
