#pragma once

#include <QString>

class QComboBox;
class QPainter;
class QPlainTextEdit;
class QTextEdit;
class QToolBar;
class QWidget;

// Small routines the windows share to present data: durations, statistic colours, colour
// parts, gradient bars, clipboard copies, word wrap, toolbar pictures. Colours are whole
// numbers with red in the lowest byte, green in the second and blue in the third.
class DisplayRoutines {
public:
    // Hundredths of a second as hhh:mm:ss.cc (rounded to a whole number, halves to even);
    // hours take three digits, more when the duration needs them. "---:--:--.--" for a
    // value that is not a duration.
    static QString FormatCentiseconds(double value);
    // Blue for "CPU used by this session"; any other name a shade between green and red
    // that stays the same for the same name.
    static qint64 GetStatColor(const QString& name);
    static qint64 GetSessionStatColor(const QString& name);
    static void SplitRGB(qint64 colour, int& red, int& green, int& blue);
    // Style 0 one filled box; 1 128 bands darkening downwards; 2 128 bands brightening to
    // the right. The band count is always taken as 128.
    static void DrawGradientBox(QPainter& painter, int x1, int y1, int x2, int y2, int red, int green, int blue,
                                int bandCount, int style);

    // Puts the text on the clipboard and counts the copy.
    static void PutTextOnClipboard(const QString& text, const QString& tag);
    static int CopyCount();

    // Wrapping at the window's edge, or none.
    static void SetWordWrap(QTextEdit* edit, bool wrap);
    static void SetWordWrap(QPlainTextEdit* edit, bool wrap);
    // Suspends or resumes painting of a window.
    static void SetRedraw(QWidget* window, bool on);
    static void DropDownCombo(QComboBox* combo);
    // Gives a dialog or panel the colour theme of the child window it was opened from.
    static void ApplyActiveFormColor(QWidget* form);
    // Gives each toolbar button with a "Description" the picture it names in the image list:
    // a number is a position (from 1), any other text a key. Others keep their picture.
    static void SetToolbarImages(QToolBar* toolbar, const QString& imageList);
};
