#pragma once

class frmPerfMain;
class ucDetailStat;

// Installs the detail statistics view as the main window's "Statistic" tab: its tree is
// built at start-up, after the counter tables, wait classes and KPI functions are loaded.
ucDetailStat* RegisterDetailView(frmPerfMain& window);
