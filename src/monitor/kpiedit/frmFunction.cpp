#include "monitor/kpiedit/frmFunction.h"

#include "common/ImageLists.h"
#include "controls/shared/KeyedToolbar.h"
#include "monitor/kpi/KpiEngine.h"
#include "monitor/kpi/KpiFunctionFile.h"
#include "monitor/kpi/KpiGlobals.h"
#include "monitor/kpiedit/KpiFormula.h"
#include "monitor/kpiedit/frmFunPara.h"
#include "monitor/kpiedit/frmNewFunc.h"
#include "monitor/views/ucRT.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTypeRole = Qt::UserRole;
constexpr int kUnitRole = Qt::UserRole + 1;

QIcon FunctionPicture(const char* key) { return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(16, 16))); }

QTreeWidget* ParameterList(const QString& first, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels({first, QStringLiteral("Type"), QStringLiteral("Operator")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    return list;
}

// Runs a toolbar action; a failure is shown and the window keeps what it shows.
template <typename F>
void Guarded(QWidget* owner, F&& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(OraError::TextOf(e), Mb::OKOnly, Dialogs::ProductName(), owner);
    }
}

} // namespace

frmFunction::frmFunction(KpiFunctionFile& file, frmNewFunc& newFunc, frmFunPara& para, QWidget* parent)
    : MonitorDialog(parent), m_file(file), m_newFunc(newFunc), m_para(para)
{
    setWindowTitle(QStringLiteral("Halvane Monitor KPI"));
    m_baseCaption = windowTitle();
    m_para.SetEditor(this);

    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    top->addLayout(body, 1);

    auto* left = new QVBoxLayout;
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->AddButton(QStringLiteral("add"), FunctionPicture("ADD"), QStringLiteral("Add New Function"));
    Toolbar1->AddButton(QStringLiteral("del"), FunctionPicture("DELETE"), QStringLiteral("Delete Selected Function"));
    Toolbar1->AddButton(QStringLiteral("edit"), FunctionPicture("EDIT"), QStringLiteral("Edit Function"));
    left->addWidget(Toolbar1);
    ListView1 = new QTreeWidget(this);
    ListView1->setHeaderLabels({QStringLiteral("Function")});
    ListView1->setRootIsDecorated(false);
    ListView1->setFixedWidth(Twips::ToPixelsX(3000));
    left->addWidget(ListView1, 1);
    body->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* par = new QGroupBox(QStringLiteral(" Parameter "), this);
    auto* parLayout = new QVBoxLayout(par);
    Toolbar2 = new KeyedToolbar(par);
    Toolbar2->AddButton(QStringLiteral("add"), FunctionPicture("ADD"), QStringLiteral("Add Parameter Function"));
    Toolbar2->AddButton(QStringLiteral("del"), FunctionPicture("DELETE"), QStringLiteral("Delete Selected Parameter"));
    parLayout->addWidget(Toolbar2);
    lvA = ParameterList(QStringLiteral("Parameter (A)"), par);
    lvB = ParameterList(QStringLiteral("Parameter (B)"), par);
    parLayout->addWidget(lvA, 1);
    parLayout->addWidget(lvB, 1);
    right->addWidget(par, 3);

    auto* desc = new QGroupBox(QStringLiteral(" Description "), this);
    auto* descLayout = new QVBoxLayout(desc);
    txtDesc = new QPlainTextEdit(desc);
    txtDesc->setReadOnly(true);
    txtDesc->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    descLayout->addWidget(txtDesc);
    right->addWidget(desc, 1);

    fmFun = new QGroupBox(QStringLiteral(" Function "), this);
    auto* funLayout = new QVBoxLayout(fmFun);
    // The whole formula on show, wrapped, however many terms it has.
    txtFun = new QPlainTextEdit(fmFun);
    txtFun->setReadOnly(true);
    txtFun->setFixedHeight(txtFun->fontMetrics().lineSpacing() * 3 + 2 * txtFun->frameWidth() + 8);
    funLayout->addWidget(txtFun);
    right->addWidget(fmFun);
    body->addLayout(right, 1);

    top->addLayout(ButtonRow(cmdCancel, QStringLiteral("Cancel"), cmdSelect, QStringLiteral("OK")));

    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Toolbar1Click(key); });
    connect(Toolbar2, &KeyedToolbar::ButtonClick, this, [this](const QString& key) { Toolbar2Click(key); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { Guarded(this, [this] { LoadValue(); }); });
    // The keyboard moves the selection as a click does.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (now && before && now != before && ListView1->hasFocus())
            Guarded(this, [this] { LoadValue(); });
    });
    lvA->installEventFilter(this);
    lvB->installEventFilter(this);
    connect(cmdSelect, &QPushButton::clicked, this, [this] {
        rtn = 1;
        hide();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { CancelRequest(); });

    setFixedSize(Twips::ToPixelsX(10200), Twips::ToPixelsY(7200));
    LoadFun();
    Guarded(this, [this] { LoadValue(); });
}

bool frmFunction::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == lvA)
            m_currentB = false;
        else if (watched == lvB)
            m_currentB = true;
    } else if (event->type() == QEvent::Resize && (watched == lvA || watched == lvB)) {
        SetColumnWidths(static_cast<QTreeWidget*>(watched));
    }
    return MonitorDialog::eventFilter(watched, event);
}

void frmFunction::showEvent(QShowEvent* event)
{
    MonitorDialog::showEvent(event);
    // Laid out only now: the name columns take what the lists' final width leaves.
    SetColumnWidths(lvA);
    SetColumnWidths(lvB);
    ListView1->setFocus();
}

void frmFunction::CancelRequest()
{
    // Without a cancel button (opened from the toolbar) closing is the window's OK.
    rtn = cmdCancel->isVisible() ? 0 : 1;
    hide();
}

void frmFunction::ShowAsEditor()
{
    cmdCancel->hide();
    cmdSelect->setText(QStringLiteral("OK"));
    show();
    raise();
    activateWindow();
}

int frmFunction::ShowAsPicker(const QString& current)
{
    cmdCancel->show();
    cmdSelect->setText(QStringLiteral("Select"));
    SetListView(current);
    Guarded(this, [this] { LoadValue(); });
    return ShowModal();
}

// --- the list -------------------------------------------------------------------------------

QTreeWidgetItem* frmFunction::AddRow(const QString& name, int type, const QString& unit)
{
    auto* item = new QTreeWidgetItem(ListView1, QStringList{name});
    item->setData(0, kTypeRole, type);
    item->setData(0, kUnitRole, unit);
    item->setIcon(0, FunctionPicture("FUNCTION"));
    return item;
}

void frmFunction::LoadFun()
{
    ListView1->clear();
    for (int i = 0; i < gKPINames.size(); ++i)
        AddRow(gKPINames.at(i), i < int(gKPITypes.size()) ? gKPITypes[std::size_t(i)] : 0, gKPIUnits.value(i));
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    SortList();
}

void frmFunction::SortList()
{
    const QString name = SelectedName();
    ListView1->sortItems(0, Qt::AscendingOrder);
    SetListView(name);
    ListView1->setFocus();
}

void frmFunction::SetListView(const QString& name)
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(0) == name) {
            ListView1->setCurrentItem(ListView1->topLevelItem(i));
            return;
        }
}

QTreeWidgetItem* frmFunction::Selected() const
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (!item && ListView1->topLevelItemCount() > 0)
        item = ListView1->topLevelItem(0);
    return item;
}

QString frmFunction::SelectedName() const
{
    const QTreeWidgetItem* item = Selected();
    return item ? item->text(0) : QString();
}

int frmFunction::SelectedType() const
{
    const QTreeWidgetItem* item = Selected();
    return item ? item->data(0, kTypeRole).toInt() : 0;
}

QString frmFunction::FormulaText() const { return txtFun->toPlainText(); }

void frmFunction::SetColumnWidths(QTreeWidget* list)
{
    const int small = Twips::ToPixelsX(1000);
    list->setColumnWidth(0, qMax(Twips::ToPixelsX(600), list->width() - Twips::ToPixelsX(2100)));
    list->setColumnWidth(1, small);
    list->setColumnWidth(2, small);
}

void frmFunction::LoadValue()
{
    const QTreeWidgetItem* row = Selected();
    if (!row)
        return;
    const QString name = row->text(0);
    setWindowTitle(m_baseCaption + QStringLiteral(" - [") + name + QLatin1Char(']'));
    KpiFunction f;
    m_file.GetKPIFunction(name, f);
    lvA->clear();
    lvB->clear();
    for (const KpiTerm& t : f.terms) {
        const bool a = t.par == QLatin1String("A");
        auto* item = new QTreeWidgetItem(a ? lvA : lvB, QStringList{t.name, t.type, t.oper});
        item->setIcon(0, FunctionPicture(a ? "PARAMETER" : "VARIABLE"));
    }
    txtDesc->setPlainText(f.description);
    const int type = row->data(0, kTypeRole).toInt();
    fmFun->setTitle(QStringLiteral(" Function: ") + KpiEngine::GetKPIFormulaText(type) + QLatin1Char(' ') +
                    row->data(0, kUnitRole).toString());
    BuildFormulaText(type);
}

std::vector<KpiTerm> frmFunction::Terms(QTreeWidget* list, const QString& par) const
{
    std::vector<KpiTerm> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* r = list->topLevelItem(i);
        out.push_back({par, r->text(1), r->text(2), r->text(0)});
    }
    return out;
}

void frmFunction::BuildFormulaText(int type)
{
    txtFun->setPlainText(KpiFormula::BuildFormulaText(type, Terms(lvA, QStringLiteral("A")), Terms(lvB, QStringLiteral("B"))));
}

bool frmFunction::InsertFunction(bool pInsert)
{
    const QTreeWidgetItem* row = Selected();
    if (!row)
        return false;
    KpiFunction f;
    f.name = row->text(0);
    f.type = QString::number(row->data(0, kTypeRole).toInt());
    f.unit = row->data(0, kUnitRole).toString();
    f.description = txtDesc->toPlainText();
    f.terms = Terms(lvA, QStringLiteral("A"));
    for (KpiTerm& t : Terms(lvB, QStringLiteral("B")))
        f.terms.push_back(std::move(t));
    return m_file.SaveKPIFunction(f, pInsert);
}

void frmFunction::ShowFileState(const QString& name)
{
    std::vector<KpiFunctionFile::ListEntry> list;
    int count = 0;
    m_file.LoadList(list, count);
    ListView1->clear();
    for (const KpiFunctionFile::ListEntry& e : list)
        AddRow(e.name, e.type, e.unit);
    ListView1->sortItems(0, Qt::AscendingOrder);
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    SetListView(name);
    LoadValue();
}

// --- toolbars -------------------------------------------------------------------------------

void frmFunction::EnableObjects(bool enable)
{
    Toolbar1->setEnabled(enable);
    Toolbar2->setEnabled(enable);
}

void frmFunction::Toolbar1Click(const QString& key)
{
    Guarded(this, [&] {
        // A first function can be added to an empty list; the others need a row.
        if (key == QLatin1String("add"))
            AddFunction();
        else if (ListView1->topLevelItemCount() > 0 && key == QLatin1String("del"))
            DeleteFunction();
        else if (ListView1->topLevelItemCount() > 0 && key == QLatin1String("edit"))
            EditFunction();
    });
    ListView1->setFocus();
}

void frmFunction::Toolbar2Click(const QString& key)
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    Guarded(this, [&] {
        if (key == QLatin1String("add"))
            AddParameters();
        else if (key == QLatin1String("del"))
            DeleteParameter();
        BuildFormulaText(SelectedType());
    });
    CurrentList()->setFocus();
}

void frmFunction::AddFunction()
{
    m_newFunc.txtName->clear();
    m_newFunc.txtUOM->clear();
    m_newFunc.txtDesc->SetText(QString());
    m_newFunc.SetOldName(QString());
    m_newFunc.SetFunctionType(0);
    m_newFunc.mode = 0;
    if (m_newFunc.ShowModal() != 1)
        return;
    const QString name = m_newFunc.txtName->text();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(0) == name) {
            Dialogs::Get().MsgBox(name + QStringLiteral(" already exists !"), Mb::OKOnly, Dialogs::ProductName(), this);
            return;
        }
    QTreeWidgetItem* row = AddRow(name, m_newFunc.FunctionType(), m_newFunc.txtUOM->text());
    ListView1->setCurrentItem(row);
    SortList();
    lvA->clear();
    lvB->clear();
    txtDesc->setPlainText(m_newFunc.txtDesc->Text());
    if (!InsertFunction(true)) {
        ShowFileState(QString());
        return;
    }
    ListsChanged();
    LoadValue();
}

void frmFunction::EditFunction()
{
    QTreeWidgetItem* row = Selected();
    const QString oldName = row->text(0);
    m_newFunc.txtName->setText(oldName);
    m_newFunc.SetOldName(oldName);
    m_newFunc.txtUOM->setText(row->data(0, kUnitRole).toString());
    m_newFunc.txtDesc->SetText(txtDesc->toPlainText());
    m_newFunc.SetFunctionType(row->data(0, kTypeRole).toInt());
    m_newFunc.mode = 1;
    if (m_newFunc.ShowModal() != 1)
        return;
    const QString name = m_newFunc.txtName->text();
    const bool renamed = name != oldName;
    if (renamed)
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (ListView1->topLevelItem(i)->text(0) == name) {
                Dialogs::Get().MsgBox(name + QStringLiteral(" already exists !"), Mb::OKOnly, Dialogs::ProductName(), this);
                return;
            }
    // The edited function is written first; an old name goes only once that write succeeded,
    // so a failed write never leaves the file without the function.
    row->setText(0, name);
    row->setData(0, kTypeRole, m_newFunc.FunctionType());
    row->setData(0, kUnitRole, m_newFunc.txtUOM->text());
    txtDesc->setPlainText(m_newFunc.txtDesc->Text());
    ListView1->setCurrentItem(row);
    const bool ok = InsertFunction(renamed) && (!renamed || m_file.DeleteKPIFunction(oldName));
    if (!ok) {
        ShowFileState(oldName);
        return;
    }
    SortList();
    SetListView(name);
    ListsChanged();
    LoadValue();
}

void frmFunction::DeleteFunction()
{
    QTreeWidgetItem* row = Selected();
    const QString name = row->text(0);
    if (Dialogs::Get().MsgBox(QStringLiteral("Delete ") + name + QStringLiteral(" ?"), Mb::YesNo | Mb::Question,
                              Dialogs::ProductName(), this) != Mb::Yes)
        return;
    if (!m_file.DeleteKPIFunction(name)) {
        ShowFileState(name);
        return;
    }
    delete row;
    ListsChanged();
    LoadValue();
}

void frmFunction::ListsChanged()
{
    // The program's function list follows the file, so the meter dialog and the Statistic
    // tab offer what was just added, renamed or deleted.
    LoadKPIFunctionList();
}

void frmFunction::AddParameters()
{
    m_para.Option1[m_currentB ? 1 : 0]->setChecked(true);
    m_para.ShowModal();
}

void frmFunction::InsertParameter(const QString& pPar, const QString& pName, const QString& pType, const QString& pOper)
{
    if (!Selected())
        return;
    const bool a = pPar == QLatin1String("A");
    auto* item = new QTreeWidgetItem(a ? lvA : lvB, QStringList{pName, pType, pOper});
    item->setIcon(0, FunctionPicture(a ? "PARAMETER" : "VARIABLE"));
    if (!InsertFunction(false)) {
        ShowFileState(SelectedName());
        return;
    }
    BuildFormulaText(SelectedType());
}

void frmFunction::DeleteParameter()
{
    QTreeWidget* list = CurrentList();
    if (list->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem* item = list->currentItem();
    if (!item)
        return;
    delete item;
    if (!InsertFunction(false))
        ShowFileState(SelectedName());
}
