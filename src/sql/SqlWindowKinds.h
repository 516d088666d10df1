#pragma once

// Registers the SQL window under its window-kind codes "SqlWin" and "SQLWIN", and the
// windows its worksheets open (execution log, Describe).
void RegisterSqlWindowKinds();
