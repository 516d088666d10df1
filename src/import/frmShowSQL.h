#pragma once

#include <QDialog>

class rtCM;

// The INSERT statement a run would execute, in an editor with SQL colouring that fills the
// window. The text can be edited, but nothing reads it back.
class frmShowSQL : public QDialog {
    Q_OBJECT
public:
    explicit frmShowSQL(QWidget* parent = nullptr);

    rtCM* CodeMax1;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
