#pragma once

#include "ora/core/OraLobLocator.h"

// A LOB value whose content came with its row. Writing needs the
// row locked for update, which these drivers do not do: they say so with Oracle's error.
// Change a LOB through the dynaset (Edit, set the field, Update) instead.
class OraFetchedLob : public OraLobLocator {
public:
    OraFetchedLob(QByteArray data, bool clob);
    bool IsNull() const override { return false; }
    qint64 Size() override;
    QByteArray Read(qint64 offset, qint64 amount) override;
    void Write(qint64 offset, const QByteArray& data) override;
    void Trim(qint64 newSize) override;

private:
    QByteArray m_data;
    QString m_text; // a CLOB, by characters
    bool m_clob;
};
