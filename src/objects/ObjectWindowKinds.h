#pragma once

// Registers the object window under its window-kind code.
void RegisterObjectWindowKinds();
