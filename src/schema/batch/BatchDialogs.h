#pragma once

// Registers the batch dialog ("ShowDropObjects", "frmDropObjects"), the Execute dialog and
// the Assign dialog ("frmAssignProfile") with the windows that open them.
void RegisterBatchDialogs();
