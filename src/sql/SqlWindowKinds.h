#pragma once

// Registers the SQL window under its window-kind codes "SqlWin" and "SQLWIN".
void RegisterSqlWindowKinds();
