#pragma once

class QWidget;

// The layout both SQL Tuning Advisor windows share: the toolbar at the top left, the report
// 20 twips below it over the window's whole width, down to its bottom edge.
class SqlAdvisorLayout {
public:
    static void FormResize(QWidget& form, QWidget& toolbar, QWidget& txtAdv);
};
