#pragma once

// Makes the window kind "TopSQL" open the Top SQL window.
void RegisterTopSqlWindowKinds();
