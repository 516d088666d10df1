#pragma once

#include "ora/core/OraAttribute.h"
#include "ora/core/OraRefStore.h"

#include <memory>

// A REF value: a reference to an object kept elsewhere. Its attributes are those of the
// object it points to, read when first asked for. They change only between Edit and
// Update: Update writes the object back where the reference points.
class OraRef {
public:
    // An empty refId is the Null reference.
    OraRef(OraTypeDescPtr type, std::shared_ptr<OraRefStore> store, QString refId);

    bool IsRefNull() const { return m_refId.isEmpty(); }
    bool IsNull() const { return IsRefNull(); }
    QString TypeName() const { return m_type->FullName(); }
    const OraTypeDescPtr& TypeDesc() const { return m_type; }
    const QString& RefId() const { return m_refId; }

    // Attributes of the referenced object (from 1); a Null reference raises.
    int count() const { return int(m_type->attributes.size()); }
    OraAttribute Attribute(int index);
    OraAttribute Attribute(const QString& name);
    // The referenced object as pinned (shared: changes made between Edit and Update).
    OraObjectPtr Object();

    // The lock Edit asks for (0 none, 2 exclusive); kept as given.
    int editOption() const { return m_editOption; }
    void setEditOption(int option) { m_editOption = option; }
    bool IsEditing() const { return m_editing; }
    // Lets the attributes change; raises on a Null reference.
    void Edit();
    // Writes the changed object where the reference points and ends the edit; raises when
    // not editing.
    void Update();

private:
    OraTypeDescPtr m_type;
    std::shared_ptr<OraRefStore> m_store;
    QString m_refId;
    OraObjectPtr m_pinned;
    int m_editOption = 0;
    bool m_editing = false;
};

using OraRefPtr = std::shared_ptr<OraRef>;
