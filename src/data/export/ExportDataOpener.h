#pragma once

// Registers the Export Data dialog as the opener "frmExportData": the request's database,
// server and user, and its `extra` as the format tab ("csv", "excel", "sql", "fixed").
// The dialog opens modeless on object export, owned by the main window; a failure is
// raised before it shows.
void RegisterExportDataOpener();
