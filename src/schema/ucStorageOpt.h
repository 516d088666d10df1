#pragma once

#include "ora/OraPtr.h"
#include "schema/StorageOptFields.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class WorkerThread;

// The storage option sub-panel: parallel degree, logging and caching of a table, reset or
// loaded by its host, turned into the CREATE or ALTER clause text.
class ucStorageOpt : public QWidget {
    Q_OBJECT
public:
    explicit ucStorageOpt(QWidget* parent = nullptr);
    ~ucStorageOpt() override;

    bool isLoaded = false;
    // The host's session worker: the load queues behind its statements. None: the panel's own.
    WorkerThread* sessionWorker = nullptr;

    // Fills the options with those of the table owner.name.
    void LoadContent(const OraDatabasePtr& database, const QString& owner, const QString& name);
    QString GetSQL(bool create = true) const { return create ? GetSQLCreate() : GetSQLAlter(); }
    QString GetSQLCreate() const { return m_fields.GetSQLCreate(); }
    QString GetSQLAlter() const { return m_fields.GetSQLAlter(); }
    void InitControl();
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }
    const StorageOptFields& Fields() const { return m_fields; }

    QGroupBox *ucFrame6 = nullptr, *ucFrame7 = nullptr, *ucFrame8 = nullptr, *ucFrame9 = nullptr;
    QCheckBox* chkParallel = nullptr;
    QRadioButton *optPallDefault = nullptr, *optPallValue = nullptr;
    QLineEdit* txtPallValue = nullptr;
    QCheckBox *chkLogging = nullptr, *chkNoLogging = nullptr, *chkCache = nullptr, *chkNOCACHE = nullptr;

private:
    void Show();
    WorkerThread& Worker();

    StorageOptFields m_fields;
    std::unique_ptr<WorkerThread> m_ownWorker;
};
