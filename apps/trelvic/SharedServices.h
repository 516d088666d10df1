#pragma once

// Connects the controls to the program's shared windows and routines that they cannot
// reach themselves (the value viewer, the SQL formatter, the image lists).
void InstallSharedServices();
