#pragma once

// Makes the window kind "Storage" open the storage manager.
void RegisterStorageWindowKinds();
