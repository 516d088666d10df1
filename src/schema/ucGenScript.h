#pragma once

#include "ora/OraPtr.h"

#include <QWidget>

#include <memory>

class KeyedToolbar;
class MetadataSource;
class WorkerThread;
class rtCM;

// The DDL script sub-panel: the DDL of one or several objects as DBMS_METADATA writes it,
// shaped by the script options, with buttons to edit those options and copy the text.
class ucGenScript : public QWidget {
    Q_OBJECT
public:
    explicit ucGenScript(QWidget* parent = nullptr);
    ~ucGenScript() override;

    OraDatabasePtr oraDatabase;
    // The host's session worker: the statements queue behind its own. None: the panel's own.
    WorkerThread* sessionWorker = nullptr;

    // Shows the toolbar's buttons and pictures, once.
    void InitControl();
    // The script of sTables (TAB-separated; empty: sObject alone) of type pType owned by
    // sUser, from oraDatabase.
    void GenerateScript(const QString& pType, const QString& sUser, const QString& sObject, const QString& sTables);
    // The same from another source.
    void GenerateScript(MetadataSource& source, const QString& pType, const QString& sUser, const QString& sObject,
                        const QString& sTables);
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }
    // "prop" opens the Script Options dialog, "copy" copies the whole text.
    void ButtonClick(const QString& key);

    rtCM* rtbFrame = nullptr;
    KeyedToolbar* tbSubBar = nullptr;

private:
    WorkerThread& Worker();

    bool m_toolbarReady = false;
    std::unique_ptr<WorkerThread> m_ownWorker;
};
