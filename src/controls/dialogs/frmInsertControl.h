#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;
class rtCM;

// "Insert Control Structure": ten PL/SQL control-structure templates; the chosen one goes
// into the editor at the caret, its later lines indented like the caret's line.
class frmInsertControl : public QDialog {
    Q_OBJECT
public:
    explicit frmInsertControl(QWidget* parent = nullptr);

    // The editor that receives the template; set by the opener.
    QPointer<rtCM> rText;
    QListWidget* List1;
    QPushButton* cmdClose;
    QPushButton* cmdSelect;

    static const QStringList& Names();
    // The template as it goes in at the caret: every line after the first starts with
    // the blanks and tabs that begin the caret's line (up to the caret).
    static QString Indented(const QString& snippet, const QString& text, int caret);
    void Select();

protected:
    void changeEvent(QEvent* e) override;
};
