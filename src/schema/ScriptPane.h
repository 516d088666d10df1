#pragma once

#include <QGroupBox>

class QLabel;
class rtCM;

// The DDL editors' script pane: the frame " Script " over the tabs, with its title bar
// "CLOSE" and a read-only editor made when the pane first shows a script.
class ScriptPane : public QGroupBox {
    Q_OBJECT
public:
    explicit ScriptPane(QWidget* parent = nullptr);

    // The editor, made on first use and coloured with the theme colorIndex (none below 0).
    rtCM* Editor(int colorIndex);
    rtCM* ExistingEditor() const { return m_editor; }
    // The editor goes; the next Editor makes a new one.
    void DropEditor();

    QLabel* lbClose = nullptr;

signals:
    // A click on the title bar or on "CLOSE".
    void CloseClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    rtCM* m_editor = nullptr;
};
