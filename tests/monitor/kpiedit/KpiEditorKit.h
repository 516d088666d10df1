#pragma once

#include "../shell/MonitorFixture.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/kpiedit/frmFunPara.h"
#include "monitor/kpiedit/frmFunction.h"
#include "monitor/shell/frmRunSQL.h"
#include "monitor/kpiedit/frmNewFunc.h"
#include "monitor/shell/frmPerfMain.h"
#include "monitor/views/ucRT.h"
#include "platform/ProgramFolder.h"
#include "support/ModalAnswer.h"
#include "support/RecordingDialogs.h"
#include "support/TempProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

inline void WriteProgramFile(const QString& name, const QByteArray& text)
{
    QFile f(ProgramFolder::File(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

inline QByteArray ReadProgramFile(const QString& name)
{
    QFile f(ProgramFolder::File(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The names of function.xml in file order, read anew.
inline QStringList FileNames()
{
    KpiFunctionFile file(ProgramFolder::File("function.xml"));
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    file.LoadList(list, count);
    QStringList out;
    for (const auto& e : list)
        out << e.name;
    return out;
}

inline QStringList Rows(const QTreeWidget* list, int col = 0)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(col);
    return out;
}

// The KPI function editor and its two dialogs over a function.xml of the test's own.
class KpiEditorFixture : public ::testing::Test {
protected:
    TempProgramFolder home;
    RecordingDialogs dialogs;
    std::unique_ptr<frmPerfMain> main;
    std::unique_ptr<frmNewFunc> newFunc;
    std::unique_ptr<frmFunPara> para;
    std::unique_ptr<frmFunction> editor;

    void Open(const QByteArray& functionXml)
    {
        WriteProgramFile("function.xml", functionXml);
        LoadKPIFunctionList();
        main = std::make_unique<frmPerfMain>();
        newFunc = std::make_unique<frmNewFunc>();
        para = std::make_unique<frmFunPara>(main->RunSQL());
        para->EnableObjects(true);
        editor = std::make_unique<frmFunction>(KpiFunctions(), *newFunc, *para);
    }
    void TearDown() override
    {
        editor.reset();
        para.reset();
        newFunc.reset();
        main.reset();
    }
    // Answers the next New / Edit Function dialog as a user: the fields typed, then the button.
    std::unique_ptr<ModalAnswer> Answer(const QString& name, const QString& unit, int type, bool accept = true,
                                        const QString& desc = QString())
    {
        frmNewFunc* d = newFunc.get();
        return std::make_unique<ModalAnswer>([=](QWidget* w) {
            if (w != d)
                return;
            d->txtName->setText(name);
            d->txtUOM->setText(unit);
            if (!desc.isNull())
                d->txtDesc->SetText(desc);
            d->Option1[std::size_t(type)]->setChecked(true);
            (accept ? d->cmdCreate : d->cmdCancel)->click();
            if (d->isVisible()) // refused: leave it as a user who gives up
                d->cmdCancel->click();
        });
    }
};
