#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

class DetailPanel;

// The frame of the Edit Table and Edit Index windows: one editor panel in a window of its own
// on its opener's connection, captioned with the connection. There is no close box: the
// window closes by the panel's Close button only.
class EditorWindow : public QWidget {
    Q_OBJECT
public:
    ~EditorWindow() override;

    OraDatabasePtr oraDatabase;
    QString sUser;
    QString username; // of the opener's connection, for the caption
    QString servername;
    int ColorIndex = -1;

protected:
    // title: the window's own ("Edit Table"), which the caption follows; kind: its icon's
    // object type; the size in twips.
    EditorWindow(QWidget* parent, const QString& name, const QString& title, const QString& kind, int width, int height);

    // Puts the panel in the window; its Close ends the window.
    void Hold(DetailPanel* panel);
    void SetCaption();
    // Centred on the screen of the main window, or the primary one.
    void Centre();
    // Called when the window becomes the active one, before its caption is set again.
    virtual void Activated() {}

    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QString m_title;
    bool m_closing = false;
};
