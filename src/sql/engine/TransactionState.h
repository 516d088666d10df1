#pragma once

#include "ora/OraPtr.h"

#include <QObject>

// Whether a session holds uncommitted changes. The mark belongs to the session, so every
// worksheet on it sees the same state; Changed tells them.
class TransactionState : public QObject {
    Q_OBJECT
public:
    static TransactionState* For(const OraSessionPtr& session);

    bool isUpdated() const { return m_updated; }
    void SetUpdated(bool updated);

signals:
    void Changed(bool uncommitted);

private:
    explicit TransactionState(QObject* parent) : QObject(parent) {}
    bool m_updated = false;
};
