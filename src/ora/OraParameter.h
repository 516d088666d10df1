#pragma once

#include "ora/core/OraValue.h"

#include <QString>
#include <QVector>

// One bind parameter of a database object. It keeps its value across statements: a
// statement binds it only when its text holds the placeholder, and output values land
// here after the run.
class OraParameter {
public:
    OraParameter(QString name, OraValue value, int direction, int serverType);

    const QString& Name() const { return m_name; }
    const OraValue& Value() const { return m_value; }
    void SetValue(const OraValue& v) { m_value = v; }
    // The server type code (1 VARCHAR2, 2 NUMBER, 102 cursor, 112 CLOB ...).
    int Type() const { return m_serverType; }
    int ServerType() const { return m_serverType; }
    void SetServerType(int code) { m_serverType = code; }
    int Direction() const { return m_direction; }
    void SetDirection(int d) { m_direction = d; }

    // Output arrays (AddTable).
    bool IsTable() const { return m_isTable; }
    int ArraySize() const { return m_arraySize; }
    int ElementSize() const { return m_elementSize; }
    int ElementCount() const { return m_elements.size(); }
    OraValue ElementValue(int index) const; // NULL past the end
    void SetElementValue(int index, const OraValue& v);
    const QVector<OraValue>& Elements() const { return m_elements; }
    void SetElements(const QVector<OraValue>& e) { m_elements = e; }
    void MakeTable(int arraySize, int elementSize);

private:
    QString m_name;
    OraValue m_value;
    int m_direction;
    int m_serverType;
    bool m_isTable = false;
    int m_arraySize = 0;
    int m_elementSize = 0;
    QVector<OraValue> m_elements;
};
