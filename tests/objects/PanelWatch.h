#pragma once
// What a detail panel's test watches: its queries (each between Executing(True) and
// Executing(False), the tab strip off meanwhile) and the host's answer to CheckMultiSelect.
#include "controls/grid/ucMyGrid.h"
#include "objects/DetailPanel.h"

#include <QStringList>

struct PanelWatch {
    int executing = 0; // open Executing(true) without its False
    int queries = 0;
    bool disabledWhileLoading = true;
    QString answer; // what the host answers to CheckMultiSelect

    void Watch(DetailPanel* panel, const QWidget* strip)
    {
        QObject::connect(panel, &DetailPanel::Executing, [this, strip](bool on) {
            executing += on ? 1 : -1;
            queries += on ? 1 : 0;
            if (strip->isEnabled())
                disabledWhileLoading = false;
        });
        QObject::connect(panel, &DetailPanel::CheckMultiSelect, [this](QString* names, int) { *names = answer; });
    }

    // Each row's cells joined by '|'.
    static QStringList GridRows(const ucMyGrid* g)
    {
        QStringList out;
        for (int r = 1; r <= g->rows(); ++r) {
            QStringList cells;
            for (int c = 1; c <= g->cols(); ++c)
                cells << g->TextMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
};
