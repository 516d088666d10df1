#pragma once

#include "ora/OraPtr.h"
#include "schema/StorageParaFields.h"

#include <QHash>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class WorkerThread;

// The storage parameter sub-panel: the extents, space usage, transactions and free lists of a
// table or index, reset or loaded by its host, turned into the CREATE or ALTER clause text.
class ucStoragePara : public QWidget {
    Q_OBJECT
public:
    explicit ucStoragePara(QWidget* parent = nullptr);
    ~ucStoragePara() override;

    bool isLoaded = false;
    QString TablespaceName;
    // The host's session worker: the load queues behind its statements. None: the panel's own.
    WorkerThread* sessionWorker = nullptr;

    // Fills the fields with the table (type exactly "TABLE") or index owner.name.
    void LoadContent(const OraDatabasePtr& database, const QString& owner, const QString& name,
                     const QString& type = QStringLiteral("TABLE"));
    void SpaceInsert(bool on);
    QString GetSQL(bool create = true) const;
    QString GetSQLCreate() const { return m_fields.GetSQLCreate(); }
    void InitControl();
    void EnableObjects(bool on);
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }
    const StorageParaFields& Fields() const { return m_fields; }

    QGroupBox *ucFrame1 = nullptr, *ucFrame2 = nullptr, *ucFrame3 = nullptr, *ucFrame4 = nullptr;
    QLineEdit *txtINITIAL = nullptr, *txtNEXT = nullptr, *txtPCTINCREASE = nullptr, *txtMINEXTENTS = nullptr,
              *txtMAXEXTENTS = nullptr;
    QComboBox *cmbInit = nullptr, *cmbNext = nullptr;
    QCheckBox* chkUnlimited = nullptr;
    QLineEdit *txtPCTFREE = nullptr, *txtPCTUSED = nullptr, *txtINITRANS = nullptr, *txtMAXTRANS = nullptr,
              *txtFREELISTS = nullptr, *txtFREELISTGROUPS = nullptr;

private:
    void Show();
    WorkerThread& Worker();

    StorageParaFields m_fields;
    QHash<QLineEdit*, LoadedField*> m_texts;
    std::unique_ptr<WorkerThread> m_ownWorker;
    // set by EnableObjects(false): outlasts every later refresh of the fields
    bool m_allDisabled = false;
};
