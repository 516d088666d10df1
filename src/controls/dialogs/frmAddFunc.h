#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Insert Function": a reference of the server's built-in functions. The chosen syntax,
// edited or not, goes into the editor of the window that opened the dialog.
class frmAddFunc : public QDialog {
    Q_OBJECT
public:
    static frmAddFunc& Instance();
    explicit frmAddFunc(QWidget* parent = nullptr);

    // The receiver: a window with an AddSelText(QString) slot, or one whose editor is the
    // child "RichTextBox1". Set by the opener before it shows the dialog.
    QPointer<QWidget> pForm;

    QComboBox* Combo1;
    QListWidget* List1;
    QPlainTextEdit* Text1;
    QPushButton* cmdClose;
    QPushButton* cmdInsert;

    void FillList();
    void ChooseEntry(int listIndex);
    void Insert();

protected:
    void changeEvent(QEvent* e) override;
};
