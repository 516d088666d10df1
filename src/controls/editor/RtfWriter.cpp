#include "controls/editor/RtfWriter.h"

#include "controls/editor/CodeMax.h"

#include <QList>

namespace {
void Escape(QString& out, const QString& text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // CR LF and a lone CR both end the paragraph
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QLatin1String("\\par\r\n");
        } else if (c == u'\n') {
            out += QLatin1String("\\par\r\n");
        } else if (c == u'\t') {
            out += QLatin1String("\\tab ");
        } else if (c.unicode() > 127) {
            out += QStringLiteral("\\u%1?").arg(qint16(c.unicode()));
        } else {
            out += c;
        }
    }
}
} // namespace

QString RtfWriter::Write(CodeMax* ed, int from, int to)
{
    if (to < from)
        std::swap(from, to);
    const int bFrom = ed->ToByte(from), bTo = ed->ToByte(to);
    if (ed->ColorSyntax())
        ed->SendScintilla(QsciScintillaBase::SCI_COLOURISE, (unsigned long)bFrom, long(bTo));
    QList<long> colours;
    QString body;
    int runStart = bFrom;
    auto styleAt = [&](int b) { return ed->ColorSyntax() ? int(ed->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, (unsigned long)b)) : 0; };
    auto flush = [&](int runEnd, int style) {
        if (runEnd <= runStart)
            return;
        const long fore = ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, (unsigned long)style);
        int idx = int(colours.indexOf(fore));
        if (idx < 0) {
            colours << fore;
            idx = int(colours.size()) - 1;
        }
        const bool bold = ed->SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, (unsigned long)style) != 0;
        body += QStringLiteral("\\cf%1%2 ").arg(idx + 1).arg(bold ? QStringLiteral("\\b") : QStringLiteral("\\b0"));
        QByteArray buf(runEnd - runStart + 1, 0);
        ed->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(runStart), long(runEnd), buf.data());
        Escape(body, QString::fromUtf8(buf.constData(), runEnd - runStart));
        runStart = runEnd;
    };
    int style = bFrom < bTo ? styleAt(bFrom) : 0;
    for (int b = bFrom; b < bTo; ++b) {
        const int s = styleAt(b);
        if (s != style) {
            flush(b, style);
            style = s;
        }
    }
    flush(bTo, style);

    const QFont f = ed->EditorFont();
    QString out = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern %1;}}{\\colortbl ;").arg(f.family());
    for (long c : std::as_const(colours))
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
    out += QStringLiteral("}\\f0\\fs%1 ").arg(qRound(f.pointSizeF() * 2));
    out += body;
    out += QStringLiteral("}");
    return out;
}
