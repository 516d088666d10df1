#pragma once

#include <QString>

// The SQL window's one toolbar as its worksheets see it: buttons addressed by position
// (0-based) or key. A button whose tag is "s" keeps one state for the whole window.
// Value 1 is pressed, 0 released; the image is a 1-based position in the toolbar's
// image list.
class WorksheetToolbar {
public:
    virtual ~WorksheetToolbar() = default;

    virtual int ButtonCount() const = 0;
    // -1 for a key no button has.
    virtual int IndexOf(const QString& key) const = 0;
    virtual QString Key(int i) const = 0;
    virtual QString Tag(int i) const = 0;
    virtual bool Enabled(int i) const = 0;
    virtual void SetEnabled(int i, bool on) = 0;
    virtual int Value(int i) const = 0;
    virtual void SetValue(int i, int value) = 0;
    virtual int Image(int i) const = 0;
    virtual void SetImage(int i, int image) = 0;
    virtual void Refresh() = 0;
};
