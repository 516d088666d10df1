#pragma once

#include <QDialog>

class QLineEdit;
class QWidget;

namespace brellox {

// Brellox's value window, what the editable grid's "..." button opens: the current cell's
// text in a one-line box, for reading. It changes no cell: nothing in it sets isUpdate, so
// closing it leaves the grid as it was.
class frmValue : public QDialog {
    Q_OBJECT
public:
    explicit frmValue(QWidget* parent = nullptr);

    QLineEdit* Text1;
    bool isUpdate = false;

    // The grid's value viewer for this program: shows text over owner; true (and the new
    // text) only when isUpdate was set.
    static bool View(QWidget* owner, QString& text, bool editable);
};

} // namespace brellox
