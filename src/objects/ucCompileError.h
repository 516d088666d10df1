#pragma once

#include "ora/OraPtr.h"

#include <QPair>
#include <QVector>
#include <QWidget>

class WorkerThread;
class ucMyGrid;

// The compile errors of one stored object: "Line" and "Error Message", in the server's
// order. Picking an error raises ErrorLine with its line.
class ucCompileError : public QWidget {
    Q_OBJECT
public:
    explicit ucCompileError(QWidget* parent = nullptr);

    // Replaces the rows with the errors the server keeps for the object (type: its type
    // word, such as "PACKAGE BODY"), read on the session's worker; a failure is shown.
    void LoadErrorMessage(WorkerThread& worker, const OraDatabasePtr& oraDatabase, const QString& pOwner,
                          const QString& pObject, const QString& pType);
    // Replaces the rows with (line, text) pairs.
    void ShowErrors(const QVector<QPair<QString, QString>>& errors);
    void ClearError();
    int Count() const;
    QList<QWidget*> GetControls() const { return findChildren<QWidget*>(); }
    ucMyGrid* Grid() const { return ucMyGrid1; }

signals:
    void ErrorLine(const QString& pLine);

private:
    ucMyGrid* ucMyGrid1 = nullptr;
};
