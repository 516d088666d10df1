#include "objects/ucObjOther.h"

#include "common/Clipboard.h"
#include "common/ColorThemes.h"
#include "common/DialogOpeners.h"
#include "common/CreateHeader.h"
#include "common/FieldText.h"
#include "common/GridFillTarget.h"
#include "common/ObjectKinds.h"
#include "common/PlsqlOutline.h"
#include "common/Versions.h"
#include "common/MainOptions.h"
#include "common/MainWindowHost.h"
#include "common/PendingRows.h"
#include "common/modProperties.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "objects/ArgumentTree.h"
#include "objects/CompileRequest.h"
#include "objects/DdlScript.h"
#include "objects/DescribeOpener.h"
#include "objects/DetailPanelFactory.h"
#include "objects/KindTabStrip.h"
#include "objects/ObjOtherKinds.h"
#include "objects/ObjOtherQueries.h"
#include "objects/StoredSource.h"
#include "objects/ucCompileError.h"
#include "objects/ucDesObj.h"
#include "objects/ucReference.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/InputHold.h"
#include "platform/WorkerThread.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QHash<QString, QString>& ButtonImages()
{
    static const QHash<QString, QString> images{
        {QStringLiteral("revoke"), QStringLiteral("REVOKE")}, {QStringLiteral("revokeall"), QStringLiteral("REVOKEALL")},
        {QStringLiteral("grant"), QStringLiteral("GRANT")},   {QStringLiteral("prop"), QStringLiteral("PROP")},
        {QStringLiteral("copy"), QStringLiteral("COPY")},     {QStringLiteral("exp"), QStringLiteral("TREEEXP")},
        {QStringLiteral("col"), QStringLiteral("TREECOL")},   {QStringLiteral("compile"), QStringLiteral("COMPILE")},
        {QStringLiteral("Error"), QStringLiteral("ERRORWIN")}, {QStringLiteral("save"), QStringLiteral("SAVE")}};
    return images;
}

// Commands whose dialogs are not part of the program yet stay off the toolbar.
bool Available(const QString& key)
{
    if (key == QLatin1String("prop"))
        return DialogOpeners::Has(QStringLiteral("frmScriptOption"));
    return PanelFrame::GrantButtonOffered(key);
}
} // namespace

ucObjOther::ucObjOther(QWidget* parent) : DetailPanel(parent), m_run(*this), m_frame(this)
{
    TabStrip1 = m_frame.tabs;
    frmDetails = m_frame.frame;
    m_frameLayout = m_frame.layout;
    tbSubBar = m_frame.toolbar;
    msFlexFrame = m_frame.grid;
    for (const QString& key : ObjOtherKinds::ToolbarKeys()) {
        const QString image = ButtonImages().value(key);
        QToolButton* b = m_frame.AddButton(key, IconRegistry::Instance().Icon(QStringLiteral("ilucView"), image),
                                           ObjOtherKinds::ToolTip(key), image);
        if (!b)
            continue;
        if (key == QLatin1String("Error"))
            b->setCheckable(true);
        b->setMouseTracking(true); // its moves reach the toolbar
    }
    tbSubBar->setMouseTracking(true);
    tbSubBar->installEventFilter(this);
    connect(tbSubBar, &KeyedToolbar::ButtonClick, this, &ucObjOther::ButtonClick);

    connect(TabStrip1, &KindTabStrip::currentChanged, this, [this] {
        if (isTabInit)
            OnTabClick();
    });
}

ucObjOther::~ucObjOther()
{
    // The target's panel may run on this panel's worker: it goes before the worker does.
    for (QWidget* w : std::initializer_list<QWidget*>{ucCompileError1, ucAddConstraint1, rtbFrame, ucReference1, ucDesObj1, cmbFun, Picture2})
        delete w;
}

bool ucObjOther::eventFilter(QObject* watched, QEvent* event)
{
    // the main window's status bar shows the tip of the button under the mouse
    if (watched == Picture2 && Picture2)
        return SplitterEvent(event) || DetailPanel::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove)
        if (watched == tbSubBar)
            if (MainWindowHost* host = MainWindowHost::Get()) {
                const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
                host->MouseMove(tbSubBar, p.x(), p.y());
            }
    return DetailPanel::eventFilter(watched, event);
}

void ucObjOther::Register()
{
    for (int kind = 3; kind <= 9; ++kind)
        DetailPanelFactory::Register(kind, [](QWidget* parent) { return new ucObjOther(parent); });
}

void ucObjOther::InitTab(int& kindIndex)
{
    if (isTabInit)
        return;
    const QSignalBlocker block(TabStrip1);
    while (TabStrip1->count() > 0)
        TabStrip1->removeTab(0);
    if (kindIndex >= 3 && kindIndex <= 9)
        sType = ObjOtherKinds::TypeWord(kindIndex);
    if (kindIndex == 5)
        CreateProcedureList();
    if (kindIndex == 9)
        CreateSplitter();
    for (const QString& t : ObjOtherKinds::Tabs(kindIndex))
        TabStrip1->setTabData(TabStrip1->addTab(QIcon(), t), t);
    m_kind = kindIndex;
    sIdx = QString::number(kindIndex);
    isTabInit = true;
    ResizeOthers();
}

QString ucObjOther::SelectedTabKey() const
{
    return m_frame.SelectedKey();
}

QStringList ucObjOther::TabKeys() const
{
    return m_frame.Keys();
}

void ucObjOther::SelectTab(const QString& key)
{
    m_frame.SelectTab(key, [this] { OnTabClick(); });
}

bool ucObjOther::ErrorPressed() const
{
    return m_frame.Pressed(QStringLiteral("Error"));
}

void ucObjOther::DisObject()
{
    OnTabClick();
}

void ucObjOther::OnTabClick()
{
    WaitCursor wait;
    TabStrip1->setEnabled(false);
    if (ObjOtherKinds::IsEditorTab(SelectedTabKey()))
        CreateEditor();
    if (ObjOtherKinds::For(SelectedTabKey(), m_kind, false).main == ObjOtherKinds::Main::Constraint)
        CreateConstraintEditor();
    ResizeOthers();
    MyTabClick();
    TabStrip1->setEnabled(true);
}

void ucObjOther::MyTabClick()
{
    if (!oraDatabase)
        return;
    if (cmbFun)
        cmbFun->clear();
    if (ucCompileError1)
        ucCompileError1->ClearError();
    if (m_kind >= 3 && m_kind <= 9)
        LoadTab(SelectedTabKey());
}

void ucObjOther::Clear()
{
    msFlexFrame->SetRows(0);
    if (rtbFrame)
        rtbFrame->SetText(QString());
    if (ucCompileError1)
        ucCompileError1->ClearError();
    if (ucReference1)
        ucReference1->Clear();
}

void ucObjOther::Reset()
{
    lvObj = nullptr;
    oraDatabase.reset();
    oraSession.reset();
    sqldynaset.reset();
    // the editor stays; CreateEditor hands it the next database
    if (rtbFrame)
        rtbFrame->oraDatabase.reset();
    if (ucReference1)
        ucReference1->Clear();
    if (ucAddConstraint1) {
        ucAddConstraint1->oraDatabase.reset();
        ucAddConstraint1->oraSession.reset();
    }
    if (ucDesObj1) {
        ucDesObj1->oraDatabase.reset();
        ucDesObj1->oraSession.reset();
        ucDesObj1->Reset();
    }
}

// ---------------------------------------------------------------------------------- layout

void ucObjOther::ResizeOthers()
{
    const QString key = SelectedTabKey();
    const ObjOtherKinds::Layout l = ObjOtherKinds::For(key, m_kind, ErrorPressed());
    if (key == QLatin1String("General") && l.main == ObjOtherKinds::Main::None)
        return; // not a constraint: nothing changes
    QStringList shown;
    for (const QString& b : l.buttons)
        if (Available(b))
            shown << b;
    m_frame.ShowButtons(ObjOtherKinds::ToolbarKeys(), shown);
    const bool package = m_kind == 5 && (key == QLatin1String("Package Specification") || key == QLatin1String("Package Body"));
    if (m_cmbFunAction)
        m_cmbFunAction->setVisible(package);
    tbSubBar->setVisible(l.toolbar && (!shown.isEmpty() || package));
    const bool editor = l.main == ObjOtherKinds::Main::Editor;
    const bool grid = l.main == ObjOtherKinds::Main::Grid || l.main == ObjOtherKinds::Main::SplitInfo;
    msFlexFrame->setVisible(grid);
    // the grid above the splitter, the target below; a nested target panel has no split
    const bool split = l.main == ObjOtherKinds::Main::SplitInfo && Picture2 && !InsideSynonymTarget();
    if (split) {
        const int above = m_frameLayout->contentsMargins().top() + m_frameLayout->spacing();
        msFlexFrame->setFixedHeight(qMax(0, Twips::ToPixelsY(m_splitTop) - above));
    } else {
        msFlexFrame->setMinimumHeight(0);
        msFlexFrame->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    if (Picture2)
        Picture2->setVisible(split);
    if (ucDesObj1 && !split)
        ucDesObj1->hide();
    if (rtbFrame)
        rtbFrame->setVisible(editor);
    if (ucCompileError1)
        ucCompileError1->setVisible(editor && l.errorList);
    // under the error list the editor keeps 1000 twips; in a low frame the list is cut off
    if (rtbFrame)
        rtbFrame->setMinimumHeight(editor && l.errorList && ucCompileError1 ? Twips::ToPixelsY(1000) : 0);
    if (ucReference1)
        ucReference1->setVisible(l.main == ObjOtherKinds::Main::References);
    if (ucAddConstraint1)
        ucAddConstraint1->setVisible(l.main == ObjOtherKinds::Main::Constraint);
}

// ------------------------------------------------------------------------------- creators

void ucObjOther::CreateEditor()
{
    if (!rtbFrame) {
        rtbFrame = new rtCM(frmDetails);
        m_frame.Place(rtbFrame, QStringLiteral("rtbFrame"), 2, 1, {}, -1);
        smartTabMode = GetOrSaveProp(QStringLiteral("zarezav"), QStringLiteral("1")).toInt();
        rtbFrame->EnableZareZav(smartTabMode);
        if (ColorIndex >= 0)
            ColorThemes::ColorEditor(rtbFrame, ColorIndex);
        connect(rtbFrame, &rtCM::KeyDown, this, &ucObjOther::OnEditorKey);
    }
    // after a reconnect the completion reads the new database
    if (smartTabMode > 0)
        rtbFrame->oraDatabase = oraDatabase;
}

void ucObjOther::CreateConstraintEditor()
{
    if (ucAddConstraint1)
        return;
    ucAddConstraint1 = DetailPanelFactory::CreateNamed(QStringLiteral("Trelvic.ucAddConstraint"), frmDetails);
    if (!ucAddConstraint1)
        return;
    ucAddConstraint1->setProperty("gMode", 1);
    ucAddConstraint1->ColorIndex = ColorIndex;
    m_frame.Place(ucAddConstraint1, QStringLiteral("ucAddConstraint1"), -1, 1, ucAddConstraint1->GetControls(), ColorIndex);
    ResizeOthers();
}

void ucObjOther::CreateErrorList()
{
    if (ucCompileError1)
        return;
    ucCompileError1 = new ucCompileError(frmDetails);
    ucCompileError1->setFixedHeight(Twips::ToPixelsY(2500));
    m_frame.Place(ucCompileError1, QStringLiteral("ucCompileError1"), rtbFrame ? m_frameLayout->indexOf(rtbFrame) + 1 : -1, 0,
                  ucCompileError1->GetControls(), ColorIndex);
    connect(ucCompileError1, &ucCompileError::ErrorLine, this, &ucObjOther::OnErrorLine);
    ResizeOthers();
}

void ucObjOther::CreateReferenceTree()
{
    if (ucReference1)
        return;
    ucReference1 = ucReference::CreateIn(frmDetails, m_frameLayout, ColorIndex);
    ResizeOthers();
}

void ucObjOther::CreateProcedureList()
{
    if (cmbFun)
        return;
    // filled from the editor's text each time it drops down
    class ProcedureList : public QComboBox {
    public:
        ProcedureList(ucObjOther* panel, QWidget* parent) : QComboBox(parent), m_panel(panel) {}
        void showPopup() override
        {
            clear();
            if (m_panel->rtbFrame)
                FillOutlineCombo(this, m_panel->rtbFrame->Text());
            QComboBox::showPopup();
        }

    private:
        ucObjOther* m_panel;
    };
    cmbFun = new ProcedureList(this, tbSubBar);
    cmbFun->setObjectName(QStringLiteral("cmbFun"));
    cmbFun->setMinimumWidth(Twips::ToPixelsX(3000));
    cmbFun->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cmbFunAction = tbSubBar->addWidget(cmbFun);
    m_cmbFunAction->setVisible(false);
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(findChildren<QWidget*>(), ColorIndex);
    connect(cmbFun, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
        if (!rtbFrame || cmbFun->count() == 0 || i < 0)
            return;
        rtbFrame->GotoPosition(cmbFun->itemData(i).toInt());
        rtbFrame->setFocus();
    });
}

void ucObjOther::CreateSplitter()
{
    if (Picture2)
        return;
    WaitCursor wait;
    Picture2 = new QWidget(frmDetails);
    Picture2->setFixedHeight(Twips::ToPixelsY(75));
    Picture2->setCursor(Qt::SizeVerCursor);
    Picture2->setAutoFillBackground(true);
    Picture2->setBackgroundRole(QPalette::Button);
    Picture2->hide();
    Picture2->installEventFilter(this);
    m_frame.Place(Picture2, QStringLiteral("Picture2"), m_frameLayout->indexOf(msFlexFrame) + 1, 0, findChildren<QWidget*>(), ColorIndex);
    ResizeOthers();
}

bool ucObjOther::SplitterEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_splitDragged = true;
        Picture2->setBackgroundRole(QPalette::WindowText);
        Picture2->raise();
        return true;
    case QEvent::MouseMove: {
        if (!m_splitDragged)
            return true;
        const int y = static_cast<QMouseEvent*>(event)->position().toPoint().y();
        const int limit = Twips::FromPixelsY(frmDetails->height()) - Twips::FromPixelsY(Picture2->height()) - 1000;
        int top = Twips::FromPixelsY(Picture2->y() + y);
        top = qMin(top, limit);
        top = qMax(top, 500);
        m_splitTop = top;
        m_splitMoved = true;
        Picture2->move(Picture2->x(), Twips::ToPixelsY(top));
        return true;
    }
    case QEvent::MouseButtonRelease:
        Picture2->setBackgroundRole(QPalette::Button);
        if (m_splitDragged)
            ResizeOthers();
        m_splitDragged = false;
        return true;
    case QEvent::MouseButtonDblClick:
        m_splitTop = 500;
        m_splitMoved = true;
        ResizeOthers();
        return true;
    default:
        return false;
    }
}

void ucObjOther::CreateDescribePanel()
{
    if (ucDesObj1)
        return;
    ucDesObj1 = new ucDesObj(frmDetails);
    ucDesObj1->setObjectName(QStringLiteral("ucDesObj1"));
    ucDesObj1->ColorIndex = ColorIndex;
    ucDesObj1->hide();
    m_frameLayout->insertWidget(m_frameLayout->indexOf(Picture2 ? Picture2 : msFlexFrame) + 1, ucDesObj1, 1);
    if (ColorIndex >= 0)
        ColorThemes::ColorControls(ucDesObj1->GetControls(), ColorIndex);
    ResizeOthers();
}

bool ucObjOther::InsideSynonymTarget() const
{
    for (const QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const ucDesObj*>(p) && p->parentWidget() && qobject_cast<const ucObjOther*>(p->parentWidget()->parentWidget()))
            return true;
    return false;
}

void ucObjOther::ShowSynonymTarget()
{
    const QString target = msFlexFrame->rows() >= 3 ? msFlexFrame->TextMatrix(2, 2) : QString();
    const int kind = msFlexFrame->rows() >= 3 ? GetObjectTypeIndex(msFlexFrame->TextMatrix(3, 2)) : -1;
    // a chain or loop of synonyms stops at the first target; a kind without a panel shows none
    if (kind < 0 || !DetailPanelFactory::Has(kind) || InsideSynonymTarget()) {
        if (Picture2)
            Picture2->hide();
        if (ucDesObj1)
            ucDesObj1->hide();
        return;
    }
    // until the user moves the bar, the record fits above it
    if (!m_splitMoved) {
        int l = 0, t = 0, w = 0, h = 0;
        msFlexFrame->CellBoundary(1, 1, l, t, w, h);
        m_splitTop = qMax(m_splitTop, t + h * msFlexFrame->rows() + 120);
    }
    CreateDescribePanel();
    ucDesObj1->TakeConnection(*this);
    ucDesObj1->sUser = target.section(QLatin1Char('.'), 0, 0);
    ucDesObj1->sObject = target.section(QLatin1Char('.'), 1, 1);
    ucDesObj1->InitObjects(kind);
    // one session, one queue: the target loads behind this panel's queries
    if (DetailPanel* panel = ucDesObj1->Panel())
        panel->sessionWorker = &Worker();
    ucDesObj1->DescObject();
    ucDesObj1->show();
    if (Picture2)
        Picture2->show();
}

// -------------------------------------------------------------------------------- loaders

void ucObjOther::LoadTab(const QString& key)
{
    const int k = m_kind;
    if (key == QLatin1String("Arguments")) {
        k == 5 ? LoadPackageArguments() : LoadArguments();
    } else if (ObjOtherKinds::IsSourceTab(key)) {
        LoadCode(key);
    } else if (key == QLatin1String("Grants")) {
        FillGrid(ObjOtherQueries::Grants(isSelectAnyTable, sUser, sObject));
    } else if (key == QLatin1String("Synonyms")) {
        FillGrid(ObjOtherQueries::Synonyms(sUser, sObject));
    } else if (key == QLatin1String("Dependencies")) {
        ShowDependencyTab();
    } else if (key == QLatin1String("Info")) {
        FillRecord(ObjOtherQueries::Info(k, sUser, sObject));
        if (k == 9)
            ShowSynonymTarget();
    } else if (key == QLatin1String("Columns")) {
        // every column the trigger uses, one row each
        FillGrid(k == 6 ? ObjOtherQueries::TriggerColumns(sUser, sObject) : ObjOtherQueries::ConstraintColumns(sUser, sObject));
    } else if (key == QLatin1String("Script")) {
        LoadScript();
    } else if (key == QLatin1String("General") && ucAddConstraint1) {
        DetailPanel* c = ucAddConstraint1;
        c->oraDatabase = oraDatabase;
        c->oraSession = oraSession;
        c->username = username;
        c->password = password;
        c->servername = servername;
        c->isSelectAnyTable = isSelectAnyTable;
        c->sessionWorker = &Worker();
        c->sUser = sUser;
        c->sObject = sObject;
        c->DisObject();
    }
}

void ucObjOther::FillGrid(const PanelQuery& q)
{
    const PanelFetch f = m_run.Fetch(q);
    PanelRunner::FillGrid(msFlexFrame, f);
    if (!f.ok)
        MsgBox(f.error);
}

void ucObjOther::FillRecord(const PanelQuery& q)
{
    if (q.sql.isEmpty())
        return;
    const PanelFetch f = m_run.Fetch(q);
    PanelRunner::FillRecordGrid(msFlexFrame, f);
    if (!f.ok)
        MsgBox(f.error);
}

void ucObjOther::DescribeObject(int, const QString& query)
{
    FillRecord({query, {{QStringLiteral("owner"), sUser}, {QStringLiteral("name"), sObject}}});
}

void ucObjOther::LoadArguments()
{
    const PanelFetch f = m_run.Fetch(ArgumentTree::StandaloneQuery(sUser, sObject));
    msFlexFrame->SetRedraw(false);
    msFlexFrame->Clear(true);
    msFlexFrame->SetCols(3);
    msFlexFrame->SetTextMatrix(0, 1, QStringLiteral("ARGUMENT"));
    msFlexFrame->SetTextMatrix(0, 2, QStringLiteral("IN/OUT"));
    msFlexFrame->SetTextMatrix(0, 3, QStringLiteral("ARGUMENT TYPE"));
    if (f.ok) {
        msFlexFrame->SetRows(int(f.rows.size()));
        for (int r = 0; r < f.rows.size(); ++r) {
            const ArgumentTree::Cells c = ArgumentTree::ArgumentCells(f.rows[r]);
            msFlexFrame->SetTextMatrix(r + 1, 1, c.argument);
            msFlexFrame->SetTextMatrix(r + 1, 2, c.inOut);
            msFlexFrame->SetTextMatrix(r + 1, 3, c.type);
        }
        msFlexFrame->AutosizeCols(60, -1, -1, qMax(60, msFlexFrame->width() / 2));
    }
    msFlexFrame->SetRedraw(true);
    if (!f.ok)
        MsgBox(f.error);
}

void ucObjOther::LoadPackageArguments()
{
    const PanelFetch f = m_run.Fetch(ArgumentTree::PackageQuery(sUser, sObject));
    msFlexFrame->SetRedraw(false);
    msFlexFrame->Clear(true);
    msFlexFrame->SetCols(5);
    msFlexFrame->SetGridLines(false);
    const QStringList heads{QStringLiteral(" "), QStringLiteral("NAME"), QStringLiteral("ARGUMENT"), QStringLiteral("IN/OUT"),
                            QStringLiteral("ARGUMENT TYPE")};
    for (int c = 0; c < heads.size(); ++c)
        msFlexFrame->SetTextMatrix(0, c + 1, heads[c]);
    if (f.ok) {
        const QVector<ArgumentTree::Row> rows = ArgumentTree::PackageTree(f.rows);
        msFlexFrame->SetRows(int(rows.size()));
        msFlexFrame->SetTreeMode(true);
        for (int r = 0; r < rows.size(); ++r) {
            const ArgumentTree::Row& row = rows[r];
            const int at = r + 1;
            if (row.sort == ArgumentTree::Row::Separator) {
                for (int c = 1; c <= 5; ++c)
                    msFlexFrame->SetTextMatrix(at, c, QStringLiteral(" "));
                continue;
            }
            if (row.sort == ArgumentTree::Row::Node) {
                const int face = int(GridFillTarget::kButtonFace);
                msFlexFrame->CellDetails(at, 1, QString::number(row.number), QStringLiteral("TREECOL"), face);
                msFlexFrame->CellDetails(at, 2, row.name, row.function ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE"), face);
                msFlexFrame->CellDetails(at, 3, row.cells.argument, QString(), face);
                msFlexFrame->CellDetails(at, 4, row.cells.inOut, QString(), face);
                msFlexFrame->CellDetails(at, 5, row.cells.type, QString(), face);
                continue;
            }
            msFlexFrame->SetTextMatrix(at, 3, row.cells.argument);
            msFlexFrame->SetTextMatrix(at, 4, row.cells.inOut);
            msFlexFrame->SetTextMatrix(at, 5, row.cells.type);
        }
        msFlexFrame->AutosizeCols(60, 2, 5, qMax(60, msFlexFrame->width() / 2));
        msFlexFrame->AutoWidthColumn(1);
    }
    msFlexFrame->SetRedraw(true);
    if (!f.ok)
        MsgBox(f.error);
}

QStringList ucObjOther::SelectedNames(int kind)
{
    QString names;
    emit CheckMultiSelect(&names, kind);
    QStringList list;
    for (const QString& n : names.split(u'\t'))
        if (!n.isEmpty())
            list << n;
    if (names.isEmpty())
        list = QStringList{sObject};
    return list;
}

void ucObjOther::LoadCode(const QString& key)
{
    if (!rtbFrame)
        return;
    const QStringList names = SelectedNames(m_kind);
    m_shownObjects = int(names.size());
    const QString typeWord = key == QLatin1String("Package Body")            ? QStringLiteral("PACKAGE BODY")
                             : key == QLatin1String("Package Specification") ? QStringLiteral("PACKAGE")
                                                                              : ObjOtherKinds::TypeWord(m_kind);
    QString text;
    for (const QString& name : names) {
        text += StoredSource::HeaderLine(m_kind, key, sUser, name);
        if (m_kind == 6) {
            QString trigger;
            if (TriggerSource(name, trigger))
                text += trigger + QStringLiteral("\r\n");
        } else {
            // thousands of lines: collected as they come, on the worker
            QVector<StoredSource::Row> rows;
            const PanelFetch f = m_run.Fetch(StoredSource::SourceQuery(typeWord, sUser, name), [&rows](OraDynaset& d) {
                rows.push_back({GetFieldText(d, 0).toInt(), GetFieldText(d, 1), GetFieldText(d, 2)});
            });
            if (!f.ok)
                MsgBox(f.error);
            else
                text += StoredSource::Build(rows, m_kind, sUser, typeWord, name) + QStringLiteral("\r\n");
        }
        text += QStringLiteral("\r\n");
    }
    rtbFrame->SetText(text);
}

bool ucObjOther::TriggerSource(const QString& name, QString& text)
{
    const PanelFetch f = m_run.Fetch(StoredSource::TriggerQuery(sUser, name));
    if (!f.ok) {
        MsgBox(f.error);
        return false;
    }
    const QStringList row = f.rows.value(0);
    QString body = row.value(2);
    if (body.isEmpty() || body.contains(QLatin1String("OIP-04131"))) {
        // the view could not deliver the block: the base tables may
        const PanelFetch obj = m_run.Fetch({QStringLiteral(" select trigobj.obj#  from sys.obj$ trigobj, sys.user$ triguser     where "
                                                     "    trigobj.owner# = triguser.user#  and  triguser.name =:owner and trigobj.name = :name "),
                                      {{QStringLiteral("owner"), sUser}, {QStringLiteral("name"), name}}});
        if (!obj.ok || obj.rows.isEmpty()) {
            MsgBox(obj.ok ? QStringLiteral("The trigger %1.%2 is not in SYS.OBJ$.").arg(sUser, name) : obj.error);
            return false;
        }
        body.clear();
        bool found = false;
        const PanelFetch action = m_run.Fetch({QStringLiteral("select action# from sys.trigger$ t where obj#=:obj"),
                                         {{QStringLiteral("obj"), obj.rows.value(0).value(0)}}},
                                        [&body, &found](OraDynaset& d) {
                                            if (found)
                                                return;
                                            found = true;
                                            body = StoredSource::ReadLongInChunks([&d](qint64 at, qint64 n) {
                                                return d.Fields()[0].GetChunk(at, n);
                                            });
                                        });
        if (!action.ok || !found) {
            MsgBox(action.ok ? QStringLiteral("The trigger %1.%2 is not in SYS.TRIGGER$.").arg(sUser, name) : action.error);
            return false;
        }
    }
    text = StoredSource::TriggerText(row.value(0), row.value(1), body);
    return true;
}

void ucObjOther::LoadScript()
{
    if (!rtbFrame)
        return;
    const QString names = SelectedNames(m_kind).join(u'\t');
    // The version, the transforms and the reads as one request on the worker: the window stays
    // live while the session is held, and a close breaks the statement running then and ends
    // the script there instead of waiting for every read still to come.
    emit Executing(true);
    QString script;
    {
        InputHold hold(m_run.HoldScope());
        script = DdlScript::RunQuietly(m_run.Worker(), oraDatabase, sUser, names, sType,
                                       QStringLiteral(" -- Script is not supported in this version. --"));
    }
    emit Executing(false);
    rtbFrame->SetText(script);
}

void ucObjOther::ShowDependencyTab()
{
    CreateReferenceTree();
    ucReference1->show();
    ucReference1->fetch = [this](const PanelQuery& q) { return m_run.Fetch(q); };
    ucReference1->BorrowConnection(*this);
    const QString failure = ucReference1->ShowDep(sUser, sObject, sType);
    if (!failure.isEmpty())
        MsgBox(failure);
}

// ------------------------------------------------------------------------------- commands

void ucObjOther::ButtonClick(const QString& key)
{
    if (key == QLatin1String("save")) {
        SaveCodeToFile();
    } else if (key == QLatin1String("Error")) {
        CreateErrorList();
        ResizeOthers();
    } else if (key == QLatin1String("col")) {
        CollapseArgumentTree();
    } else if (key == QLatin1String("exp")) {
        ExpandArgumentTree();
    } else if (key == QLatin1String("copy")) {
        if (rtbFrame)
            CopyTextToClipboard(rtbFrame->Text());
    } else if (key == QLatin1String("compile")) {
        CompileSource();
    } else if (key == QLatin1String("prop")) {
        DialogOpeners::Open(QStringLiteral("frmScriptOption"), DialogRequest());
    } else if (key == QLatin1String("revoke") || key == QLatin1String("revokeall")) {
        RevokeGrants(key == QLatin1String("revokeall"));
    } else if (key == QLatin1String("grant")) {
        PanelFrame::Grant(*this, sType, &Worker());
    }
}

void ucObjOther::RevokeGrants(bool all)
{
    PanelFrame::Revoke(*this, msFlexFrame, all, &Worker());
}

void ucObjOther::CollapseArgumentTree()
{
    msFlexFrame->TreeCol();
}

void ucObjOther::ExpandArgumentTree()
{
    msFlexFrame->TreeExp();
}

void ucObjOther::OnEditorKey(int key, int modifiers)
{
    if (!ObjOtherKinds::IsSourceTab(SelectedTabKey()) || modifiers != 2)
        return;
    if (key == 13) {
        CompileSource();
    } else if (key == 68 && rtbFrame) {
        const DialogRequest r = DescribeOpener::Connection(oraSession, oraDatabase, servername, username, password,
                                                           ColorIndex, isSelectAnyTable);
        DescribeOpener::DescribeObjectByName(r, rtbFrame->Text(), rtbFrame->SelStart(), QString(), this);
    }
}

void ucObjOther::CompileSource()
{
    if (!rtbFrame || !oraDatabase)
        return;
    const QString text = rtbFrame->Text();
    const CompileRequest r = CompileRequest::Make(text, m_shownObjects, sUser);
    // the compile is DDL: it commits what a window holds on this connection, so that
    // window asks first
    if (!PanelFrame::ConfirmCompile(r, noAskCompile, this) || !PendingRows::Settle(oraDatabase.get()))
        return;
    if (ucCompileError1)
        ucCompileError1->ClearError();
    if (m_kind == 6)
        linesBeforeBlock = CountLinesBeforeBlock(text);
    // unqualified names (a trigger's table) resolve in the object's schema, not the logon's
    const PanelFetch f = m_run.Execute(r.statement, r.owner);
    if (f.ok) {
        sqldynaset = f.statementObject;
        MsgBox(QStringLiteral("Compile success!"));
        return;
    }
    MsgBox(f.error);
    if (!f.ran)
        return;
    CreateErrorList();
    if (!ErrorPressed()) {
        tbSubBar->Button(QStringLiteral("Error"))->setChecked(true);
        ResizeOthers();
    }
    emit Executing(true);
    {
        InputHold hold(m_run.HoldScope());
        ucCompileError1->LoadErrorMessage(Worker(), oraDatabase, r.owner, r.name, r.type);
    }
    emit Executing(false);
}

void ucObjOther::OnErrorLine(const QString& line)
{
    if (!rtbFrame)
        return;
    rtbFrame->GotoTextLine(CompileRequest::EditorLine(line, m_kind == 6, linesBeforeBlock));
    rtbFrame->setFocus();
}

void ucObjOther::SaveCodeToFile()
{
    if (rtbFrame)
        PanelFrame::SaveEditor(rtbFrame, sObject + ObjOtherKinds::FileExtension(SelectedTabKey()), this);
}
