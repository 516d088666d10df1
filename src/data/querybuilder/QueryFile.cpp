#include "data/querybuilder/QueryFile.h"

#include "common/SqlNames.h"
#include "controls/shared/EditGridModel.h"
#include "data/querybuilder/QueryModel.h"

#include <QSet>
#include <QStringList>

#include <cmath>

namespace {

const char* const kHeaders[] = {"[SELECT]", "[WHERE]",  "[ORDER]",    "[GROUP]",        "[HAVING]",
                                "[TABLE]",  "[JOIN]",   "[VARIABLE]", "[MASTER-DETAIL]"};
enum Section { None = -1, Select, Where, Order, Group, Having, Table, Join, Variable, Master };
constexpr int kMaxBox = 9999;

QString Clean(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

QString NumberLine(int n) { return QLatin1Char(' ') + QString::number(n) + QLatin1Char(' '); }

struct Fault {
    QString text;
};

int ToInt(const QString& field)
{
    bool ok = false;
    const int v = field.trimmed().toInt(&ok);
    if (!ok)
        throw Fault{QStringLiteral("\"") + field + QStringLiteral("\" is not a whole number")};
    return v;
}

// A place or size: a decimal number, rounded to the nearest whole, halves to even.
int ToTwips(const QString& field)
{
    bool ok = false;
    const double v = field.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9)
        throw Fault{QStringLiteral("\"") + field + QStringLiteral("\" is not a number")};
    return int(std::nearbyint(v));
}

QStringList Fields(const QString& line, int needed)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    if (f.size() < needed)
        throw Fault{QStringLiteral("%1 fields expected, %2 found").arg(needed).arg(f.size())};
    return f;
}

} // namespace

QString QueryFile::Write(const QueryModel& m, bool bindPressed, bool masterPressed)
{
    const QString nl = QStringLiteral("\r\n");
    QString out;
    for (int g = 0; g < QueryModel::GridCount; ++g) {
        out += QLatin1String(kHeaders[g]) + nl;
        if (g == QueryModel::Where || g == QueryModel::Having)
            out += Clean(m.Cell(g, 0, 0)) + nl;
        const int cols = m.GridModel(g).Cols();
        for (int r = 1; r < m.Rows(g); ++r) {
            if (m.Cell(g, r, 2).isEmpty())
                continue;
            out += m.RowData(g, r) != 0 ? QStringLiteral("1") : QStringLiteral("0");
            for (int c = 2; c < cols; ++c)
                out += QLatin1Char('\t') + Clean(m.Cell(g, r, c));
            out += nl;
        }
    }
    out += QLatin1String(kHeaders[Table]) + nl;
    for (int i = 0; i < m.BoxCount(); ++i) {
        const QueryBox* b = m.Box(i);
        if (!b || !b->Active())
            continue;
        out += NumberLine(i) + nl;
        out += QStringLiteral("%1\t%2\t%3\t%4").arg(b->Left).arg(b->Top).arg(b->Width).arg(b->Height) + nl;
        out += Clean(b->TableOwner) + QLatin1Char('\t') + Clean(b->TableName) + QLatin1Char('\t') +
               Clean(b->GetAlias()) + QLatin1Char('\t') + QString::number(b->TableType) + nl;
        for (const QString& c : b->columns)
            out += Clean(c) + QLatin1Char('\t');
        out += nl;
    }
    out += QLatin1String(kHeaders[Join]) + nl;
    for (const QueryLink& l : m.Links()) {
        for (int v : {l.Index1, l.Item1, l.X1, l.Y1, l.Index2, l.Item2, l.X2, l.Y2})
            out += QString::number(v) + QLatin1Char('\t');
        out += Clean(l.Join) + QLatin1Char('\t') + nl;
    }
    out += QLatin1String(kHeaders[Variable]) + nl + NumberLine(bindPressed ? 1 : 0) + nl;
    out += QLatin1String(kHeaders[Master]) + nl + NumberLine(masterPressed ? 1 : 0) + nl;
    return out;
}

QueryFile::Result QueryFile::Read(const QString& text, QueryModel& m)
{
    Result res;
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // The line break after the last line leaves nothing to read.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();

    int at = 0; // the next line to read
    auto next = [&]() -> QString {
        if (at >= lines.size())
            throw Fault{QStringLiteral("the file ends too early")};
        return lines[at++];
    };
    int section = None;
    QSet<int> boxes;
    try {
        while (at < lines.size()) {
            const QString line = next();
            if (line.isEmpty())
                continue;
            int header = None;
            for (int h = 0; h <= Master; ++h)
                if (line == QLatin1String(kHeaders[h]))
                    header = h;
            if (header != None) {
                section = header;
                if (section == Where || section == Having)
                    m.SetCell(section, 0, 0, next());
                continue;
            }
            switch (section) {
            case Select:
            case Where:
            case Order:
            case Group:
            case Having: {
                static const int needed[] = {3, 4, 3, 2, 4};
                const QStringList f = Fields(line, needed[section]);
                const int check = ToInt(f[0]);
                const int r = m.AddEmptyRow(section);
                m.GridModel(section).DrawBox(r, 1, check != 0 ? 1 : 0);
                for (int c = 2; c < m.GridModel(section).Cols(); ++c)
                    m.SetCell(section, r, c, f[c - 1]);
                break;
            }
            case Table: {
                const int n = ToInt(line);
                if (n < 1 || n > kMaxBox)
                    throw Fault{QStringLiteral("box index %1 is outside 1 to %2").arg(n).arg(kMaxBox)};
                if (boxes.contains(n))
                    throw Fault{QStringLiteral("box %1 is given twice").arg(n)};
                QueryBox& b = m.LoadBox(n);
                const QStringList place = Fields(next(), 4);
                b.Left = ToTwips(place[0]);
                b.Top = ToTwips(place[1]);
                b.Width = ToTwips(place[2]);
                b.Height = ToTwips(place[3]);
                const QStringList names = Fields(next(), 4);
                b.TableOwner = names[0];
                b.TableName = names[1];
                // The alias goes into the statement as it stands, so it must be a plain name.
                if (!IsPlainName(names[2]))
                    throw Fault{QStringLiteral("the alias \"%1\" is not a plain name").arg(names[2])};
                for (int other : boxes)
                    if (m.Box(other)->alias == names[2])
                        throw Fault{QStringLiteral("the alias %1 is given twice").arg(names[2])};
                b.alias = names[2];
                b.TableType = ToInt(names[3]);
                const QString columns = next();
                for (const QString& c : columns.split(QLatin1Char('\t')))
                    if (!c.isEmpty())
                        b.columns << c;
                b.visible = true;
                boxes.insert(n);
                break;
            }
            case Join: {
                const QStringList f = Fields(line, 9);
                QueryLink l;
                l.Index1 = ToInt(f[0]);
                l.Item1 = ToInt(f[1]);
                l.X1 = ToTwips(f[2]);
                l.Y1 = ToTwips(f[3]);
                l.Index2 = ToInt(f[4]);
                l.Item2 = ToInt(f[5]);
                l.X2 = ToTwips(f[6]);
                l.Y2 = ToTwips(f[7]);
                l.Join = f[8];
                for (const auto& [box, item] : {std::pair{l.Index1, l.Item1}, std::pair{l.Index2, l.Item2}}) {
                    if (!boxes.contains(box))
                        throw Fault{QStringLiteral("the link names box %1, which the file does not hold").arg(box)};
                    if (m.Box(box)->Column(item).isEmpty())
                        throw Fault{QStringLiteral("box %1 has no column %2").arg(box).arg(item)};
                }
                m.Links().append(l);
                break;
            }
            case Variable:
                res.bindPressed = ToInt(line) != 0;
                break;
            case Master:
                res.masterPressed = ToInt(line) != 0;
                break;
            default:
                break; // before the first header
            }
        }
    } catch (const Fault& f) {
        res.line = at;
        res.error = QStringLiteral("Line %1: %2.").arg(at).arg(f.text);
        return res;
    }
    res.ok = true;
    return res;
}
