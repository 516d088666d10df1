#include "common/ComboRecentList.h"
#include "common/DropdownRecentList.h"
#include "common/ObjectKinds.h"
#include "common/RecentLists.h"
#include "support/RecordingDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
QString Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

void Write(const QString& path, const QString& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QStringList Items(const QComboBox& c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out << c.itemText(i);
    return out;
}

QString Numbered(const QString& prefix, int from, int to)
{
    QString s;
    for (int i = from; i <= to; ++i)
        s += prefix + QString::number(i) + QStringLiteral("\r\n");
    return s;
}
} // namespace

// The two search-text variants differ in what they write and what they drop; the list in
// memory compares exactly in both.
TEST(RecentLists, SearchTextRules)
{
    struct Case {
        const char* what;
        bool dropdown;
        const char* file;
        const char* text;
        const char* written;
        QStringList items; // in memory after the add, loaded from the file first
    } cases[] = {
        {"combo upper-cases and drops the old EMP", false, "EMP\r\nDEPT\r\n", "emp", "EMP\r\nDEPT\r\n",
         {"emp", "EMP", "DEPT"}},
        {"dropdown writes the text as typed", true, "EMP\r\nDEPT\r\n", "emp", "emp\r\nDEPT\r\n", {"emp", "EMP", "DEPT"}},
        {"combo trims before comparing", false, "EMP\r\n DEPT \r\n", " dept", "DEPT\r\nEMP\r\n", {" dept", "EMP", " DEPT "}},
        {"dropdown does not trim", true, "EMP\r\n DEPT \r\n", "dept", "dept\r\nEMP\r\n DEPT \r\n", {"dept", "EMP", " DEPT "}},
        {"same case moves to the top", false, "EMP\r\nDEPT\r\nX\r\n", "DEPT", "DEPT\r\nEMP\r\nX\r\n", {"DEPT", "EMP", "X"}},
        {"empty lines are skipped", true, "\r\nA\r\n\r\nB\r\n", "C", "C\r\nA\r\nB\r\n", {"C", "A", "B"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("t.srh"));
        Write(path, QString::fromUtf8(c.file));
        QComboBox combo;
        combo.setEditable(true);
        ComboRecentList list(&combo);
        if (c.dropdown) {
            RecentLists::LoadDropdownFromFile(path, list, 30);
            RecentLists::AddDropdownRecentItem(path, list, QString::fromUtf8(c.text), 30);
        } else {
            RecentLists::LoadComboFromFile(path, &combo, 30);
            RecentLists::AddComboRecentItem(path, &combo, QString::fromUtf8(c.text), 30);
        }
        EXPECT_EQ(Read(path), QString::fromUtf8(c.written));
        EXPECT_EQ(Items(combo), c.items);
    }
}

TEST(RecentLists, SearchTextLimitsAndBlanks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.srh"));
    Write(path, Numbered(QStringLiteral("T"), 1, 40));
    QComboBox combo;
    combo.setEditable(true);
    RecentLists::LoadComboFromFile(path, &combo, 30);
    ASSERT_EQ(combo.count(), 31);
    EXPECT_EQ(combo.currentText(), "T1");

    // A full list loses the item at position 30 (from 1) to the new text.
    RecentLists::AddComboRecentItem(path, &combo, QStringLiteral("NEW"), 30);
    EXPECT_EQ(combo.count(), 31);
    EXPECT_EQ(combo.itemText(0), "NEW");
    EXPECT_EQ(combo.itemText(29), "T29");
    EXPECT_EQ(combo.itemText(30), "T31");
    EXPECT_EQ(combo.findText("T30"), -1);
    // The file keeps the new text and at most 31 earlier ones.
    EXPECT_EQ(Read(path), "NEW\r\n" + Numbered(QStringLiteral("T"), 1, 31));

    const QString before = Read(path);
    RecentLists::AddComboRecentItem(path, &combo, QStringLiteral("   "), 30);
    EXPECT_EQ(Read(path), before);
    EXPECT_EQ(combo.count(), 31);
}

TEST(RecentLists, MissingSearchFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.srh"));
    QComboBox combo;
    combo.addItems({"A", "B"});
    ComboRecentList list(&combo);
    RecentLists::LoadDropdownFromFile(path, list, 30);
    EXPECT_EQ(combo.count(), 2) << "the drop-down keeps its items when the file is missing";
    RecentLists::LoadComboFromFile(path, &combo, 30);
    EXPECT_EQ(combo.count(), 0) << "the combo box is cleared";

    RecordingDialogs dialogs;
    RecentLists::SaveComboRecentFile(QString(), QStringLiteral("X"), 30);
    RecentLists::AddRecentObjectEntry(QString(), QStringLiteral("X"), QStringLiteral("TABLE"));
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.Last().text, "Please provide recent file!");
}

// The drop-down adapter forwards to a control with the drop-down's members.
TEST(RecentLists, DropdownAdapter)
{
    struct Fake {
        QStringList items;
        QString text;
        void Clear() { items.clear(), text.clear(); }
        void AddItem(const QString& t, int i)
        {
            if (i < 0)
                items.append(t);
            else
                items.insert(i, t);
        }
        void RemoveItem(int i) { items.removeAt(i); }
        QString list(int i) const { return items.value(i); }
        int ListCount() const { return int(items.size()); }
        QString Text() const { return text; }
        void setText(const QString& t) { text = t; }
    } fake;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SQLWin.srh"));
    Write(path, QStringLiteral("b\r\na\r\n"));
    DropdownRecentList<Fake> list(&fake);
    RecentLists::LoadDropdownFromFile(path, list, 30);
    RecentLists::AddDropdownRecentItem(path, list, QStringLiteral("a"), 30);
    EXPECT_EQ(fake.items, QStringList({"a", "b"}));
    EXPECT_EQ(fake.text, "a");
    EXPECT_EQ(Read(path), "a\r\nb\r\n");
}

TEST(RecentLists, RecentObjects)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ObjWin_0_DEMO.rct"));
    QString old;
    for (int i = 1; i <= 60; ++i)
        old += QStringLiteral("T%1\tTABLE\t2020/01/%2\r\n").arg(i).arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
    Write(path, old);
    RecentLists::AddRecentObjectEntry(path, QStringLiteral("NEWONE"), QStringLiteral("VIEW"));
    QStringList lines = Read(path).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 52);
    EXPECT_EQ(lines[0], "NEWONE\tVIEW\t" + RecentLists::Today());
    EXPECT_TRUE(lines[51].startsWith("T51\t"));

    // Same name and type (type case ignored) moves to the top; another type, or a name that
    // differs in case (another quoted object), is a second entry.
    Write(path, QStringLiteral("EMP\tTABLE\t2020/01/01\r\nDEPT\tTABLE\t2020/01/02\r\nEmp\tTABLE\t2020/01/03\r\n"));
    RecentLists::AddRecentObjectEntry(path, QStringLiteral("DEPT"), QStringLiteral("table"));
    RecentLists::AddRecentObjectEntry(path, QStringLiteral("Emp"), QStringLiteral("TABLE"));
    RecentLists::AddRecentObjectEntry(path, QStringLiteral("EMP"), QStringLiteral("VIEW"));
    lines = Read(path).split("\r\n", Qt::SkipEmptyParts);
    const QString today = RecentLists::Today();
    EXPECT_EQ(lines, QStringList({"EMP\tVIEW\t" + today, "Emp\tTABLE\t" + today, "DEPT\ttable\t" + today,
                                  "EMP\tTABLE\t2020/01/01"}));
    EXPECT_EQ(today.size(), 10) << today.toStdString();

    // A list whose names ignore case (the scripts') asks for it: a script renamed only in
    // case, used again, keeps one entry.
    Write(path, QStringLiteral("Orders\t7\t2020/01/01\r\nStock\t8\t2020/01/02\r\norders\t9\t2020/01/03\r\n"));
    RecentLists::AddRecentObjectEntry(path, QStringLiteral("ORDERS"), QStringLiteral("7"), Qt::CaseInsensitive);
    EXPECT_EQ(Read(path).split("\r\n", Qt::SkipEmptyParts),
              QStringList({"ORDERS\t7\t" + today, "Stock\t8\t2020/01/02", "orders\t9\t2020/01/03"}));
}

TEST(RecentLists, RecentListView)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.rct"));
    QString text = QStringLiteral("ONLYNAME\r\n\tTABLE\t2020/01/01\r\nV1\tVIEW\t2021/02/03\r\n");
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("X%1\tPROCEDURE\t2021/01/01\r\n").arg(i);
    Write(path, text);
    QTreeWidget lv;
    lv.setColumnCount(3);
    RecentLists::LoadRecentListView(path, &lv, false, -1);
    ASSERT_EQ(lv.topLevelItemCount(), 51);
    const QTreeWidgetItem* first = lv.topLevelItem(0);
    EXPECT_EQ(first->text(0), "ONLYNAME");
    EXPECT_EQ(first->text(1), "");
    EXPECT_EQ(first->text(2), "");
    const QTreeWidgetItem* view = lv.topLevelItem(1);
    EXPECT_EQ(view->text(0), "V1");
    EXPECT_EQ(view->toolTip(0), "V1");
    EXPECT_EQ(view->text(1), "VIEW");
    EXPECT_EQ(view->text(2), "2021/02/03");
    EXPECT_EQ(view->data(0, RecentLists::kIconRole).toInt(), GetObjectTypeIcon("VIEW"));
    EXPECT_FALSE(view->icon(0).isNull());

    RecentLists::LoadRecentListView(path, &lv, true, 5);
    EXPECT_EQ(lv.topLevelItem(1)->text(1), "");
    EXPECT_EQ(lv.topLevelItem(1)->data(0, RecentLists::kIconRole).toInt(), 5);
}

TEST(RecentLists, Favourites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ObjWin_0_DEMO.fav"));
    RecordingDialogs dialogs;

    // Missing file: removing does nothing, loading leaves the list empty.
    RecentLists::RemoveLineFromFile(path, QStringLiteral("EMP"));
    EXPECT_FALSE(QFile::exists(path));
    QTreeWidget lv;
    lv.addTopLevelItem(new QTreeWidgetItem(QStringList{"stale"}));
    RecentLists::LoadListViewFromFile(path, &lv, -1);
    EXPECT_EQ(lv.topLevelItemCount(), 0);

    RecentLists::AppendLineIfMissing(path, QStringLiteral("EMP"));
    RecentLists::AppendLineIfMissing(path, QStringLiteral("Emp"));
    RecentLists::AppendLineIfMissing(path, QStringLiteral("EMP"));
    EXPECT_EQ(Read(path), "EMP\r\nEmp\r\n");

    // Removing compares exactly, so the other quoted object's entry stays.
    Write(path, QStringLiteral("EMP\r\n\r\nEmp\r\nDEPT\r\n"));
    RecentLists::RemoveLineFromFile(path, QStringLiteral("Emp"));
    EXPECT_EQ(Read(path), "EMP\r\n\r\nDEPT\r\n");

    RecentLists::LoadListViewFromFile(path, &lv, -1);
    ASSERT_EQ(lv.topLevelItemCount(), 2);
    EXPECT_EQ(lv.topLevelItem(1)->text(0), "DEPT");
    EXPECT_EQ(lv.topLevelItem(1)->data(0, RecentLists::kIconRole).toInt(), GetObjectTypeIcon(QString()));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
