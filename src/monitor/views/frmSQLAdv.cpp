#include "monitor/views/frmSQLAdv.h"

#include "common/BindParameters.h"
#include "common/ImageLists.h"
#include "common/SqlAdvisorWindow.h"
#include "common/SqlTuningAdvisor.h"
#include "companion/RptCommon.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/views/MonitorViewParts.h"
#include "monitor/views/ucRT.h"
#include "monitor/shell/frmPerfMain.h"
#include "monitor/shell/frmRunSQL.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraValue.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QToolButton>

namespace halvane {

frmSQLAdv::frmSQLAdv(frmRunSQL& run, QWidget* parent) : QWidget(parent, Qt::Window), m_run(run)
{
    setWindowTitle(QStringLiteral("SQL Tuning Advisor"));
    m_toolbar = new KeyedToolbar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto button = [this](const char* key, const char* icon, const char* caption) {
        QToolButton* b = m_toolbar->AddButton(QLatin1String(key), QIcon(ImageLists::Paint(QLatin1String(icon), QSize(16, 16))),
                                              QLatin1String(caption));
        b->setText(QLatin1String(caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    };
    button("save", "SAVE", "Save");
    button("saveas", "SAVEAS", "Save As ...");
    button("copy", "COPY", "Copy");
    connect(m_toolbar, &KeyedToolbar::ButtonClick, this, &frmSQLAdv::ToolbarClick);
    m_txtAdv = new ucRT(this);
    m_txtAdv->setObjectName(QStringLiteral("txtAdv"));
    resize(Twips::ToPixelsX(9435), Twips::ToPixelsY(7575));
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmSQLAdv* frmSQLAdv::Get(frmRunSQL& run)
{
    // Owned by the main window: it closes with it and never outlives the runner it uses.
    static QPointer<frmSQLAdv> one;
    if (!one)
        one = new frmSQLAdv(run, &run.Main());
    return one;
}

QString frmSQLAdv::NoStatementText(const QString& address)
{
    return QStringLiteral("The statement at address %1 is no longer in the shared SQL area.").arg(address);
}

bool frmSQLAdv::SaveEnabled() const { return m_toolbar->Button(QStringLiteral("save"))->isEnabled(); }

void frmSQLAdv::GetAdv(const QString& address, const QString& sqlId)
{
    if (address.isEmpty() && sqlId.isEmpty()) {
        m_txtAdv->SetText(QString());
        return;
    }
    MonitorViewParts::Greyed greyed;
    QString id = sqlId;
    if (id.isEmpty()) {
        RebindParameter(m_run.SQLoraDatabase, QStringLiteral("sadd"), OraValue(address), 1);
        const QString error = m_run.GetRecordSet(SqlTuningAdvisor::SqlIdLookup(), 0);
        if (!error.isEmpty()) {
            m_txtAdv->SetText(error);
            return;
        }
        const OraDynasetPtr rows = m_run.SQLsqldynaset;
        m_run.SQLsqldynaset.reset();
        if (!rows || rows->IsEOF()) {
            m_txtAdv->SetText(NoStatementText(address));
            return;
        }
        id = GetFieldString(rows, 0);
    }
    m_txtAdv->SetText(QString());
    WaitCursor wait;
    m_fileName.clear();
    m_toolbar->Button(QStringLiteral("save"))->setEnabled(true);
    m_sqlId = id;
    QString report, failure;
    const QString error = m_run.Run([&](const OraDatabasePtr& db) {
        report = SqlTuningAdvisor::RunForCached(db, address, id, SqlTuningAdvisor::PlainSwitch(db),
                                                [&failure](const QString& f) { failure = f; });
    });
    // A failed report read also leaves its server text behind: it is told in a box, with no
    // report, rather than shown as if it were one.
    if (!failure.isEmpty()) {
        m_txtAdv->SetText(QString());
        Dialogs::Get().MsgBox(failure, Mb::OKOnly, QString(), this);
        return;
    }
    m_txtAdv->SetText(error.isEmpty() ? report : error);
}

void frmSQLAdv::ToolbarClick(const QString& key)
{
    if (key == QLatin1String("save"))
        SaveFile();
    else if (key == QLatin1String("saveas"))
        SaveFileAs(m_fileName);
    else if (key == QLatin1String("copy"))
        CopyReport();
}

bool frmSQLAdv::WriteTo(const QString& file)
{
    try {
        m_txtAdv->SaveFile(file, 1);
    } catch (const std::exception& e) {
        // A report that could not be written must not look saved.
        Dialogs::Get().MsgBox(QString::fromStdString(e.what()), Mb::OKOnly, QString(), this);
        return false;
    }
    m_toolbar->Button(QStringLiteral("save"))->setEnabled(false);
    return true;
}

void frmSQLAdv::SaveFile()
{
    if (!SaveEnabled())
        return;
    SqlAdvisorWindow::Save(this, m_fileName, m_sqlId, [this](const QString& file) { return WriteTo(file); });
}

void frmSQLAdv::SaveFileAs(const QString& proposed)
{
    SqlAdvisorWindow::SaveAs(this, proposed, m_fileName, m_sqlId, [this](const QString& file) { return WriteTo(file); });
}

void frmSQLAdv::CopyReport()
{
    SetClipboardText(m_txtAdv->SelLength() > 0 ? m_txtAdv->SelText() : m_txtAdv->Text());
}

void frmSQLAdv::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_toolbar->adjustSize();
    SqlAdvisorWindow::FormResize(*this, *m_toolbar, *m_txtAdv);
}

} // namespace halvane
