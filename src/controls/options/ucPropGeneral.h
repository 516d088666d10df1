#pragma once

#include "controls/options/OptionPage.h"

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The "General" page: program-wide switches, three colours, the completion key and the
// program's shortcuts.
class ucPropGeneral : public OptionPage {
    Q_OBJECT
public:
    explicit ucPropGeneral(QWidget* parent = nullptr);
    void LoadProp() override;
    void SaveProp() override;

    // Shows the execution-log viewer; the SQL window's layer installs it.
    static std::function<void(QWidget*)>& LogViewer();

    QCheckBox *chkLoadLastFiles, *chkShowPath, *chkClearRedo, *chkLargeToolbar, *chkShowText, *chkCloseAsk,
        *chkWriteLog, *chkLogUnicode, *chkAutoCommit, *chkMultiLineTab, *chkTitleColor, *chkRowColor,
        *chkRowHighlight, *chkMultiThread;
    QCheckBox *chkSCStartup, *chkSTDesktop, *chkSCProgram;
    QRadioButton* optTab1[4];
    QPushButton* cmdLog;

    // A colour: its swatch, picker and reset, and its value as decimal text.
    struct Colour {
        QLineEdit* swatch = nullptr;
        QPushButton* picker = nullptr;
        QPushButton* reset = nullptr;
        QString value;
        qint64 builtIn = 0;
    };
    Colour rowColour, cursorColour, titleColour;
    void PickColour(Colour& c);
    void ResetColour(Colour& c);

private:
    int m_unicodeAtLoad = 0;
    int m_shortcutAtLoad[3] = {0, 0, 0}; // startup, desktop, program
    void Paint(Colour& c);
    void EnableColour(Colour& c, bool on);
};
