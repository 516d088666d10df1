#pragma once

#include <QDialog>

class CodeMax;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The edit control's own find, replace and incremental search window. It works on the find
// text and the search options of its edit control, so a later find next repeats its search.
class FindDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Find, Replace, Incremental, IncrementalBack };
    // The one dialog of an edit control, created on first use.
    static FindDialog* For(CodeMax* editor);
    void Start(Mode mode);

    bool FindNextClicked(); // the buttons, for tests
    bool ReplaceClicked();
    int ReplaceAllClicked();
    QLineEdit* FindEdit() const { return m_find; }
    QLineEdit* ReplaceEdit() const { return m_replace; }

private:
    explicit FindDialog(CodeMax* editor);
    CodeMax* m_editor;
    Mode m_mode = Find;
    int m_incStart = 0;
    QLineEdit* m_find;
    QLineEdit* m_replace;
    QLabel* m_replaceLabel;
    QCheckBox* m_case;
    QCheckBox* m_word;
    QCheckBox* m_regex;
    QCheckBox* m_up;
    QPushButton* m_next;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
    QLabel* m_status;
    void TakeOptions();
    void OnTextEdited();
};
