#include "common/CGoXML.h"

#include "platform/TextCodec.h"
#include "platform/Dialogs.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <pugixml.hpp>

#include <sstream>

namespace {

QString FromUtf8(const char* s) { return TextCodec::Utf8Text(s); }

// The declaration's encoding in the first bytes of a file without a byte-order mark.
QString SniffDeclaredEncoding(const QByteArray& bytes)
{
    const QByteArray head = bytes.left(4096);
    if (!head.startsWith("<?xml"))
        return QString();
    const int end = head.indexOf("?>");
    if (end < 0)
        return QString();
    static const QRegularExpression re(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const auto m = re.match(QString::fromLatin1(head.left(end)));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

bool IsUtf8Name(const QString& enc)
{
    const QString e = enc.toUpper();
    return e.isEmpty() || e == "UTF-8" || e == "UTF8";
}

// A file's bytes as text: a byte-order mark decides, else the declaration's encoding.
bool DecodeFile(const QByteArray& bytes, QString* text, QString* failure)
{
    const bool hasBom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
                        bytes.startsWith(QByteArray("\x00\x00\xFE\xFF", 4));
    const QString declared = hasBom ? QString() : SniffDeclaredEncoding(bytes);
    if (IsUtf8Name(declared)) {
        *text = TextCodec::Decode(bytes);
        return true;
    }
    QStringDecoder dec(declared.toLatin1().constData());
    if (!dec.isValid()) {
        *failure = QStringLiteral("Switch from current encoding to specified encoding not supported: ") + declared;
        return false;
    }
    *text = dec.decode(bytes);
    return true;
}

void AppendText(const pugi::xml_node& node, std::string& out)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            out += c.value();
        else if (c.type() == pugi::node_element)
            AppendText(c, out);
    }
}

bool IsXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* BlankReference(char c)
{
    switch (c) {
    case ' ': return "&#x20;";
    case '\t': return "&#x9;";
    case '\n': return "&#xA;";
    default: return "&#xD;";
    }
}

// The printed markup as a parser will read it back. A parser reads every raw CR as a line
// end and turns it into LF, so raw CRs in texts are written as references; inside a CDATA
// section, which cannot hold one, the section is closed around the reference. A text of
// blanks alone between two tags would be dropped as layout, so its first blank is written
// as a reference. Comments and processing instructions keep theirs.
std::string EscapeForReading(const std::string& markup)
{
    std::string out;
    out.reserve(markup.size() + 16);
    enum { Text, Comment, CData, Pi, Doctype } in = Text;
    int brackets = 0;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        switch (in) {
        case Text:
            if (markup.compare(i, 4, "<!--") == 0)
                in = Comment;
            else if (markup.compare(i, 9, "<![CDATA[") == 0)
                in = CData;
            else if (markup.compare(i, 2, "<?") == 0)
                in = Pi;
            else if (markup.compare(i, 2, "<!") == 0)
                in = Doctype;
            if (IsXmlBlank(c) && i > 0 && markup[i - 1] == '>') {
                size_t j = i;
                while (j < markup.size() && IsXmlBlank(markup[j]))
                    ++j;
                if (j < markup.size() && markup[j] == '<') {
                    out += BlankReference(c);
                    continue;
                }
            }
            if (c == '\r')
                out += "&#xD;";
            else
                out += c;
            continue;
        case Comment:
            if (markup.compare(i, 3, "-->") == 0) {
                out += "--";
                i += 2;
                in = Text;
                out += '>';
                continue;
            }
            break;
        case CData:
            if (markup.compare(i, 3, "]]>") == 0) {
                out += "]]";
                i += 2;
                in = Text;
                out += '>';
                continue;
            }
            if (c == '\r') {
                out += "]]>&#xD;<![CDATA[";
                continue;
            }
            break;
        case Pi:
            if (markup.compare(i, 2, "?>") == 0) {
                out += '?';
                ++i;
                in = Text;
                out += '>';
                continue;
            }
            break;
        case Doctype:
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            if (c == '>' && brackets <= 0)
                in = Text;
            break;
        }
        out += c;
    }
    return out;
}

std::string Markup(const pugi::xml_node& node)
{
    std::ostringstream os;
    node.print(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return EscapeForReading(os.str());
}

// The parser's values end at a NUL, so a text holding one would be cut short unseen.
bool Storable(const QString& text) { return !text.contains(QChar(0)); }

// An element whose only text is blanks keeps it: a stored value of blanks is a value.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;

// "&#0;" names a character XML does not allow; the parser would end the text there and
// drop the rest unseen. Comments and CDATA sections take it as plain text.
bool HasNulReference(const QByteArray& utf8)
{
    for (qsizetype i = utf8.indexOf("&#"); i >= 0; i = utf8.indexOf("&#", i + 2)) {
        const qsizetype comment = utf8.lastIndexOf("<!--", i), cdata = utf8.lastIndexOf("<![CDATA[", i);
        if (comment >= 0 && utf8.indexOf("-->", comment) > i)
            continue;
        if (cdata >= 0 && utf8.indexOf("]]>", cdata) > i)
            continue;
        qsizetype j = i + 2;
        const bool hex = j < utf8.size() && (utf8[j] == 'x' || utf8[j] == 'X');
        if (hex)
            ++j;
        const qsizetype digits = j;
        while (j < utf8.size() && utf8[j] == '0')
            ++j;
        if (j > digits && j < utf8.size() && utf8[j] == ';')
            return true;
    }
    return false;
}

bool IsXmlName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[\\p{L}_:][\\p{L}\\p{N}_:.\\-]*$"));
    return re.match(name).hasMatch();
}

// pugixml reports where parsing stopped as a byte offset; the box wants line and column.
void LineAndColumn(const QByteArray& utf8, ptrdiff_t offset, int* line, int* col, QString* srcLine)
{
    const QByteArray before = utf8.left(int(qMax<ptrdiff_t>(0, offset)));
    *line = before.count('\n') + 1;
    const int lineStart = before.lastIndexOf('\n') + 1;
    *col = QString::fromUtf8(before.mid(lineStart)).size() + 1;
    int lineEnd = utf8.indexOf('\n', lineStart);
    if (lineEnd < 0)
        lineEnd = utf8.size();
    *srcLine = QString::fromUtf8(utf8.mid(lineStart, lineEnd - lineStart)).remove(QLatin1Char('\r'));
}

void ShowParseError(int code, const QString& reason, int line, int col, const QString& srcText)
{
    const QString text = QStringLiteral("Error loading XML\r\n\r\n") + QString::number(code) + "\r\n" + reason +
                         "\r\nLine " + QString::number(line) + ", Position " + QString::number(col) + "\r\n\r\n" +
                         srcText + "\r\n";
    Dialogs::Get().MsgBox(text, Mb::OKOnly | Mb::Exclamation, QStringLiteral("XML Parse Error"));
}

} // namespace

CGoXML::CGoXML() = default;
CGoXML::~CGoXML() = default;

int CGoXML::Initialize(int wanted)
{
    // One parser stands behind every generation, so any of them is "installed".
    if (wanted == 99)
        m_generation = 5;
    else if (wanted >= 1 && wanted <= 5)
        m_generation = wanted;
    else
        m_generation = 0;
    return m_generation;
}

QString CGoXML::ToXPath(const QString& query)
{
    QString out;
    out.reserve(query.size() + 4);
    QChar quote;
    for (int i = 0; i < query.size(); ++i) {
        const QChar ch = query.at(i);
        if (!quote.isNull()) {
            out += ch;
            if (ch == quote)
                quote = QChar();
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch == '[') {
            int j = i + 1;
            while (j < query.size() && query.at(j).isSpace())
                ++j;
            const int digitsStart = j;
            while (j < query.size() && query.at(j).isDigit())
                ++j;
            const int digitsEnd = j;
            while (j < query.size() && query.at(j).isSpace())
                ++j;
            if (digitsEnd > digitsStart && j < query.size() && query.at(j) == ']') {
                bool ok = false;
                const qlonglong pos = query.mid(digitsStart, digitsEnd - digitsStart).toLongLong(&ok);
                if (ok) {
                    out += '[' + QString::number(pos + 1) + ']';
                    i = j;
                    continue;
                }
            }
        }
        out += ch;
    }
    return out;
}

QString CGoXML::ValueText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

bool CGoXML::LoadDocument(const QByteArray& utf8, bool verbose, const QString& failureReason)
{
    m_doc.reset();
    if (m_generation == 0)
        throw Error("XML parser not initialized");
    auto doc = std::make_unique<pugi::xml_document>();
    if (failureReason.isEmpty() && HasNulReference(utf8)) {
        if (verbose)
            ShowParseError(-1, QStringLiteral("The document refers to character 0, which XML cannot hold."), 0, 0,
                           QString());
        return false;
    }
    if (failureReason.isEmpty()) {
        const pugi::xml_parse_result r =
            doc->load_buffer(utf8.constData(), size_t(utf8.size()), kParseOptions, pugi::encoding_utf8);
        if (r && doc->document_element()) {
            m_doc = std::move(doc);
            return true;
        }
        if (verbose) {
            int line = 1, col = 1;
            QString src;
            LineAndColumn(utf8, r ? ptrdiff_t(utf8.size()) : r.offset, &line, &col, &src);
            const QString reason = r ? QStringLiteral("The document has no root element.") : FromUtf8(r.description());
            ShowParseError(-int(r ? pugi::status_no_document_element : r.status), reason, line, col, src);
        }
        return false;
    }
    if (verbose)
        ShowParseError(-1, failureReason, 0, 0, QString());
    return false;
}

bool CGoXML::OpenFromFile(const QString& fileName, bool verbose)
{
    m_doc.reset();
    if (m_generation == 0)
        throw Error("XML parser not initialized");
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return LoadDocument(QByteArray(), verbose, QStringLiteral("The system cannot open the file: ") + fileName);
    QString text, failure;
    if (!DecodeFile(f.readAll(), &text, &failure))
        return LoadDocument(QByteArray(), verbose, failure);
    return LoadDocument(text.toUtf8(), verbose, QString());
}

bool CGoXML::OpenFromString(const QString& xmlText, bool verbose)
{
    return LoadDocument(xmlText.toUtf8(), verbose, QString());
}

QString CGoXML::XML() const
{
    if (!m_doc)
        throw Error("Object variable not set");
    return FromUtf8(Markup(*m_doc).c_str());
}

QVariant CGoXML::XMLDocumentInfo(int infoCode) const
{
    static const char* names[] = {"version", "encoding", "standalone"};
    if (!m_doc || infoCode < 0 || infoCode > 2)
        return QVariant();
    const pugi::xml_node first = m_doc->first_child();
    if (!first || (first.type() != pugi::node_declaration && first.type() != pugi::node_element))
        return QVariant();
    const pugi::xml_attribute a = first.attribute(names[infoCode]);
    if (!a)
        return QVariant();
    return FromUtf8(a.value());
}

pugi::xml_node CGoXML::First(const QString& query) const
{
    if (!m_doc)
        return pugi::xml_node();
    try {
        const pugi::xpath_node n = m_doc->document_element().select_node(ToXPath(query).toUtf8().constData());
        return n.node();
    } catch (const std::exception&) {
        return pugi::xml_node();
    }
}

QString CGoXML::ReadNodeXML(const QString& query) const
{
    if (!m_doc)
        return QString();
    try {
        const pugi::xpath_node n = m_doc->document_element().select_node(ToXPath(query).toUtf8().constData());
        if (n.attribute())
            return FromUtf8(n.attribute().name()) + "=\"" + FromUtf8(n.attribute().value()).toHtmlEscaped() + "\"";
        if (n.node())
            return FromUtf8(Markup(n.node()).c_str());
    } catch (const std::exception&) {
    }
    return QString();
}

int CGoXML::NodeCount(const QString& query) const
{
    if (!m_doc)
        return -1;
    try {
        return int(m_doc->document_element().select_nodes(ToXPath(query).toUtf8().constData()).size());
    } catch (const std::exception&) {
        return -1;
    }
}

QVariant CGoXML::ReadNode(const QString& query) const
{
    if (!m_doc)
        return QVariant();
    try {
        const pugi::xpath_node n = m_doc->document_element().select_node(ToXPath(query).toUtf8().constData());
        if (n.attribute())
            return FromUtf8(n.attribute().value());
        if (!n.node())
            return QVariant();
        const pugi::xml_node node = n.node();
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return FromUtf8(node.value());
        std::string s;
        AppendText(node, s);
        return FromUtf8(s.c_str());
    } catch (const std::exception&) {
        return QVariant();
    }
}

QString CGoXML::ReadAttribute(const QString& query, const QString& name) const
{
    const pugi::xml_node n = First(query);
    if (!n)
        return QString();
    return FromUtf8(n.attribute(name.toUtf8().constData()).value());
}

bool CGoXML::DeleteNode(const QString& query)
{
    pugi::xml_node n = First(query);
    if (!n || !n.parent())
        return false;
    return n.parent().remove_child(n);
}

bool CGoXML::WriteNode(const QString& query, const QVariant& value)
{
    pugi::xml_node n = First(query);
    if (!n || n.type() != pugi::node_element)
        return false;
    const QString text = ValueText(value);
    if (!Storable(text))
        return false;
    while (n.first_child())
        n.remove_child(n.first_child());
    if (!text.isEmpty())
        n.append_child(pugi::node_pcdata).set_value(text.toUtf8().constData());
    return true;
}

bool CGoXML::WriteAttribute(const QString& query, const QString& name, const QVariant& value)
{
    pugi::xml_node n = First(query);
    if (!n || n.type() != pugi::node_element || !IsXmlName(name) || !Storable(ValueText(value)))
        return false;
    const QByteArray key = name.toUtf8();
    pugi::xml_attribute a = n.attribute(key.constData());
    if (!a)
        a = n.append_attribute(key.constData());
    return a.set_value(ValueText(value).toUtf8().constData());
}

bool CGoXML::WriteCDataSection(const QString& query, const QVariant& value)
{
    pugi::xml_node n = First(query);
    if (!n || n.type() != pugi::node_element)
        return false;
    int children = 0;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        ++children;
    const QByteArray text = ValueText(value).toUtf8();
    if (children >= 2 || !Storable(ValueText(value)))
        return false;
    if (children == 1 && n.first_child().type() == pugi::node_cdata)
        return n.first_child().set_value(text.constData());
    if (children == 1)
        n.remove_child(n.first_child());
    return n.append_child(pugi::node_cdata).set_value(text.constData());
}

bool CGoXML::InsertNode(const QString& query, const QString& elementName, const QVariant& text,
                        const QString& attributeName, const QVariant& attributeValue, int mode)
{
    pugi::xml_node match = First(query);
    if (!match)
        return false;
    pugi::xml_node parent;
    if (mode == InsertSibling)
        parent = match.parent();
    else if (mode == InsertChild)
        parent = match;
    if (!parent || (parent.type() != pugi::node_element && parent.type() != pugi::node_document) ||
        !IsXmlName(elementName) || (!text.isNull() && !Storable(ValueText(text))) ||
        (!attributeValue.isNull() && !Storable(ValueText(attributeValue))))
        return false;
    pugi::xml_node el = parent.append_child(elementName.toUtf8().constData());
    if (!el)
        return false;
    if (!text.isNull()) {
        const QString t = ValueText(text);
        if (!t.isEmpty())
            el.append_child(pugi::node_pcdata).set_value(t.toUtf8().constData());
    }
    if (!attributeValue.isNull()) {
        if (!IsXmlName(attributeName))
            return false;
        el.append_attribute(attributeName.toUtf8().constData())
            .set_value(ValueText(attributeValue).toUtf8().constData());
    }
    return true;
}

bool CGoXML::DeleteAttribute(const QString& query, const QString& name)
{
    pugi::xml_node n = First(query);
    if (!n)
        return false;
    n.remove_attribute(name.toUtf8().constData());
    return true;
}

bool CGoXML::Reparse() const
{
    if (!m_doc)
        return false;
    const std::string markup = Markup(*m_doc);
    pugi::xml_document second;
    return bool(second.load_buffer(markup.data(), markup.size(), kParseOptions, pugi::encoding_utf8));
}

QString CGoXML::DeclaredEncoding() const
{
    const pugi::xml_node first = m_doc ? m_doc->first_child() : pugi::xml_node();
    if (first && first.type() == pugi::node_declaration)
        return FromUtf8(first.attribute("encoding").value()).trimmed();
    return QString();
}

bool CGoXML::Save(const QString& fileName)
{
    QString error;
    if (!m_doc) {
        error = QStringLiteral("Object variable not set");
    } else {
        const QString markup = FromUtf8(Markup(*m_doc).c_str());
        const QString enc = DeclaredEncoding();
        QByteArray bytes;
        if (IsUtf8Name(enc)) {
            bytes = markup.toUtf8();
        } else {
            // Every UTF-16 and UTF-32 file gets its mark, however the name is spelt: without
            // one it could not be told from UTF-8 when it is opened again.
            const QString up = enc.toUpper();
            const auto known = QStringConverter::encodingForName(enc.toLatin1().constData());
            const bool bom = (known && *known >= QStringConverter::Utf16 && *known <= QStringConverter::Utf32BE) ||
                             up.startsWith("UTF-16") || up.startsWith("UTF-32") || up == "UNICODE";
            QStringEncoder encoder(enc.toLatin1().constData(),
                                   bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
            if (!encoder.isValid()) {
                error = QStringLiteral("Unsupported encoding: ") + enc;
            } else {
                bytes = encoder.encode(markup);
                if (encoder.hasError())
                    error = QStringLiteral("The document holds characters that ") + enc +
                            QStringLiteral(" cannot represent.");
            }
        }
        // A file is written only when it opens again as this document: an encoding that
        // hides its own declaration (one that is not ASCII at heart) would not.
        QString back, failure;
        if (error.isEmpty() && (!DecodeFile(bytes, &back, &failure) || back != markup))
            error = QStringLiteral("The document cannot be saved in the encoding ") + enc +
                    QStringLiteral(": the file would not read back as written.");
        if (error.isEmpty() && TextCodec::WriteFileAtomic(fileName, bytes, &error))
            return true;
    }
    Dialogs::Get().MsgBox(error, Mb::OKOnly);
    return false;
}
