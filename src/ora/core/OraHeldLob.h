#pragma once

#include "ora/core/OraLobLocator.h"

#include <QString>

// A CLOB or BLOB that lives inside an object or collection value: its content is kept with
// the value, changes in place, and goes to the server when the row holding the value is
// written.
class OraHeldLob : public OraLobLocator {
public:
    OraHeldLob(QByteArray data, bool clob); // a CLOB's data as UTF-8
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
