#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Object Filter": an operator and a name or pattern for one filtered load of the browser's
// list. One dialog serves every use: it hides instead of closing, and the opener sets the
// boxes before showing it and reads them after.
class frmObjFilter : public QDialog {
    Q_OBJECT
public:
    explicit frmObjFilter(QWidget* parent = nullptr);

    QLabel* lbName;
    QComboBox* cmbFilter; // " = ", " LIKE ", " NOT LIKE" and nothing else
    QLineEdit* txtText;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    bool rtn = false;

    // Shows the entry whose text is op exactly; false when there is none.
    bool SetOperator(const QString& op);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Finish(bool ok);
};
