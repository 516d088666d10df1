#pragma once

#include "ora/core/OraReadOnlyLob.h"

// A LOB value whose content came with its row (a query whose rows cannot be found again).
class OraFetchedLob : public OraReadOnlyLob {
public:
    OraFetchedLob(QByteArray data, bool clob);
    bool IsNull() const override { return false; }
    qint64 Size() override;
    QByteArray Read(qint64 offset, qint64 amount) override;

private:
    QByteArray m_data;
    QString m_text; // a CLOB, by characters
    bool m_clob;
};
