#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The prompt a script run shows at a failing statement: go on, ignore all further errors,
// or stop. Hidden, not closed, by its buttons, so the next failure shows it again.
class frmViewError : public QDialog {
    Q_OBJECT
public:
    static frmViewError& Instance();
    explicit frmViewError(QWidget* parent = nullptr);

    enum Answer { Terminate = -1, IgnoreAll = 0, Continue = 1 };
    QPlainTextEdit* txtError;
    bool isExit = false; // only Terminate is offered
    int rtn = Terminate;
    QPushButton* cmdContinue;
    QPushButton* cmdTerminate;
    QPushButton* cmdIgnore;

    // Shows the text with the caret at position (0-based) and returns the answer.
    int Ask(const QString& text, int position, bool exitOnError, QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Answer(int value);
};
