#pragma once

#include "ora/core/OraLobLocator.h"

// A LOB value read without its row locked for update, as these drivers read every value:
// writing needs the lock, so it fails with Oracle's error. Change a LOB through the
// dynaset (Edit, set the field, Update) instead.
class OraReadOnlyLob : public OraLobLocator {
public:
    void Write(qint64 offset, const QByteArray& data) override;
    void Trim(qint64 newSize) override;
};
