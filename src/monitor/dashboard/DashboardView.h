#pragma once

class frmPerfMain;
class ucMain;

// Installs the dashboard as the main window's "Instance" view: its start-up loads the KPI
// function list and the meter settings, then prepares the view; it is redrawn after every
// refresh.
ucMain* RegisterDashboard(frmPerfMain& window);
