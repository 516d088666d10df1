#pragma once

#include <QDialog>

class rtCM;
class QPushButton;

// The value viewer: one window for the whole program, showing one long text in an editor,
// read-only or with Update and Cancel. Callers set the caption and Text1's text, call
// ShowButtons, set isUpdate false, then exec(); isUpdate is true only when Update was pressed.
class frmValue : public QDialog {
    Q_OBJECT
public:
    // The one instance, created on first use (and again after its close box unloaded it).
    static frmValue* Get();

    rtCM* Text1 = nullptr;
    QPushButton* cmdChange = nullptr; // "Update"
    QPushButton* cmdClose = nullptr;  // "Cancel"
    bool isUpdate = false;

    void ShowButtons(bool flag);
    void SizeForm();
    void AddText(const QString& text);
    void ClearText();
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    frmValue();
    bool m_buttons = false;
};
