#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QWidget>

#include <functional>

// The query builder as the worksheet hosts it in its top area. The builder's own folder
// installs the factory; until then the worksheet reports that no builder is available.
class QueryBuilderPane : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool showTab = false;
    OraDatabasePtr oraDatabase;
    QString username, servername;
    int ColorIndex = -1;

    virtual void InitMasterDetails() = 0;
    virtual void LoadSchema() = 0;
    virtual QString GetSQL() = 0;
    virtual void ClearObjects() = 0;

    using Factory = std::function<QueryBuilderPane*(QWidget* parent)>;
    static Factory& Creator();

signals:
    // The user runs the built query.
    void ExecutSQL();
};
