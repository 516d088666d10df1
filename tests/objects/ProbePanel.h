#pragma once
// A detail panel class for the kinds whose real panel a test does not have: it records what
// its host calls and, when it shows an object, reads the object's status from the server on
// the connection it was handed, binding "owner", "name" and "type" as the real panels do.
#include "common/BindParameters.h"
#include "common/FieldText.h"
#include "common/ObjectKinds.h"
#include "objects/DetailPanel.h"
#include "objects/DetailPanelFactory.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraTypes.h"
#include "ora/core/OraValue.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

class ProbePanel : public DetailPanel {
public:
    explicit ProbePanel(QWidget* parent) : DetailPanel(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(label = new QLabel(this));
        layout->addStretch();
    }
    void InitTab(int& kind) override
    {
        m_kind = kind;
        calls << QStringLiteral("InitTab %1").arg(kind);
    }
    void InitObject() override { calls << QStringLiteral("InitObject ") + username + QLatin1Char('@') + servername; }
    void DisObject() override
    {
        calls << QStringLiteral("DisObject ") + sUser + QLatin1Char('.') + sObject;
        RebindParameter(oraDatabase, QStringLiteral("owner"), OraValue(sUser), OraParamDir::Input);
        RebindParameter(oraDatabase, QStringLiteral("name"), OraValue(sObject), OraParamDir::Input);
        RebindParameter(oraDatabase, QStringLiteral("type"), OraValue(GetObjectTypeName(m_kind)), OraParamDir::Input);
        OraDynasetPtr d = oraDatabase->CreateDynaset(
            QStringLiteral("SELECT status FROM all_objects WHERE owner = :owner AND object_name = :name AND object_type = :type"), 4);
        status = d->IsEOF() ? QStringLiteral("(none)") : GetFieldText(d, 0);
        label->setText(sUser + QLatin1Char('.') + sObject + QStringLiteral(": ") + status);
    }
    void Reset() override
    {
        calls << QStringLiteral("Reset");
        oraDatabase.reset();
        oraSession.reset();
    }

    // Registers the class for the kinds, or with on false removes any class from them.
    static void For(std::initializer_list<int> kinds, bool on = true)
    {
        for (int k : kinds)
            DetailPanelFactory::Register(k, on ? DetailPanelFactory::Maker([](QWidget* p) { return new ProbePanel(p); })
                                               : DetailPanelFactory::Maker());
    }

    QLabel* label = nullptr;
    QString status;
    static inline QStringList calls;

private:
    int m_kind = -1;
};
