#include "monitor/sessions/ucSession.h"

#include "common/TextUtil.h"
#include "common/modEventClass.h"
#include "controls/flexgrid/FlexGrid.h"
#include "monitor/chart/ChartMatrix.h"
#include "monitor/chart/vChart.h"
#include "monitor/sessions/clsTableNK.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/OleColor.h"
#include "platform/Twips.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
const QString kLoading = QStringLiteral("Loading ...");

// The session field a group tag lists by, for the tags of group lists and of groups.
int FieldOf(const QString& tag)
{
    switch (tag.isEmpty() ? 0 : tag[0].unicode()) {
    case 'u': return 2;
    case 'm': return 3;
    case 'p': return 4;
    case 'o': return 5;
    case 'c': return 6;
    default: return -1;
    }
}

clsTableNK& Table()
{
    if (!gSessTable)
        throw OraError::Program(QStringLiteral("No session counters have been sampled yet."));
    return *gSessTable;
}

QRect Place(int left, int top, int width, int height)
{
    return QRect(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(width), Twips::ToPixelsY(height));
}

} // namespace

ucSession::ucSession(QWidget* parent) : QWidget(parent)
{
    TreeObject = new QTreeWidget(this);
    TreeObject->setHeaderHidden(true);
    TreeObject->setGeometry(Place(60, 240, 2655, 5835));
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    Command1->move(Twips::ToPixelsX(2880), Twips::ToPixelsY(240));
    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setGeometry(Place(5340, 180, 3975, 7095));
    vChartSessWait = new vChart(this);
    vChartSessWait->setGeometry(Place(-1800, 6300, 6255, 3795));
    connect(Command1, &QPushButton::clicked, this, [this] { Refresh(); });
    connect(TreeObject, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) { Expand(node); });
    const char* top[][2] = {{"a", "All Session"}, {"u", "By User"}, {"p", "By Program"},
                            {"o", "By Module"},   {"c", "By Action"}, {"m", "By Machine"}};
    for (const auto& t : top)
        AddNode(nullptr, QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), QString::fromLatin1(t[0]), true);
}

QTreeWidgetItem* ucSession::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, const QString& tag,
                                    bool openable)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeObject);
    node->setText(0, text);
    node->setData(0, kKeyRole, key);
    node->setData(0, kTagRole, tag);
    if (openable) {
        // Shows the node as openable until it is filled.
        auto* placeholder = new QTreeWidgetItem(node);
        placeholder->setText(0, kLoading);
        placeholder->setData(0, kKeyRole, key + QLatin1Char('-'));
    }
    return node;
}

void ucSession::Expand(QTreeWidgetItem* node)
{
    if (!node || node->childCount() == 0 || node->child(0)->text(0) != kLoading)
        return;
    TreeObject->setCurrentItem(node);
    try {
        const QString tag = node->data(0, kTagRole).toString();
        delete node->takeChild(0);
        if (tag == QLatin1String("a") || (tag.size() == 2 && tag[0] == tag[1]))
            FillSessions(node, tag);
        else if (FieldOf(tag) >= 0)
            FillGroups(node, tag);
    } catch (const std::exception& e) {
        MsgBox(OraError::TextOf(e));
    }
}

void ucSession::FillSessions(QTreeWidgetItem* node, const QString& tag)
{
    clsTableNK& t = Table();
    t.SortSession(0);
    const QString key = node->data(0, kKeyRole).toString();
    const int field = FieldOf(tag);
    for (int i = 0; i < t.GetNumSess(); ++i) {
        if (tag != QLatin1String("a") && t.GetSValue(i, field) != node->text(0))
            continue;
        const QString sid = t.GetSValue(i, 0);
        AddNode(node, key + QLatin1Char('-') + sid,
                sid + QLatin1Char(' ') + t.GetSValue(i, 2) + QLatin1Char('@') + t.GetSValue(i, 3), QStringLiteral("s"), false);
    }
}

void ucSession::FillGroups(QTreeWidgetItem* node, const QString& tag)
{
    clsTableNK& t = Table();
    const int field = FieldOf(tag);
    t.SortSession(field);
    const QString key = node->data(0, kKeyRole).toString();
    QString previous;
    for (int i = 0; i < t.GetNumSess(); ++i) {
        const QString value = t.GetSValue(i, field);
        // Empty values sort first and equal the starting value: they make no group.
        if (value != previous)
            AddNode(node, key + QLatin1Char('-') + value, value, tag + tag, true);
        previous = value;
    }
}

void ucSession::Refresh()
{
    try {
        FillGrid();
        DrawWaits();
    } catch (const std::exception& e) {
        MsgBox(OraError::TextOf(e));
    }
}

void ucSession::FillGrid()
{
    clsTableNK& t = Table();
    const int c = t.pE;
    const int n = t.GetNumItems(c, 1);
    MSFlexGrid1->setCols(5);
    MSFlexGrid1->setRows(n + 1);
    MSFlexGrid1->setTextMatrix(0, 0, t.dbVersion);
    for (int i = 0; i < n; ++i) {
        const QString idx = QString::number(i);
        const QString sid = t.GetSID(c, idx, 1);
        const QString key = t.GetKey(c, idx, 1);
        MSFlexGrid1->setTextMatrix(i + 1, 0, sid);
        MSFlexGrid1->setTextMatrix(i + 1, 1, t.GetSerial(c, idx, 1));
        MSFlexGrid1->setTextMatrix(i + 1, 2, key);
        MSFlexGrid1->setTextMatrix(i + 1, 3, QString::number(t.GetValue(c, idx, 1), 'g', 15));
        MSFlexGrid1->setTextMatrix(i + 1, 4, QString::number(t.GetValueD(sid.toInt(), key, c, true, 1), 'g', 15));
    }
}

void ucSession::DrawWaits()
{
    clsTableNK& t = Table();
    const int c = t.pE;
    int cpuClass = 0;
    for (int i = 0; i <= gMaxWaitClass; ++i)
        if (gWaitClassNames[i] == QLatin1String("Using CPU"))
            cpuClass = i;
    const QString cpuKey = QString::number(t.GetStatNameIdx(QStringLiteral("CPU used by this session")));
    const int classes = gMaxWaitClass + 1;
    std::vector<double> times(std::size_t(classes), 0.0);
    ChartMatrix values(classes, t.GetNumSess() + 1);
    QVariantList labels;
    int k = 0;
    auto close = [&](qint32 sid) {
        times[std::size_t(cpuClass)] = t.GetValueD(sid, cpuKey, c, true, 1);
        for (int i = 0; i < classes; ++i)
            values.Set(i, k, times[std::size_t(i)]);
        labels << QString::number(sid);
        ++k;
        std::fill(times.begin(), times.end(), 0.0);
    };
    const int n = t.GetNumItems(c, 0);
    qint32 previous = 0;
    for (int i = 0; i < n; ++i) {
        const QString idx = QString::number(i);
        const qint32 sid = t.GetSID(c, idx, 0).toInt();
        const QString key = t.GetKey(c, idx, 0);
        const double x = t.GetValueD(sid, key, c, true, 0);
        if (i > 0 && sid != previous)
            close(previous);
        const int at = FindSortedText(gEventNames, gEventCount, key);
        if (at >= 0) {
            const int cls = gEventClassIdx.value(at).toInt();
            if (cls >= 0 && cls <= gMaxWaitClass)
                times[std::size_t(cls)] += x;
        }
        previous = sid;
    }
    if (n > 0)
        close(previous);
    vChartSessWait->SetData(values, labels, classes, k);
    vChartSessWait->RefreshChart(4);
}

void ucSession::InitCotrols()
{
    vChartSessWait->SetProp(QStringLiteral("Time"), QStringLiteral("Time(ms)"), QStringLiteral("s"), 1, 0,
                            OleColor::FromQColor(palette().color(QPalette::Window)));
    for (int i = 0; i <= gMaxWaitClass; ++i)
        vChartSessWait->AddItem(gWaitClassNames[i], gWaitClassColors[i], gWaitClassEnabled[i] == QLatin1String("1"));
}
