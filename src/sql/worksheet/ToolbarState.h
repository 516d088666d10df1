#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class WorksheetToolbar;

// A worksheet's own copy of the shared toolbar's buttons: saved from the toolbar when the
// worksheet loses the focus, written back when it gets it. Buttons tagged "s" keep one
// state for the whole window and are never written back.
class ToolbarState {
public:
    struct Button {
        QString key;
        bool enabled = false;
        int value = 0;
        int image = 0;
    };

    void Init(WorksheetToolbar* toolbar, const QVector<bool>& enabled, const QVector<int>& values,
              const QStringList& keys, const QVector<int>& images);
    void Save();
    void Restore();
    // Nothing without a toolbar; false for a key no button has.
    bool SetEnabled(const QString& key, bool enabled);
    bool SetValue(const QString& key, int value);
    void Clear();

    WorksheetToolbar* Toolbar() const { return m_toolbar; }
    const QVector<Button>& Buttons() const { return m_buttons; }

private:
    WorksheetToolbar* m_toolbar = nullptr;
    QVector<Button> m_buttons;
};
