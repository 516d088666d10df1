#include "monitor/kpiedit/frmFunPara.h"

#include "common/BindParameters.h"
#include "common/ImageLists.h"
#include "companion/RptCommon.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/kpiedit/frmFunction.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/views/MonitorViewParts.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraValue.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

frmFunPara::frmFunPara(frmRunSQL& run, QWidget* parent) : MonitorDialog(parent), m_run(run)
{
    setWindowTitle(QStringLiteral("Parameter"));
    auto* top = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    Option1[0] = new QRadioButton(QStringLiteral("Parameter Type (A)"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Paremter Type (B)"), this);
    Option1[0]->setChecked(true);
    lists->addWidget(Option1[0]);
    lists->addWidget(Option1[1]);
    lists->addStretch(1);
    top->addLayout(lists);

    auto* form = new QFormLayout;
    cmbOper = new QComboBox(this);
    cmbOper->addItems({QStringLiteral("+"), QStringLiteral("-")});
    cmbVType = new QComboBox(this);
    cmbVType->addItems({QStringLiteral("STATISTIC"), QStringLiteral("EVENT")});
    form->addRow(QStringLiteral("Operator:"), cmbOper);
    form->addRow(QStringLiteral("Value Type:"), cmbVType);
    top->addLayout(form);

    auto* frame = new QGroupBox(QStringLiteral(" Parameter Name "), this);
    auto* inFrame = new QVBoxLayout(frame);
    auto* searchRow = new QHBoxLayout;
    txtSearch = new QLineEdit(frame);
    Toolbar1 = new KeyedToolbar(frame);
    Toolbar1->AddButton(QStringLiteral("search"), QIcon(ImageLists::Paint(QStringLiteral("SEARCH"), QSize(16, 16))),
                        QStringLiteral("Search"));
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(Toolbar1);
    inFrame->addLayout(searchRow);
    List1 = new QListWidget(frame);
    inFrame->addWidget(List1, 1);
    top->addWidget(frame, 1);

    top->addLayout(ButtonRow(cmdClose, QStringLiteral("Close"), cmdAdd, QStringLiteral("Add")));

    connect(cmbVType, &QComboBox::activated, this, [this](int) { VTypeClick(); });
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString&) { LoadListValue(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { CancelRequest(); });
    setFixedSize(Twips::ToPixelsX(5400), Twips::ToPixelsY(6300));
}

QString frmFunPara::ListQuery(const QString& valueType)
{
    const QString view = valueType == QLatin1String("STATISTIC") ? QStringLiteral("v$statname") : QStringLiteral("v$event_name");
    return QStringLiteral("select name from ") + view +
           QStringLiteral(" where upper(name) like :name_pattern order by name");
}

void frmFunPara::LoadListValue()
{
    const OraDatabasePtr db = m_run.SQLoraDatabase;
    if (db)
        db->LastServerErrReset();
    WaitCursor wait;
    MonitorViewParts::Greyed greyed;
    try {
        if (db)
            RebindParameter(db, PatternBind(), OraValue(Pattern(txtSearch->text())), 1);
        const QString error = m_run.GetRecordSet(ListQuery(cmbVType->currentText()), 0);
        if (!error.isEmpty()) {
            Dialogs::Get().MsgBox(error, Mb::OKOnly, Dialogs::ProductName(), this);
        } else {
            const OraDynasetPtr rows = m_run.SQLsqldynaset;
            List1->clear();
            QStringList names;
            for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext())
                names << GetFieldString(rows, 0);
            List1->addItems(names);
            if (List1->count() > 0)
                List1->setCurrentRow(0);
        }
    } catch (const std::exception& e) {
        const QString server = db ? db->LastServerErrText() : QString();
        Dialogs::Get().MsgBox(server.isEmpty() ? OraError::TextOf(e) : server, Mb::OKOnly, Dialogs::ProductName(), this);
    }
    m_run.SQLsqldynaset.reset();
}

void frmFunPara::EnableObjects(bool enable)
{
    m_enabled = enable;
    cmbOper->setEnabled(enable);
    cmbVType->setEnabled(enable);
    Toolbar1->setEnabled(enable);
    cmdAdd->setEnabled(enable);
}

void frmFunPara::VTypeClick()
{
    if (!m_enabled)
        return;
    const QString chosen = cmbVType->currentText();
    if (chosen != m_vTypeTag) {
        txtSearch->clear();
        LoadListValue();
    }
    m_vTypeTag = chosen;
}

void frmFunPara::AddClick()
{
    if (List1->count() == 0 || !m_editor)
        return;
    const QListWidgetItem* item = List1->currentItem();
    const QString name = item ? item->text() : QString();
    m_editor->InsertParameter(Option1[0]->isChecked() ? QStringLiteral("A") : QStringLiteral("B"), name,
                              cmbVType->currentText(), cmbOper->currentText());
}
