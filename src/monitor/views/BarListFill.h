#pragma once

#include <QString>
#include <QVector>

class FlexGrid;
class QWidget;
class OraDynaset;
class ucHMBar;

// The steps the Datafile and Others views share to fill a multi-bar list from a result:
// the list's settings, the grid's columns, and the header of field names.
class BarListFill {
public:
    struct Settings {
        int barColumn = 0;        // the list's bColumn
        int valuesPerRow = 1;
        QVector<QString> barNames; // one per value
        QVector<qint64> barColours;
        bool leftImage = true;
        int firstSortColumn = -1;
        bool asTime = false;
    };
    static void Prepare(ucHMBar& list, int rows, const Settings& s);
    // Widths (twips) and alignments of columns 0 up; the column after them takes what is left
    // of the grid's width less 200 twips, at least 1000. Told to the list too.
    static void SetColumns(ucHMBar& list, FlexGrid& grid, const QVector<int>& widths, const QVector<int>& alignments);
    // Column i + 1 of the header row shows the name of field i; the column after the fields
    // is left empty.
    static void SetHeader(FlexGrid& grid, OraDynaset& rows);
    // The failure of a fill as the views show it: the server's last text, else the failure's.
    static QString FailureText(const std::exception& e);
    // The filled list drawn, its current cell entered and the grid redrawn.
    static void Show(ucHMBar& list, FlexGrid& grid);
    // A failed fill: the grid redrawn as it is and the failure told over the parent.
    static void Fail(FlexGrid& grid, const std::exception& e, QWidget* parent);
};
