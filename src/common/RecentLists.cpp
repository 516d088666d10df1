#include "common/RecentLists.h"

#include "common/ComboRecentList.h"
#include "common/ImageLists.h"
#include "common/ObjectKinds.h"
#include "common/RecentListControl.h"
#include "common/TextTrim.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/LocaleInfo.h"
#include "platform/TextCodec.h"
#include "platform/WaitCursor.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeWidget>

#include <functional>

namespace {
const QString kNoPath = QStringLiteral("Please provide recent file!");

// The file's lines, empty ones dropped unless keepEmpty; false when it cannot be read.
bool ReadLines(const QString& path, QStringList* lines, bool keepEmpty = false)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    QString text = TextCodec::Decode(f.readAll());
    static const QRegularExpression kEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList all = text.split(kEnd);
    // The final line end does not start another line.
    if (!all.isEmpty() && all.last().isEmpty())
        all.removeLast();
    for (const QString& l : all)
        if (keepEmpty || !l.isEmpty())
            lines->append(l);
    return true;
}

bool WriteLines(const QString& path, const QStringList& lines)
{
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return TextCodec::WriteFileAtomic(path, text.toUtf8());
}


void Yield()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Which earlier line a save drops, and what it writes first.
struct SaveRule {
    QString first;
    std::function<bool(const QString&)> drops;
};

void SaveSearchFile(const QString& path, const SaveRule& rule, int max)
{
    if (path.isEmpty()) {
        MsgBox(kNoPath);
        return;
    }
    WaitCursor wait;
    QStringList old;
    ReadLines(path, &old);
    QStringList out{rule.first};
    for (int i = 0; i < old.size() && i < max + 1; ++i)
        if (!rule.drops(old[i]))
            out << old[i];
    WriteLines(path, out);
}

void AddSearchText(RecentListControl& list, const QString& text, int max)
{
    for (int i = 0; i < list.ListCount(); ++i) {
        if (list.List(i) == text) {
            list.RemoveItem(i);
            list.AddItem(text, 0);
            list.SetText(text);
            return;
        }
    }
    if (max > 0 && list.ListCount() >= max)
        list.RemoveItem(max - 1);
    list.AddItem(text, 0);
}
} // namespace

void RecentLists::LoadComboFromFile(const QString& path, QComboBox* combo, int max)
{
    ComboRecentList list(combo);
    LoadComboFromFile(path, list, max);
}

void RecentLists::AddComboRecentItem(const QString& path, QComboBox* combo, const QString& text, int max)
{
    ComboRecentList list(combo);
    AddComboRecentItem(path, list, text, max);
}

void RecentLists::LoadComboFromFile(const QString& path, RecentListControl& combo, int max)
{
    combo.Clear();
    QStringList lines;
    if (!ReadLines(path, &lines))
        return;
    for (int i = 0; i < lines.size() && i < max + 1; ++i)
        combo.AddItem(lines[i]);
    combo.SetText(lines.isEmpty() ? QString() : lines.first());
}

void RecentLists::LoadDropdownFromFile(const QString& path, RecentListControl& dropdown, int max)
{
    QStringList lines;
    if (!ReadLines(path, &lines))
        return;
    dropdown.Clear();
    for (int i = 0; i < lines.size() && i < max + 1; ++i)
        dropdown.AddItem(lines[i], -1);
    dropdown.SetText(lines.isEmpty() ? QString() : lines.first());
}

void RecentLists::AddComboRecentItem(const QString& path, RecentListControl& combo, const QString& text, int max)
{
    if (TrimSpaces(text).isEmpty())
        return;
    AddSearchText(combo, text, max);
    SaveComboRecentFile(path, text, max);
}

void RecentLists::AddDropdownRecentItem(const QString& path, RecentListControl& dropdown, const QString& text,
                                        int max)
{
    if (TrimSpaces(text).isEmpty())
        return;
    AddSearchText(dropdown, text, max);
    SaveDropdownRecentFile(path, text, max);
}

void RecentLists::SaveComboRecentFile(const QString& path, const QString& text, int max)
{
    const QString first = TrimSpaces(text).toUpper();
    SaveSearchFile(path, {first, [&](const QString& l) { return TrimSpaces(l).toUpper() == first; }}, max);
}

void RecentLists::SaveDropdownRecentFile(const QString& path, const QString& text, int max)
{
    const QString upper = text.toUpper();
    SaveSearchFile(path, {text, [&](const QString& l) { return l.toUpper() == upper; }}, max);
}

QString RecentLists::Today()
{
    const QChar sep = LocaleDateSeparator();
    const QDate d = QDate::currentDate();
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + sep + two(d.month()) + sep + two(d.day());
}

void RecentLists::SplitRecentEntry(const QString& line, QString& name, QString& type, QString& date)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() > 0)
        name = TrimSpaces(f[0]);
    if (f.size() > 1)
        type = TrimSpaces(f[1]);
    if (f.size() > 2)
        date = TrimSpaces(f[2]);
}

void RecentLists::AddRecentObjectEntry(const QString& path, const QString& name, const QString& type,
                                       Qt::CaseSensitivity nameCase)
{
    if (path.isEmpty()) {
        MsgBox(kNoPath);
        return;
    }
    WaitCursor wait;
    Yield();
    QStringList lines;
    ReadLines(path, &lines);
    const QString tab = QStringLiteral("\t");
    QStringList out{name + tab + type + tab + Today()};
    int held = 0;
    for (const QString& l : lines) {
        if (held >= kRecentObjects)
            break;
        QString n, t, d;
        SplitRecentEntry(l, n, t, d);
        if (n.isEmpty())
            continue;
        ++held;
        if (n.compare(name, nameCase) == 0 && t.compare(type, Qt::CaseInsensitive) == 0)
            continue;
        out << n + tab + t + tab + d;
    }
    WriteLines(path, out);
    Yield();
}

void RecentLists::AddListItem(QTreeWidget* listView, const QString& name, int picture, const QStringList& columns)
{
    ImageLists::Register();
    auto* item = new QTreeWidgetItem(listView);
    item->setText(0, name);
    item->setToolTip(0, name);
    item->setData(0, kIconRole, picture);
    item->setIcon(0, IconRegistry::Instance().Icon(QStringLiteral("ImageObject"), picture));
    for (int i = 0; i < columns.size(); ++i)
        item->setText(i + 1, columns[i]);
}

void RecentLists::LoadRecentListView(const QString& path, QTreeWidget* listView, bool shortForm, int icon)
{
    listView->clear();
    QStringList lines;
    if (!ReadLines(path, &lines))
        return;
    WaitCursor wait;
    Yield();
    int added = 0;
    for (const QString& l : lines) {
        if (added >= kRecentObjects)
            break;
        QString name, type, date;
        SplitRecentEntry(l, name, type, date);
        if (name.isEmpty())
            continue;
        AddListItem(listView, name, icon == -1 ? GetObjectTypeIcon(type) : icon,
                    shortForm ? QStringList() : QStringList{type, date});
        ++added;
    }
}

void RecentLists::LoadListViewFromFile(const QString& path, QTreeWidget* listView, int icon)
{
    listView->clear();
    QStringList lines;
    if (!ReadLines(path, &lines))
        return;
    WaitCursor wait;
    Yield();
    for (const QString& l : lines)
        AddListItem(listView, l, icon == -1 ? GetObjectTypeIcon(QString()) : icon, {});
}

void RecentLists::AppendLineIfMissing(const QString& path, const QString& text)
{
    QStringList lines;
    const bool exists = QFileInfo::exists(path);
    if (exists && !ReadLines(path, &lines, true)) {
        MsgBox(QStringLiteral("Cannot read ") + path);
        return;
    }
    if (lines.contains(text))
        return;
    lines << text;
    QString error;
    QString body;
    for (const QString& l : lines)
        body += l + QStringLiteral("\r\n");
    if (!TextCodec::WriteFileAtomic(path, body.toUtf8(), &error))
        MsgBox(error);
}

void RecentLists::RemoveLineFromFile(const QString& path, const QString& text)
{
    if (!QFileInfo::exists(path))
        return;
    QStringList lines;
    if (!ReadLines(path, &lines, true)) {
        MsgBox(QStringLiteral("Cannot read ") + path);
        return;
    }
    QStringList kept;
    for (const QString& l : lines)
        if (l != text)
            kept << l;
    QString body;
    for (const QString& l : kept)
        body += l + QStringLiteral("\r\n");
    QString error;
    if (!TextCodec::WriteFileAtomic(path, body.toUtf8(), &error))
        MsgBox(error);
}
