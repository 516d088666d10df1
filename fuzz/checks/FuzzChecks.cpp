#include "checks/FuzzChecks.h"

#include "checks/QuietDialogs.h"
#include "checks/SqlTokenSequence.h"

#include "common/CGoXML.h"
#include "common/TreeFile.h"
#include "common/TreeGridRows.h"
#include "controls/sqltext/SqlFormatter.h"
#include "common/SqlTokenizer.h"
#include "controls/sqltext/StatementSplitter.h"
#include "data/export/ExportText.h"
#include "import/TextTableReader.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "ora/core/OraBindScanner.h"
#include "ora/core/TnsNames.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryStore.h"
#include "platform/TextCodec.h"
#include "common/ScriptIndex.h"
#include "common/ScriptStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

// Inputs are cut to this size: longer ones only cost time.
constexpr qsizetype kMaxInput = 8192;

QString Shown(const QString& s, int max = 160)
{
    QString out;
    for (QChar c : s.left(max)) {
        if (c == u'\r')
            out += QLatin1String("\\r");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return s.size() > max ? out + QLatin1String("...") : out;
}

QString ScratchFile(const QString& name)
{
    const QString dir = ProgramFolder::File(QStringLiteral("fuzz"));
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString SameRows(const TreeGridRows& a, const TreeGridRows& b)
{
    if (a.Rows() != b.Rows())
        return QStringLiteral("%1 rows written, %2 read back").arg(a.Rows()).arg(b.Rows());
    for (int r = 1; r <= a.Rows(); ++r) {
        // A folder has only its name.
        for (int c = 1; c <= (a.RowIsLeafNode(r) ? a.Cols() : 1); ++c)
            if (a.TextMatrix(r, c) != b.TextMatrix(r, c))
                return QStringLiteral("row %1 column %2: \"%3\" read back as \"%4\"")
                    .arg(r)
                    .arg(c)
                    .arg(Shown(a.TextMatrix(r, c)), Shown(b.TextMatrix(r, c)));
        const TreeGridRows::RowData &x = a.At(r), &y = b.At(r);
        if (x.leaf != y.leaf || x.level != y.level || x.visible != y.visible ||
            (x.leaf ? x.itemData != y.itemData : x.state != y.state))
            return QStringLiteral("row %1: flags or number read back differently").arg(r);
    }
    return QString();
}

// The XML class's round trip of one open document.
QString SaveAndReopen(CGoXML& doc, const QString& how)
{
    const QString before = doc.XML();
    const QString path = ScratchFile(QStringLiteral("saved.xml"));
    QFile::remove(path);
    if (!doc.Save(path))
        return QString(); // refused, with its message
    CGoXML again;
    again.Initialize(99);
    if (!again.OpenFromFile(path, false))
        return how + QStringLiteral(": the saved file cannot be opened again: ") + Shown(QString::fromLatin1(ReadBytes(path)));
    const QString after = again.XML();
    if (after != before)
        return how + QStringLiteral(": the document changed on saving: \"%1\" became \"%2\"").arg(Shown(before), Shown(after));
    return QString();
}

} // namespace

const std::vector<FuzzChecks::Target>& FuzzChecks::Targets()
{
    static const std::vector<Target> targets = {
        {"tnsnames", &FuzzChecks::TnsNames},         {"xml", &FuzzChecks::Xml},
        {"treefile", &FuzzChecks::TreeFile},         {"scriptindex", &FuzzChecks::ScriptIndex},
        {"oldscriptindex", &FuzzChecks::OldScriptIndex}, {"sqltext", &FuzzChecks::SqlText},
        {"bindscanner", &FuzzChecks::BindScanner},   {"settings", &FuzzChecks::Settings},
        {"csv", &FuzzChecks::Csv},                   {"embsql", &FuzzChecks::EmbeddedSql},
        {"plsql", &FuzzChecks::Plsql},
    };
    return targets;
}

FuzzChecks::Check FuzzChecks::Find(const QString& name)
{
    for (const Target& t : Targets())
        if (name == QLatin1String(t.name))
            return t.check;
    return nullptr;
}

QString FuzzChecks::TnsNames(const QByteArray& input)
{
    // Every IFILE is answered with the input itself, so includes, their depth bound and the
    // guard against a file including itself are exercised too.
    const QString text = TextCodec::Decode(input.left(kMaxInput));
    const ::TnsNames::Loader load = [&text](const QString&, QString& out) {
        out = text;
        return true;
    };
    const QString file = QStringLiteral("/fuzz/tnsnames.ora");
    const QList<::TnsNames::Entry> first = ::TnsNames::Parse(text, file, load);
    const QList<::TnsNames::Entry> second = ::TnsNames::Parse(text, file, load);
    if (first.size() != second.size())
        return QStringLiteral("two readings gave different entries");
    for (qsizetype i = 0; i < first.size(); ++i)
        if (first[i].names != second[i].names || first[i].descriptor != second[i].descriptor)
            return QStringLiteral("two readings gave different entries");
    for (const ::TnsNames::Entry& e : first) {
        if (e.names.isEmpty())
            return QStringLiteral("an entry without a name");
        if (!e.descriptor.startsWith(QLatin1Char('(')) || !e.descriptor.endsWith(QLatin1Char(')')))
            return QStringLiteral("descriptor not in parentheses: ") + Shown(e.descriptor);
        for (const QString& name : e.names)
            if (::TnsNames::Find(first, name).isEmpty())
                return QStringLiteral("name finds no entry: ") + Shown(name);
    }
    return QString();
}

QString FuzzChecks::Xml(const QByteArray& input)
{
    QuietDialogs quiet;
    const QByteArray bytes = input.left(kMaxInput);
    const QString file = ScratchFile(QStringLiteral("input.xml"));
    if (!WriteBytes(file, bytes))
        return QStringLiteral("cannot write the scratch file");
    CGoXML fromFile;
    fromFile.Initialize(99);
    if (fromFile.OpenFromFile(file, false)) {
        const QString broke = SaveAndReopen(fromFile, QStringLiteral("opened from the file"));
        if (!broke.isEmpty())
            return broke;
    }
    CGoXML fromText;
    fromText.Initialize(99);
    if (fromText.OpenFromString(TextCodec::Decode(bytes), false))
        return SaveAndReopen(fromText, QStringLiteral("opened from the text"));
    return QString();
}

QString FuzzChecks::TreeFile(const QByteArray& input)
{
    // Rows are separated by 0x1E and cells by 0x1F; a row's first byte holds its flags
    // (leaf, shown, level 1 to 8), its cells are UTF-8 and may hold anything else.
    QuietDialogs quiet;
    const QList<QByteArray> rows = input.left(kMaxInput).split('\x1e');
    int cols = 1;
    for (const QByteArray& r : rows)
        cols = qBound(cols, int(r.count('\x1f')) + 1, 4);
    TreeGridRows grid(cols);
    grid.SetTreeMode(true);
    for (const QByteArray& r : rows) {
        if (r.isEmpty())
            continue;
        const quint8 flags = quint8(r.at(0));
        const QList<QByteArray> cells = r.mid(1).split('\x1f');
        TreeGridRows::RowData d;
        for (int c = 0; c < cols; ++c)
            d.texts << (c < cells.size() ? QString::fromUtf8(cells.at(c)) : QString());
        d.leaf = flags & 1;
        d.visible = flags & 2;
        d.level = 1 + ((flags >> 2) & 7);
        d.itemData = d.leaf ? grid.Rows() + 1 : 0;
        d.state = d.leaf ? 0 : (flags >> 5);
        if (d.texts.first().isEmpty())
            continue; // such rows are never written
        grid.AddRow(d);
    }
    grid.SetRow(grid.Rows() > 0 ? 1 : 0);
    const QString path = ScratchFile(QStringLiteral("tree.xml"));
    QFile::remove(path);
    QString error;
    if (!::TreeFile::Write(path, grid, &error)) {
        if (error.isEmpty())
            return QStringLiteral("the write failed without a reason");
        if (QFile::exists(path))
            return QStringLiteral("a refused write left a file");
        return QString();
    }
    TreeGridRows back(cols);
    const ::TreeFile::LoadResult r = ::TreeFile::Load(path, back, true);
    if (r.status != ::TreeFile::LoadStatus::Loaded)
        return QStringLiteral("the written file does not load: ") + r.error;
    const QString broke = SameRows(grid, back);
    if (!broke.isEmpty() || grid.Rows() == 0)
        return broke;
    // Without a current row, written to another file and in the older form: read back
    // without one as well.
    grid.SetRow(0);
    const QString other = ScratchFile(QStringLiteral("tree2.xml"));
    QFile::remove(other);
    if (!::TreeFile::Write(other, grid, &error))
        return QStringLiteral("a second write failed: ") + error;
    TreeGridRows again(cols);
    if (::TreeFile::Load(other, again, true).status != ::TreeFile::LoadStatus::Loaded)
        return QStringLiteral("the second file does not load");
    if (again.Row() != 0)
        return QStringLiteral("no current row read back as row %1").arg(again.Row());
    TreeGridRows old(cols);
    ::TreeFile::LoadOld(::TreeFile::BuildOldText(grid), old, true);
    if (old.Row() != 0)
        return QStringLiteral("no current row read back from the older form as row %1").arg(old.Row());
    return QString();
}

QString FuzzChecks::ScriptIndex(const QByteArray& input)
{
    QuietDialogs quiet;
    const QByteArray bytes = input.left(kMaxInput);
    QDir().mkpath(GetScriptFolder());
    if (!WriteBytes(GetScriptIndexFile(), bytes))
        return QStringLiteral("cannot write the index");
    TreeGridRows grid(1);
    const ::TreeFile::LoadStatus status = LoadScriptTree(grid);
    if (status == ::TreeFile::LoadStatus::Missing)
        return QStringLiteral("an index that exists loaded as missing");
    if (status != ::TreeFile::LoadStatus::Loaded) {
        if (quiet.messages == 0)
            return QStringLiteral("an index that did not load whole was not reported");
        grid.SetTreeMode(true);
        SaveScriptIndex(grid, QString());
        if (ReadBytes(GetScriptIndexFile()) != bytes)
            return QStringLiteral("an index that did not load whole was saved over");
        return QString();
    }
    auto sameAsLoaded = [&](const char* after) -> QString {
        TreeGridRows back(1);
        if (LoadScriptTree(back) != ::TreeFile::LoadStatus::Loaded)
            return QStringLiteral("the index does not load whole after %1").arg(QLatin1String(after));
        QString broke = SameRows(grid, back);
        if (broke.isEmpty() && back.Row() != grid.Row())
            broke = QStringLiteral("current row %1 read back as %2").arg(grid.Row()).arg(back.Row());
        return broke.isEmpty() ? broke : QLatin1String(after) + QStringLiteral(": ") + broke;
    };
    // Each script changed on its own, in the file as it came: the change lands on the node
    // the script's row was loaded from.
    for (int row = 1; row <= qMin(grid.Rows(), 16); ++row) {
        if (!grid.RowIsLeafNode(row))
            continue;
        bool saved = false;
        UpdateScriptIndex(row, QStringLiteral("UPDATE"), grid, 0, &saved);
        const QString broke = saved ? sameAsLoaded("a change of one script") : QString();
        if (!broke.isEmpty())
            return broke;
    }
    // An index that loads whole can be saved whole, and reads back the same.
    if (!SaveScriptIndex(grid, GetScriptIndexTime()))
        return QStringLiteral("an index that loaded whole cannot be saved: ") + Shown(quiet.lastMessage);
    return sameAsLoaded("the whole index saved");
}

QString FuzzChecks::OldScriptIndex(const QByteArray& input)
{
    QuietDialogs quiet;
    const QByteArray bytes = input.left(kMaxInput);
    const QString oldPath = GetScriptFolder() + QStringLiteral("scripts.idx");
    QDir().mkpath(GetScriptFolder());
    QFile::remove(GetScriptIndexFile());
    QFile::remove(oldPath + QStringLiteral(".old"));
    if (!WriteBytes(oldPath, bytes))
        return QStringLiteral("cannot write the old index");
    ConvertScriptIndex();
    if (QFile::exists(oldPath))
        return QStringLiteral("the old index was not converted");
    if (ReadBytes(oldPath + QStringLiteral(".old")) != bytes)
        return QStringLiteral("the kept old index differs from the original");
    CGoXML xml;
    xml.Initialize(99);
    if (!xml.OpenFromFile(GetScriptIndexFile(), false))
        return QStringLiteral("the converted index cannot be opened: ") +
               Shown(QString::fromUtf8(ReadBytes(GetScriptIndexFile())));
    const QList<::TreeFile::Node> nodes = ::TreeFile::Nodes(xml);
    // Each script line is a FILE node: at level 1 without a folder, else at level 2 after the
    // FOLDER node of its folder.
    static const QRegularExpression eol(QStringLiteral("\r\n|\n"));
    const QString text = TextCodec::ToCrLf(TextCodec::Decode(bytes));
    for (const QString& line : text.split(eol, Qt::SkipEmptyParts)) {
        QString number, name, folder;
        SplitOldIndexLine(line, &number, &name, &folder);
        if (name.isEmpty())
            continue;
        bool storable = true;
        for (QChar c : number + name + folder)
            storable = storable && c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() < 0xFFFE;
        if (!storable)
            continue; // the old index keeps what XML cannot hold
        bool found = false;
        QString lastFolder;
        for (const ::TreeFile::Node& n : nodes) {
            if (n.type == QLatin1String("FOLDER"))
                lastFolder = n.col1;
            else if (n.type == QLatin1String("FILE") && n.id == number && n.col1 == name &&
                     (folder.isEmpty() ? n.level == QLatin1String("1") && n.visible == QLatin1String("True")
                                       : n.level == QLatin1String("2") && lastFolder == folder))
                found = true;
        }
        if (!found)
            return QStringLiteral("script \"%1\" (%2) of folder \"%3\" is not in the converted index")
                .arg(Shown(name), Shown(number), Shown(folder));
    }
    return QString();
}

QString FuzzChecks::SqlText(const QByteArray& input)
{
    const QString text = TextCodec::Decode(input.left(kMaxInput));
    const qint32 n = qint32(text.size());
    QString joined;
    for (qint32 pos = 1; pos <= n;) {
        bool isComment = false;
        qint32 end = pos;
        const QStringView token = GetSQLToken(text, pos, end, isComment, false);
        if (token.isEmpty() || end < pos)
            return QStringLiteral("the lexer stalls at %1").arg(pos);
        joined += token;
        pos = end + 1;
    }
    if (joined != text)
        return QStringLiteral("the lexer's tokens do not make up the text");

    const QStringList want = SqlTokenSequence::Of(text);
    auto compare = [&](const QString& out, const char* how) -> QString {
        const QStringList got = SqlTokenSequence::Of(out);
        if (got == want)
            return QString();
        qsizetype i = 0;
        while (i < got.size() && i < want.size() && got.at(i) == want.at(i))
            ++i;
        return QStringLiteral("%1 changed token %2: \"%3\" became \"%4\" in \"%5\"")
            .arg(QLatin1String(how))
            .arg(i + 1)
            .arg(Shown(want.value(i)), Shown(got.value(i)), Shown(out, 400));
    };
    QString broke = compare(FormatSQLText(text, 1, n, QString()), "the formatter");
    if (broke.isEmpty())
        broke = compare(FormatSQLText(text, 1, n, QStringLiteral("    ")), "the formatter with an indent");
    if (broke.isEmpty())
        broke = compare(FormatSQL(text), "FormatSQL");
    if (!broke.isEmpty())
        return broke;

    qint32 selected = -1;
    const QVector<StatementEntry> entries = SplitStatements(text, qMax(1, n / 2), &selected);
    qint32 last = 0;
    for (const StatementEntry& e : entries) {
        if (e.start <= last || e.start > n || e.end < e.start || e.end > n)
            return QStringLiteral("statement range %1..%2 out of order or outside the text").arg(e.start).arg(e.end);
        last = e.end;
    }
    if (selected < 0 || selected > entries.size())
        return QStringLiteral("selected entry %1 of %2").arg(selected).arg(entries.size());
    return QString();
}

QString FuzzChecks::BindScanner(const QByteArray& input)
{
    const QString sql = TextCodec::Decode(input.left(kMaxInput));
    const QVector<OraBindScanner::Placeholder> found = OraBindScanner::Scan(sql);
    int last = -1;
    for (const OraBindScanner::Placeholder& p : found) {
        if (p.position <= last || p.length < 2 || p.position + p.length > sql.size() || sql.at(p.position) != u':' ||
            p.name.isEmpty())
            return QStringLiteral("placeholder \"%1\" at %2 (length %3) is not a colon and a name in order")
                .arg(Shown(p.name))
                .arg(p.position)
                .arg(p.length);
        last = p.position + p.length - 1;
    }
    QStringList names = OraBindScanner::Names(sql);
    if (names.removeDuplicates() != 0)
        return QStringLiteral("a name is listed twice");
    for (const QString& name : names) {
        bool seen = false;
        for (const OraBindScanner::Placeholder& p : found)
            seen = seen || p.name == name;
        if (!seen)
            return QStringLiteral("name \"%1\" has no placeholder").arg(Shown(name));
    }
    return QString();
}

QString FuzzChecks::Settings(const QByteArray& input)
{
    // The input is UTF-16 (little-endian), so that it can hold any unit, a lone surrogate
    // too; U+001E ends a setting, U+001F separates its key path, value name and value.
    const QByteArray bytes = input.left(kMaxInput);
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes.at(i)) | quint8(bytes.at(i + 1)) << 8));
    const QString path = ScratchFile(QStringLiteral("settings.ini"));
    QFile::remove(path);
    struct Setting {
        QString key, name, value;
    };
    // One per key and name, as the store tells them apart: without regard to case, the
    // name's case that of its first write.
    QList<Setting> written;
    auto folded = [](const QString& key) {
        QStringList parts;
        for (const QString& p : key.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
            parts << p.toCaseFolded();
        return parts.join(QLatin1Char('\\'));
    };
    RegistryStore store(path);
    // Every write rewrites the file: a few dozen settings tell as much as thousands.
    for (const QString& item : text.split(QChar(0x1E)).mid(0, 64)) {
        const QStringList f = item.split(QChar(0x1F));
        const Setting s{f.value(0), f.value(1), f.value(2)};
        if (!store.SetValue(s.key, s.name, s.value))
            return QStringLiteral("the value \"%1\" of \"%2\" was not stored").arg(Shown(s.name), Shown(s.key));
        bool seen = false;
        for (Setting& w : written)
            if (folded(w.key) == folded(s.key) && w.name.toCaseFolded() == s.name.toCaseFolded()) {
                w.value = s.value;
                seen = true;
            }
        if (!seen)
            written.append(s);
    }
    const RegistryStore back(path);
    for (const Setting& w : written) {
        bool ok = false;
        const QString value = back.Value(w.key, w.name, &ok);
        if (!ok || value != w.value)
            return QStringLiteral("the value \"%1\" of \"%2\" read back as \"%3\" instead of \"%4\"")
                .arg(Shown(w.name), Shown(w.key), Shown(value), Shown(w.value));
        if (!back.ValueNames(w.key).contains(w.name))
            return QStringLiteral("the value name \"%1\" of \"%2\" read back as one of \"%3\"")
                .arg(Shown(w.name), Shown(w.key), Shown(back.ValueNames(w.key).join(QLatin1Char('|'))));
    }
    return QString();
}

QString FuzzChecks::Csv(const QByteArray& input)
{
    QVector<QStringList> rows;
    int cols = 1;
    for (const QByteArray& r : input.left(kMaxInput).split('\x1e'))
        cols = qMax(cols, int(r.count('\x1f')) + 1);
    cols = qMin(cols, 8);
    QByteArray file;
    for (const QByteArray& r : input.left(kMaxInput).split('\x1e')) {
        const QList<QByteArray> cells = r.split('\x1f');
        QStringList row;
        const qsizetype lineStart = file.size();
        for (int c = 0; c < cols; ++c) {
            // As the export writes a value: its text as UTF-8 (what cannot be, as U+FFFD).
            const QString value = c < cells.size() ? QString::fromUtf8(cells.at(c)) : QString();
            row << value;
            if (c > 0)
                file += ',';
            const qsizetype start = file.size();
            file += value.toUtf8();
            ExportText::QuoteCsvTail(file, start, ",");
        }
        ExportText::EndCsvRecord(file, lineStart);
        file += "\r\n";
        rows << row;
    }
    const QString path = ScratchFile(QStringLiteral("export.csv"));
    if (!WriteBytes(path, file))
        return QStringLiteral("cannot write the file");
    TextTableReader reader(path);
    TextTableReader::Record record;
    for (int r = 0; r < rows.size(); ++r) {
        if (!reader.Next(record))
            return QStringLiteral("row %1 of %2 is missing").arg(r + 1).arg(rows.size());
        for (int c = 0; c < cols; ++c) {
            const OraValue v = record.fields.value(c);
            const QString back = v.IsNull() ? QString() : v.ToString();
            if (back != rows[r].value(c))
                return QStringLiteral("row %1 cell %2: \"%3\" read back as \"%4\"").arg(r + 1).arg(c + 1).arg(rows[r].value(c), back);
        }
        if (record.fields.size() != cols)
            return QStringLiteral("row %1 has %2 cells, not %3").arg(r + 1).arg(record.fields.size()).arg(cols);
    }
    if (reader.Next(record))
        return QStringLiteral("a row more than was written");
    return QString();
}

namespace {

// Each piece fails, if at all, with an error of the server's form.
QString RunOnDemo(const QStringList& pieces)
{
    const OraSessionPtr session = OraSession::Create();
    const OraDatabasePtr db = session->OpenDatabase(QStringLiteral("DEMO"), QStringLiteral("demo/demo"));
    for (const QString& sql : pieces) {
        if (sql.trimmed().isEmpty())
            continue;
        try {
            db->ExecuteSQL(sql);
        } catch (const OraError& e) {
            if (!QRegularExpression(QStringLiteral("^ORA-\\d{5}")).match(e.Description()).hasMatch())
                return QStringLiteral("a failure not of the ORA-nnnnn form: ") + e.Description().left(200);
        } catch (const std::exception& e) {
            return QStringLiteral("a failure that is no OraError: ") + QString::fromUtf8(e.what()).left(200);
        }
    }
    try {
        session->ResetTrans();
    } catch (const std::exception&) {
    }
    return QString();
}

} // namespace

QString FuzzChecks::EmbeddedSql(const QByteArray& input)
{
    static const QRegularExpression slash(QStringLiteral("\\n/\\s*(?:\\n|$)"));
    return RunOnDemo(QString::fromUtf8(input.left(kMaxInput)).split(slash).mid(0, 6));
}

QString FuzzChecks::Plsql(const QByteArray& input)
{
    return RunOnDemo({QString::fromUtf8(input.left(kMaxInput))});
}
