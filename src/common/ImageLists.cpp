#include "common/ImageLists.h"

#include "platform/IconRegistry.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct ListDef {
    const char* name;
    int width, height;
    // Keys in picture order, "|"-separated; "~HINT" is a picture without a key, drawn as HINT.
    const char* entries;
};

const ListDef kLists[] = {
    {"ilStatus", 16, 16, "COMMITON|COMMITOFF|LOGENABLE|LOGDISABLE|SAVETIME|GREEN|RED|SERVER|COMPILE|TOOLTIP"},
    {"ilBookmark", 12, 12, "~BOOKMARK|~BREAKPOINT|~CURRENTLINE"},
    {"liProfile", 16, 16, "ROLE|PROFILE|USER"},
    {"ImageObject", 13, 13, "~BLANK|~OBJECT|~DIRECTORY|~FUNCTION|~INDEXTYPE|~JAVA CLASS|~JAVA SOURCE|~MATERIALIZED VIEW|~OPERATOR|~PACKAGE|~PROCEDURE|~QUEUE|~SEQUENCE|~TABLE|~TYPE|~VIEW|~LIBRARY|~TRIGGER|SUCC|FAIL|INVALID|~ARG|ARG|RETURN"},
    {"ilfrmSQLTab", 11, 12, "NEW|EDIT|LIB|SQL|READ|MASTER|ERROR|PLSQL|DBMS_ENABLE|DBMS_DISABLE|PROFILER_ENABLE|PROFILER_DISABLE|VARIABLE"},
    {"im14", 14, 14, "FINDPREV|FIND"},
    {"ilCmd", 16, 16, "SELECT|UPDATE|INSERT|ALTER|DELETE|NONE"},
    {"ImageListSortIconIndicator", 8, 7, "~ASC|~DES"},
    {"ilSQlToolbar", 16, 16, "SAVE|SAVEAS|OPEN|COMMIT|ROLLBACK|LIST|PLAN|BROWSE|FIRST|GOTO|LAST|RUN|CLOSE|CLOSEALL|NEW|SAVEALL|~TOOL|sqltext|~TOOL|EXPORT|~TOOL|~TOOL|clearcond|GRIDREAD|GRIDEDIT|~TOOL|~TOOL|OUTPUT_ON|OUTPUT_OFF|~TOOL|sqltable|ADDTABLE|ADDFUNCTION|ADDCOLUMN|ADDCONTROL|OBJWIN|ERRWIN|COMPILE|STARTDEBUG|STEP|CONTINUE|STEPINTO|STEPOUT|GOCURSOR|BPADD|BPDELETE|BPDISABLE|BPENABLE|ADDWATCH|STOP|REFRESH|DELCOLUMN|BIND|MASTER|FILTER|PROP|DELETE|PROFILER|showsql|SQLDROPDOWN|RAZUDARIV|OBJCLOSE|OBJTEXT|CHARTAREA|CHARTLINE|CHARTPANE|STOPREFRESH|VTOTAL|VDETA|SHOWMINMAX|CHARTBALL|CHARTHBAR|CHARTVBAR|CHARTNUT|CHARTPIE|CHARTPYR|CHARTRADAR|CHARTSTEP|RUNREPORT"},
    {"ilTabStatus", 10, 10, "GREENBALL|REDBALL"},
    {"imgSch", 16, 16, "~ROLE|~USER"},
    {"ilucObjTab", 13, 13, "TABLE|INDEX|VIEW|PROCEDURE|FUNCTION|PACKAGE|TRIGGER|CONSTRAINT|SEQUENCE|SYNONYM|FAV|MATERIALIZED VIEW|MATERIALIZED VIEW LOG|SQL|RECENT"},
    {"ilucDropdown", 9, 9, "MENU"},
    {"ilOrgFav", 16, 16, "NEW|ADDSEP|ADDSEPN|DROP|UP|DOWN"},
    {"ilObjectType", 16, 16, "TABLE|INDEX|VIEW|FUNCTION|PROCEDURE|PACKAGE|TRIGGER|CONSTRAINT|SEQUENCE|SYNONYM|CHECKED|UNCHECKED"},
    {"ilucObjToolbar", 16, 16, "NEW|DROP|REFRESH|COMPILEFUN|COMPILEALLFUN|COMPILEPAC|COMPILEALLPAC|COMPILEPRO|COMPILEALLPRO|ANALYZE|ANALYZEALL|TRUNCATE|FILTER|DISABLECON|ENABLECON|ENABLEALLCON|DISABLEALLCON|CREATESYN|REBUILD|COMPILETRI|COMPILEALLTRI|TRIENABLE|TRIDISABLE|FAVDEL|FAVADD|OPENOBJ|COPYSCRIPT|OPEN|ROLE|ROLEP|USER|PROFILE|SYSTEMPRIV|USERL|USERU|RESOURCE|USERE|USEREL|NEWAS|SWITCH|FIELD|SYNONYM|TABLE|VIEW|SQL|EDITSQL|DATAFILEADD|READONLY|READWRITE|DISABLE|ENABLE|RENAME|RESIZE|SHRINK|LOGSWITCH|LOGGINGON|LOGGINGOFF|AUTOEXTENDON|AUTOEXTENDOFF|CHECKPOINT|SORT|FUNCTION|PROCEDURE|RUN|EDITDETAIL|COMPILEDEBUG|COMPILE|RUNS|FOLDER"},
    {"ilucObjLv", 13, 13, "TABLE|INDEX|VIEW|PROCEDURE|FUNCTION|PACKAGE|TRIGGER|CONSTRAINT|SEQUENCE|SYNONYM|~OBJECT|~OBJECT|~PARTTAB|~INVALID|FAV|COL|LOGFILE|MATERIALIZED VIEW|MATERIALIZED VIEW LOG|SQL|TYPE"},
    {"ilucView", 16, 16, "FIRST|GOTO|LAST|LISTREC|BROWSEREC|FILTER|EXPORT|REVOKE|REVOKEALL|GRANT|COPY|PROP|ADDCOL|DELCOL|TREEEXP|TREECOL|COMPILE|ERRORWIN|SAVE"},
    {"ilucIndex", 16, 16, "NEW|DROP|PURGE|EDIT|MERGE|SPLIT|READ|REBUILD"},
    {"ilucTableSub", 16, 16, "NEW|DROP|ANALYZE|ANALYZEALL|FIRST|GOTO|LAST|BROWSEREC|FILTER|COMMIT|ROLLBACK|EXPORT|CONDISABLE|CONENABLE|CONENABLEALL|CONDISABLEALL|REBUILD|REBUILDALL|TRIGGERCOMPILE|REVOKE|REVOKEALL|GRANT|GRIDEDIT|GRIDREAD|PROP|COPY|EDITINDEX|LISTREC|TRIDISABLE|TRIENABLE|TRIDISABLEALL|TRIENABLEALL"},
    // The cursor window's toolbar: the browse button shows picture 5 in list view, 6 in record view.
    {"ilfrmCursor", 16, 16, "FIRST|GOTO|LAST|EXPORT|BROWSEREC|LISTREC"},
    {"ilfrmObject", 16, 16, "ADD|DEL|CUT"},
    {"ilucEditGrid", 16, 16, "GRIDEDIT|GRIDREAD|NEW|DEL|ADD|BROWSEREC|SAVE|FIRST|PREV|NEXT|LAST|GOTO|LISTREC"},
    {"ilucBrowse", 7, 7, "DEL|MORE|STAR|MENU"},
    {"ImagePopUp", 16, 16, "COPY|PASTE|RUN|CUT|EXPORT|SAVE|BOOKMARK|LEFTMARGIN|WHITESPACE|LINENUMBER|SHOWTAB|SHOWCOL|SQLADV|BRACE|PLAN|TOLOWER|TOUPPER|CLOSE|FIRST|GOTO|LAST|BROWSE|LIST|ADDFILTER|FETCHFILTER|COMPILE|OPENDOC|REFRESH|OPENREAD|DEL|EXP|COL|INFUN|INCOL|INCON|INTAB|WATCH|KILL|TRACEENABLE|TRACEDISABLE|NEW|ADD|OPENOBJ|WORKSPACE|SQLLIB|QUERY|DROP|FIND|ADDFUNCTION|ADDCONTROL|AUTOINDENT|EDITABLE|OPEN|SAVEAS|MASTER|WHITE|PINK|GREEN|BROWN|GREY|PURPLE|BLUE|ADDSQL|RAZUDARIV"},
    {"imlTool20", 20, 20, "OPEN|SAVE|CUT|COPY|PASTE|UNDO|REDO|UNINDENT|INDENT|SEARCH|SEARCHPREV|SEARCHNEXT|BOOKMARK|BOOKPREV|BOOKNEXT|BOOKCLEAR|SAVEAS|SAVEALL|ARRANGE|VERT|HORI|SHOWSPACE|BRACE|LINENUMBER|MARGIN|HEX|NEW|SELECTALL|TOLOWER|TOUPPER|CLOSE|CLOSEALL|BUTTONLEFT|BUTTONBOTTOM|BUTTONBOTH|BUTTONNO|CHANGECOLOR|SHORTCUT|HELP|PROP|COUNTALL|NEWOBJ|FAVORG|FAVADD|~TOOL|ANALYZE|BPCONTINUE|BPSTEPOVER|BPSTEPINTO|BPSTEPOUT|WEB|MAIL|DATAEXPORT|DATAIMPORT|~TOOL|REBUILDIDX|DELOBJ|RUN|DROP|LOGFILE|CONNECT|SQLWIN|OBJECT|DATA|PROCEDURE|DEBUG|SESSION|SQL|INSTANCE|STORAGE|SECURITY|PARAMETER|BIN|RECORD|OSEARCH|REPORT|IMPORT|LEFT|RIGHT|SWITCH|FAVLIST|FAVADDTO|FAVPEN|FAVLINK0|FAVLINK1|FAVLINK2|FAVLINK3|EDITSQL"},
    {"ilWindowToolLarge", 32, 32, "SQLWIN|DATA|OBJECT|PROCEDURE|SESSION|SQL|STORAGE|SECURITY|~TOOL|OSEARCH|PARAMETER|REPORT|RECORD|DEBUG|BIN|INSTANCE|CONNECT|IMPORT"},
    {"ilResults", 10, 10, "GBALL"},
    {"ilvbGrid", 16, 16, "PKEY|RKEY|~BLANK|UNCHECKED|CHECKED|FUNCTION|PROCEDURE|PEN|LOCK|TREEEXP|TREECOL|LINK0|LINK2|LINK3|LINK1|TABLESPACE|TABLESPACEB|TABLESPACER|TABLESPACEY|ARCHIVE|ROLLBACK|REDO|REDOB|ROLLBACKB|DATAFILE|DATAFILEB|CONTROLFILE|DATAFILER|DATAFILEY|BALLR|BALLY|BROWSE|RUNNING|LOCKING|IDLE|IEARROW1|IEARROW2|FCLOSE|FOPEN|SQL|RAZUDARIV|CONN1|CONN|FLAG|BLUE|BROWN|GREEN|GREY|PINK|PURPLE|WHITE|OTHER|ORDER|INDEX|TABLE|TREE|PARTTAB|PARTIND|MVIEW|VIEW|FILTER|JOIN|BITMAP|COUNT|FIRSTROW|UPDATE|HASH|PARALLEL|REMOTE|SEQUENCE|FLAGRED|FLAGYELLOW|FLAGOK"},
    {"ilvbGridHdr", 16, 16, "~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|~BLANK|TREECOL|TREEEXP|ASC|DES"},
};

const ListDef* Find(const QString& list)
{
    for (const ListDef& d : kLists)
        if (list == QLatin1String(d.name))
            return &d;
    return nullptr;
}

// A small palette so the pictures look like one family.
const QColor kInk(52, 64, 84);
const QColor kPaper(250, 250, 247);
const QColor kBlue(46, 110, 196);
const QColor kGreen(46, 150, 72);
const QColor kRed(204, 52, 48);
const QColor kAmber(230, 160, 30);
const QColor kPurple(128, 78, 168);
const QColor kTeal(30, 140, 150);
const QColor kGrey(128, 134, 142);
const QColor kBrown(150, 100, 60);
const QColor kPink(230, 120, 170);

QColor NamedColor(const QString& k)
{
    if (k.contains("GREEN")) return kGreen;
    if (k.contains("RED")) return kRed;
    if (k.contains("BLUE")) return kBlue;
    if (k.contains("PINK")) return kPink;
    if (k.contains("BROWN")) return kBrown;
    if (k.contains("GREY")) return kGrey;
    if (k.contains("PURPLE")) return kPurple;
    if (k.contains("WHITE")) return Qt::white;
    if (k.contains("YELLOW")) return kAmber;
    return kGreen;
}

// A suffix letter picks a variant colour: B blue, R red, Y yellow.
QColor SuffixColor(const QString& k, const QColor& base)
{
    if (k.endsWith('B')) return kBlue;
    if (k.endsWith('R')) return kRed;
    if (k.endsWith('Y')) return kAmber;
    return base;
}

// All drawing happens on a 16 x 16 grid that the painter scales.
class Glyphs {
public:
    explicit Glyphs(QPainter& p) : p(p) {}

    void Page(const QColor& line = kInk)
    {
        QPainterPath path;
        path.moveTo(3.5, 1.5); path.lineTo(10, 1.5); path.lineTo(12.5, 4); path.lineTo(12.5, 14.5);
        path.lineTo(3.5, 14.5); path.closeSubpath();
        p.setPen(QPen(line, 1)); p.setBrush(kPaper); p.drawPath(path);
        p.drawLine(QPointF(10, 1.5), QPointF(10, 4)); p.drawLine(QPointF(10, 4), QPointF(12.5, 4));
    }
    void TextLines(const QColor& c, int from = 6)
    {
        p.setPen(QPen(c, 1));
        for (int y = from; y <= 12; y += 2) p.drawLine(QPointF(5, y + .5), QPointF(11, y + .5));
    }
    void Folder(bool open)
    {
        p.setPen(QPen(kBrown.darker(130), 1)); p.setBrush(kAmber);
        QPainterPath back; back.moveTo(1.5, 3.5); back.lineTo(6, 3.5); back.lineTo(7.5, 5); back.lineTo(14.5, 5);
        back.lineTo(14.5, 13.5); back.lineTo(1.5, 13.5); back.closeSubpath(); p.drawPath(back);
        if (open) {
            p.setBrush(kAmber.lighter(125));
            QPainterPath front; front.moveTo(3.5, 7.5); front.lineTo(15.5, 7.5); front.lineTo(13.5, 13.5);
            front.lineTo(1.5, 13.5); front.closeSubpath(); p.drawPath(front);
        }
    }
    void Disk()
    {
        p.setPen(QPen(kBlue.darker(140), 1)); p.setBrush(kBlue); p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
        p.setBrush(Qt::white); p.setPen(Qt::NoPen); p.drawRect(QRectF(4.5, 3, 7, 4));
        p.setBrush(kBlue.darker(150)); p.drawRect(QRectF(5.5, 9.5, 5, 4));
    }
    void Play()
    {
        QPolygonF t; t << QPointF(4, 2.5) << QPointF(13.5, 8) << QPointF(4, 13.5);
        p.setPen(QPen(kGreen.darker(140), 1)); p.setBrush(kGreen); p.drawPolygon(t);
    }
    void StopSquare() { p.setPen(QPen(kRed.darker(140), 1)); p.setBrush(kRed); p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5); }
    void Rotate(int dir) { p.translate(8, 8); p.rotate(dir == 0 ? 180 : dir == 2 ? -90 : dir == 3 ? 90 : 0); p.translate(-8, -8); }
    // dir: 0 left, 1 right, 2 up, 3 down
    void Arrow(int dir, bool bar, const QColor& c = kBlue)
    {
        p.save(); Rotate(dir);
        QPolygonF t; t << QPointF(4, 3) << QPointF(11, 8) << QPointF(4, 13);
        p.setPen(QPen(c.darker(130), 1)); p.setBrush(c); p.drawPolygon(t);
        if (bar) p.drawRect(QRectF(11.5, 3, 2, 10));
        p.restore();
    }
    // A menu with a separator line across it; named: a caption on the line.
    void MenuSeparator(bool named)
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawRect(QRectF(1.5, 1.5, 11, 12));
        p.setPen(QPen(kGrey, 1)); p.drawLine(QPointF(3.5, 4.5), QPointF(10.5, 4.5)); p.drawLine(QPointF(3.5, 11.5), QPointF(8, 11.5));
        p.setPen(QPen(kBlue, 1.5));
        if (named) { p.drawLine(QPointF(3, 8), QPointF(5, 8)); p.drawLine(QPointF(9, 8), QPointF(11, 8)); p.setBrush(kBlue); p.drawRect(QRectF(5.8, 6.8, 2.4, 2.4)); }
        else p.drawLine(QPointF(3, 8), QPointF(11, 8));
    }
    void ArrowLine(int dir, const QColor& c)
    {
        p.save(); Rotate(dir);
        p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(3, 8), QPointF(12, 8)); p.drawLine(QPointF(9, 5), QPointF(12, 8)); p.drawLine(QPointF(9, 11), QPointF(12, 8));
        p.restore();
    }
    void Plus(const QColor& c = kGreen, QPointF at = {11.5, 11.5}, double r = 3.5)
    {
        p.setPen(QPen(Qt::white, 4.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at - QPointF(r, 0), at + QPointF(r, 0)); p.drawLine(at - QPointF(0, r), at + QPointF(0, r));
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(at - QPointF(r, 0), at + QPointF(r, 0)); p.drawLine(at - QPointF(0, r), at + QPointF(0, r));
    }
    void Minus(const QColor& c = kRed, QPointF at = {11.5, 11.5}, double r = 3.5)
    {
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::FlatCap)); p.drawLine(at - QPointF(r, 0), at + QPointF(r, 0));
    }
    void Cross(const QColor& c = kRed, QPointF at = {8, 8}, double r = 4.5)
    {
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(at + QPointF(-r, -r), at + QPointF(r, r)); p.drawLine(at + QPointF(-r, r), at + QPointF(r, -r));
    }
    void Check(const QColor& c = kGreen, double s = 1.0, QPointF o = {0, 0})
    {
        p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); p.setBrush(Qt::NoBrush);
        QPolygonF t; t << o + QPointF(3, 8.5) * s << o + QPointF(6.5, 12) * s << o + QPointF(13, 4) * s; p.drawPolyline(t);
    }
    void Grid(const QColor& head = kBlue)
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen); p.setBrush(head); p.drawRect(QRectF(2, 3, 12, 3));
        p.setPen(QPen(kGrey, 1));
        p.drawLine(QPointF(2, 9.5), QPointF(14, 9.5)); p.drawLine(QPointF(6.5, 6), QPointF(6.5, 13)); p.drawLine(QPointF(10.5, 6), QPointF(10.5, 13));
    }
    void Magnifier()
    {
        p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::RoundCap)); p.drawLine(QPointF(10, 10), QPointF(14, 14));
        p.setPen(QPen(kInk, 1.5)); p.setBrush(QColor(200, 225, 250)); p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
    }
    void Funnel()
    {
        QPolygonF t; t << QPointF(1.5, 2.5) << QPointF(14.5, 2.5) << QPointF(9.5, 8.5) << QPointF(9.5, 14) << QPointF(6.5, 12.5) << QPointF(6.5, 8.5);
        p.setPen(QPen(kInk, 1)); p.setBrush(kTeal); p.drawPolygon(t);
    }
    void Gear(const QColor& c = kGrey)
    {
        p.setPen(QPen(c.darker(150), 1)); p.setBrush(c);
        for (int i = 0; i < 8; ++i) {
            p.save(); p.translate(8, 8); p.rotate(i * 45); p.drawRect(QRectF(-1.5, -7, 3, 3)); p.restore();
        }
        p.drawEllipse(QPointF(8, 8), 5, 5); p.setBrush(Qt::white); p.drawEllipse(QPointF(8, 8), 2, 2);
    }
    void Refresh()
    {
        p.setPen(QPen(kGreen, 2, Qt::SolidLine, Qt::RoundCap)); p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 270 * 16);
        QPolygonF t; t << QPointF(10.5, 1.5) << QPointF(14.5, 5) << QPointF(9.5, 6.5);
        p.setPen(Qt::NoPen); p.setBrush(kGreen); p.drawPolygon(t);
    }
    void Ball(const QColor& c)
    {
        QRadialGradient g(QPointF(6.5, 6), 7); g.setColorAt(0, c.lighter(160)); g.setColorAt(1, c.darker(110));
        p.setPen(QPen(c.darker(150), 1)); p.setBrush(g); p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    }
    void Swatch(const QColor& c) { p.setPen(QPen(kInk, 1)); p.setBrush(c); p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 2, 2); }
    void Person(QPointF at = {8, 0}, const QColor& c = kBlue)
    {
        p.setPen(QPen(c.darker(140), 1)); p.setBrush(QColor(240, 200, 160)); p.drawEllipse(at + QPointF(0, 5), 3, 3);
        p.setBrush(c); QPainterPath b; b.moveTo(at + QPointF(-5, 15)); b.quadTo(at + QPointF(-5, 9), at + QPointF(0, 9));
        b.quadTo(at + QPointF(5, 9), at + QPointF(5, 15)); b.closeSubpath(); p.drawPath(b);
    }
    void Lock()
    {
        p.setPen(QPen(kGrey.darker(130), 1.8)); p.setBrush(Qt::NoBrush); p.drawArc(QRectF(4.5, 1.5, 7, 9), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 6), QPointF(4.5, 8)); p.drawLine(QPointF(11.5, 6), QPointF(11.5, 8));
        p.setPen(QPen(kAmber.darker(150), 1)); p.setBrush(kAmber); p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7), 1, 1);
    }
    void Key(const QColor& c = kAmber)
    {
        p.setPen(QPen(c.darker(150), 1)); p.setBrush(c); p.drawEllipse(QPointF(5, 8), 3.5, 3.5);
        p.drawRect(QRectF(8, 7, 7, 2)); p.drawRect(QRectF(12, 9, 1.5, 2.5)); p.drawRect(QRectF(9.5, 9, 1.5, 2));
        p.setBrush(Qt::white); p.drawEllipse(QPointF(4.5, 8), 1, 1);
    }
    void Cylinder(const QColor& c = kTeal)
    {
        p.setPen(QPen(c.darker(150), 1)); p.setBrush(c);
        QPainterPath path; path.moveTo(2.5, 4); path.lineTo(2.5, 12); path.arcTo(QRectF(2.5, 10, 11, 4), 180, 180);
        path.lineTo(13.5, 4); path.closeSubpath(); p.drawPath(path);
        p.setBrush(c.lighter(140)); p.drawEllipse(QRectF(2.5, 2, 11, 4));
    }
    void Axes() { p.setPen(QPen(kInk, 1)); p.drawLine(QPointF(1.5, 14.5), QPointF(14.5, 14.5)); p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 14.5)); }
    void Bars(bool horizontal)
    {
        const QColor cs[] = {kBlue, kGreen, kAmber};
        const double h[] = {6, 10, 4};
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(cs[i]);
            if (horizontal) p.drawRect(QRectF(2, 3 + i * 4, h[i] + 2, 3)); else p.drawRect(QRectF(3 + i * 4, 14 - h[i], 3, h[i]));
        }
        Axes();
    }
    void Line(bool area, bool step)
    {
        QPolygonF t;
        if (step) t << QPointF(2, 12) << QPointF(5, 12) << QPointF(5, 7) << QPointF(9, 7) << QPointF(9, 10) << QPointF(14, 10) << QPointF(14, 4);
        else t << QPointF(2, 12) << QPointF(6, 7) << QPointF(9, 10) << QPointF(14, 4);
        if (area) { QPolygonF a = t; a << QPointF(14, 14) << QPointF(2, 14); p.setPen(Qt::NoPen); p.setBrush(kBlue.lighter(150)); p.drawPolygon(a); }
        p.setPen(QPen(kBlue, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); p.setBrush(Qt::NoBrush); p.drawPolyline(t);
        Axes();
    }
    void Pie(bool ring)
    {
        p.setPen(QPen(Qt::white, 1)); p.setBrush(kBlue); p.drawPie(QRectF(2, 2, 12, 12), 90 * 16, 200 * 16);
        p.setBrush(kAmber); p.drawPie(QRectF(2, 2, 12, 12), 290 * 16, 100 * 16);
        p.setBrush(kGreen); p.drawPie(QRectF(2, 2, 12, 12), 30 * 16, 60 * 16);
        if (ring) { p.setBrush(Qt::white); p.drawEllipse(QPointF(8, 8), 2.5, 2.5); }
    }
    void Lightning()
    {
        QPolygonF t; t << QPointF(9.5, 1) << QPointF(3.5, 9) << QPointF(7.5, 9) << QPointF(6, 15) << QPointF(12.5, 6.5) << QPointF(8.5, 6.5) << QPointF(10.5, 1);
        p.setPen(QPen(kAmber.darker(150), 1)); p.setBrush(kAmber); p.drawPolygon(t);
    }
    void Chain()
    {
        p.setPen(QPen(kTeal, 2)); p.setBrush(Qt::NoBrush);
        p.save(); p.translate(8, 8); p.rotate(-45);
        p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5); p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5); p.restore();
    }
    void Eye()
    {
        QPainterPath path; path.moveTo(1, 8); path.quadTo(8, 1, 15, 8); path.quadTo(8, 15, 1, 8);
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawPath(path);
        p.setBrush(kBlue); p.drawEllipse(QPointF(8, 8), 2.8, 2.8);
    }
    void Box(const QColor& c = kBrown)
    {
        p.setPen(QPen(c.darker(150), 1)); p.setBrush(c.lighter(130));
        QPolygonF top; top << QPointF(1.5, 5) << QPointF(8, 2) << QPointF(14.5, 5) << QPointF(8, 8); p.drawPolygon(top);
        p.setBrush(c); QPolygonF l; l << QPointF(1.5, 5) << QPointF(8, 8) << QPointF(8, 15) << QPointF(1.5, 12); p.drawPolygon(l);
        p.setBrush(c.darker(120)); QPolygonF r; r << QPointF(14.5, 5) << QPointF(8, 8) << QPointF(8, 15) << QPointF(14.5, 12); p.drawPolygon(r);
    }
    void CheckBox(bool checked)
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawRect(QRectF(2.5, 2.5, 11, 11));
        if (checked) Check(kGreen, 0.75, QPointF(2, 2));
    }
    void TreeBox(bool expand)
    {
        p.setPen(QPen(kGrey, 1)); p.setBrush(Qt::white); p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(QPen(kInk, 1.4)); p.drawLine(QPointF(5.5, 8), QPointF(10.5, 8));
        if (expand) p.drawLine(QPointF(8, 5.5), QPointF(8, 10.5));
    }
    void Pages()
    {
        p.save(); p.translate(-2, -1); p.scale(.85, .85); Page(); p.restore();
        p.save(); p.translate(3.5, 3); p.scale(.8, .8); Page(); TextLines(kBlue); p.restore();
    }
    void Clipboard()
    {
        p.setPen(QPen(kBrown.darker(140), 1)); p.setBrush(kBrown.lighter(120)); p.drawRoundedRect(QRectF(2.5, 2.5, 11, 12.5), 1, 1);
        p.setBrush(kPaper); p.drawRect(QRectF(4.5, 5, 7, 8.5)); p.setBrush(kGrey); p.drawRect(QRectF(5.5, 1.5, 5, 2.5));
    }
    void Scissors()
    {
        p.setPen(QPen(kInk, 1.5)); p.drawLine(QPointF(4, 2), QPointF(10.5, 11)); p.drawLine(QPointF(12, 2), QPointF(5.5, 11));
        p.setBrush(Qt::NoBrush); p.setPen(QPen(kRed, 1.5)); p.drawEllipse(QPointF(4.5, 12.5), 2.2, 2.2); p.drawEllipse(QPointF(11.5, 12.5), 2.2, 2.2);
    }
    void Bug()
    {
        p.setPen(QPen(kInk, 1)); for (int y : {6, 9, 12}) p.drawLine(QPointF(2, y), QPointF(14, y));
        p.setBrush(kGreen.darker(110)); p.drawEllipse(QRectF(4.5, 4.5, 7, 10)); p.setBrush(kInk); p.drawEllipse(QRectF(6, 2, 4, 3.5));
    }
    void Flag(const QColor& c)
    {
        p.setPen(QPen(kInk, 1.2)); p.drawLine(QPointF(3.5, 1.5), QPointF(3.5, 14.5));
        QPainterPath f; f.moveTo(4, 2); f.quadTo(8, 0.5, 13.5, 3); f.lineTo(13.5, 9); f.quadTo(8, 7, 4, 8.5); f.closeSubpath();
        p.setPen(QPen(c.darker(140), 1)); p.setBrush(c); p.drawPath(f);
    }
    void Badge(const QString& text, const QColor& c)
    {
        p.setPen(QPen(c.darker(140), 1)); p.setBrush(c); p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        QFont f = p.font(); f.setBold(true); f.setPixelSize(text.size() > 2 ? 6 : text.size() > 1 ? 8 : 10); p.setFont(f);
        p.setPen(Qt::white); p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, text);
    }
    void Label(const QString& text, const QColor& c, double top = 9)
    {
        QFont f = p.font(); f.setBold(true); f.setPixelSize(6); p.setFont(f);
        p.setPen(Qt::NoPen); p.setBrush(c); p.drawRoundedRect(QRectF(8, top, 7.5, 6.5), 1, 1);
        p.setPen(Qt::white); p.drawText(QRectF(8, top, 7.5, 6.5), Qt::AlignCenter, text);
    }
    void Sort(bool ascending)
    {
        QPolygonF t;
        if (ascending) t << QPointF(8, 3) << QPointF(14, 13) << QPointF(2, 13); else t << QPointF(2, 3) << QPointF(14, 3) << QPointF(8, 13);
        p.setPen(Qt::NoPen); p.setBrush(kGrey.darker(120)); p.drawPolygon(t);
    }
    void Server()
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(QColor(210, 215, 222));
        p.drawRect(QRectF(3.5, 1.5, 9, 5.5)); p.drawRect(QRectF(3.5, 8.5, 9, 5.5));
        p.setPen(Qt::NoPen); p.setBrush(kGreen); p.drawEllipse(QPointF(10.5, 4.2), 1, 1); p.drawEllipse(QPointF(10.5, 11.2), 1, 1);
    }
    void Clock()
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawEllipse(QPointF(8, 8), 6, 6);
        p.setPen(QPen(kInk, 1.4, Qt::SolidLine, Qt::RoundCap)); p.drawLine(QPointF(8, 8), QPointF(8, 4)); p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    }
    void Pen()
    {
        p.save(); p.translate(9, 7); p.rotate(45);
        p.setPen(QPen(kInk, 1)); p.setBrush(kAmber); p.drawRect(QRectF(-1.8, -7, 3.6, 10));
        QPolygonF t; t << QPointF(-1.8, 3) << QPointF(1.8, 3) << QPointF(0, 6.5); p.setBrush(kPaper); p.drawPolygon(t); p.restore();
    }
    void Star()
    {
        QPolygonF t;
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 2.8 : 6.5, a = -M_PI / 2 + i * M_PI / 5;
            t << QPointF(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        }
        p.setPen(QPen(kAmber.darker(150), 1)); p.setBrush(kAmber); p.drawPolygon(t);
    }
    void Dots() { p.setPen(Qt::NoPen); p.setBrush(kInk); for (int x : {3, 8, 13}) p.drawEllipse(QPointF(x, 8), 1.6, 1.6); }
    void Window()
    {
        p.setPen(QPen(kInk, 1)); p.setBrush(Qt::white); p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen); p.setBrush(kBlue); p.drawRect(QRectF(2, 3, 12, 2.5));
    }
    // A window of two panes, the second beside the first or below it, shaded.
    void Panes(bool beside)
    {
        Window();
        p.setPen(Qt::NoPen); p.setBrush(kBlue.lighter(175));
        p.drawRect(beside ? QRectF(8, 5.5, 6, 7.5) : QRectF(2, 9.5, 12, 3.5));
        p.setPen(QPen(kInk, 1));
        if (beside) p.drawLine(QPointF(7.5, 5.5), QPointF(7.5, 13)); else p.drawLine(QPointF(2, 9), QPointF(14, 9));
    }

private:
    QPainter& p;
};

bool Has(const QString& k, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (k.contains(QLatin1String(w)))
            return true;
    return false;
}

bool Is(const QString& k, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (k == QLatin1String(w))
            return true;
    return false;
}

QColor HashColor(const QString& k)
{
    const QColor cs[] = {kBlue, kGreen, kPurple, kTeal, kBrown, kRed, kAmber.darker(120)};
    return cs[qHash(k) % 7];
}

bool ObjectGlyph(Glyphs& g, const QString& k)
{
    if (Is(k, {"TABLE", "SQLTABLE", "PARTTAB"})) { g.Grid(); return true; }
    if (Is(k, {"ADDTABLE", "INTAB"})) { g.Grid(); g.Plus(); return true; }
    if (Is(k, {"VIEW"})) { g.Eye(); return true; }
    if (Is(k, {"MATERIALIZED VIEW", "MVIEW"})) { g.Grid(kPurple); return true; }
    if (Is(k, {"MATERIALIZED VIEW LOG"})) { g.Page(); g.TextLines(kPurple); return true; }
    if (Is(k, {"INDEX", "PARTIND", "INDEXTYPE"})) { g.Badge("ix", kTeal); return true; }
    if (Is(k, {"PROCEDURE"})) { g.Gear(kBlue); return true; }
    if (Is(k, {"FUNCTION", "ADDFUNCTION", "INFUN"})) { g.Badge("fx", kPurple); return true; }
    if (Is(k, {"PACKAGE", "LIBRARY"})) { g.Box(); return true; }
    if (Is(k, {"TRIGGER"})) { g.Lightning(); return true; }
    if (Is(k, {"CONSTRAINT", "INCON"})) { g.Key(kGrey); return true; }
    if (Is(k, {"SEQUENCE"})) { g.Badge("123", kGreen); return true; }
    if (Is(k, {"SYNONYM", "LINK0", "LINK1", "LINK2", "LINK3", "JOIN"})) { g.Chain(); return true; }
    if (Is(k, {"TYPE"})) { g.Badge("T", kBrown); return true; }
    if (Is(k, {"DIRECTORY"})) { g.Folder(false); return true; }
    if (Is(k, {"JAVA CLASS", "JAVA SOURCE"})) { g.Badge("J", kRed); return true; }
    if (Is(k, {"OPERATOR"})) { g.Badge("op", kGrey); return true; }
    if (Is(k, {"QUEUE"})) { g.Badge("Q", kTeal); return true; }
    if (Is(k, {"OBJECT"})) { g.Box(kGrey); return true; }
    return false;
}

void Draw(Glyphs& g, const QString& raw)
{
    const QString k = raw.toUpper();
    if (k == "BLANK") return;
    // Spare toolbar pictures without a key.
    if (k == "TOOL") { g.Window(); return; }
    // The session window's layouts and its figures' two modes.
    if (k == "PANESIDE" || k == "PANEBELOW") { g.Panes(k == "PANESIDE"); return; }
    if (k == "DELTA") { g.Badge(QString(QChar(0x0394)), kTeal); return; }
    if (k == "SIGMA") { g.Badge(QString(QChar(0x03A3)), kBlue); return; }
    if (ObjectGlyph(g, k)) return;
    if (Is(k, {"UP"})) { g.Arrow(2, false); return; }
    if (Is(k, {"DOWN"})) { g.Arrow(3, false); return; }
    if (Is(k, {"ADDSEP", "ADDSEPN"})) { g.MenuSeparator(k == "ADDSEPN"); g.Plus(); return; }
    if (Is(k, {"ASC"})) { g.Sort(true); return; }
    if (Is(k, {"DES"})) { g.Sort(false); return; }
    if (Is(k, {"TREEEXP", "EXP"})) { g.TreeBox(true); return; }
    if (Is(k, {"TREECOL", "COL"})) { g.TreeBox(false); return; }
    if (Is(k, {"CHECKED", "SUCC", "FLAGOK", "CONENABLE", "TRIENABLE", "ENABLE", "CONENABLEALL", "TRIENABLEALL", "ENABLECON", "ENABLEALLCON"})) { g.CheckBox(true); return; }
    if (Is(k, {"UNCHECKED", "CONDISABLE", "TRIDISABLE", "DISABLE", "CONDISABLEALL", "TRIDISABLEALL", "DISABLECON", "DISABLEALLCON"})) { g.CheckBox(false); return; }
    if (Is(k, {"FAIL", "INVALID", "ERROR", "ERRWIN", "ERRORWIN"})) { g.Ball(kRed); g.Cross(Qt::white, {8, 8}, 2.5); return; }
    if (k.startsWith("FLAG")) { g.Flag(k == "FLAGRED" ? kRed : k == "FLAGYELLOW" ? kAmber : kBlue); return; }
    if (Is(k, {"WHITE", "PINK", "GREEN", "BROWN", "GREY", "PURPLE", "BLUE"})) { g.Swatch(NamedColor(k)); return; }
    // A session busy in a call, beside the idle one's clock and the locked one's lock.
    if (Is(k, {"RUNNING"})) { g.Play(); return; }
    if (Is(k, {"IDLE"})) { g.Ball(kGrey); return; }
    if (Has(k, {"BALL"}) || Is(k, {"RED"})) { g.Ball(k == "GBALL" ? kGreen : k == "BALLR" ? kRed : k == "BALLY" ? kAmber : NamedColor(k)); return; }
    if (Has(k, {"CHART"})) {
        if (Has(k, {"PIE"})) g.Pie(false); else if (Has(k, {"NUT", "RADAR"})) g.Pie(true);
        else if (Has(k, {"HBAR"})) g.Bars(true); else if (Has(k, {"VBAR", "PYR"})) g.Bars(false);
        else if (Has(k, {"AREA"})) g.Line(true, false); else if (Has(k, {"STEP"})) g.Line(false, true);
        else g.Line(false, false);
        return;
    }
    if (Is(k, {"SAVE", "SAVEAS", "SAVEALL", "SAVETIME"})) { g.Disk(); if (k == "SAVEAS") g.Pen(); if (k == "SAVEALL") g.Plus(); if (k == "SAVETIME") g.Label("t", kGreen); return; }
    if (Is(k, {"OPEN", "OPENREAD", "FOPEN", "OPENDOC", "LIB", "SQLLIB", "WORKSPACE", "OPENOBJ"})) { g.Folder(true); return; }
    if (Is(k, {"FOLDER", "FCLOSE"})) { g.Folder(false); return; }
    if (Has(k, {"FAV"}) || Is(k, {"STAR", "RECENT"})) { if (k == "RECENT") g.Clock(); else g.Star(); if (Has(k, {"ADD"})) g.Plus(); if (Has(k, {"DEL"})) g.Minus(); return; }
    if (Is(k, {"BPADD"})) { g.Ball(kRed); g.Plus(Qt::white, {8, 8}, 3); return; }
    if (Is(k, {"BPDELETE", "BPDISABLE"})) { g.Ball(kGrey); return; }
    if (Is(k, {"BPENABLE", "BREAKPOINT"})) { g.Ball(kRed); return; }
    if (Has(k, {"DEBUG", "STEP", "CONTINUE", "GOCURSOR", "CURRENTLINE"})) {
        if (Has(k, {"DEBUG"})) g.Bug(); else if (Has(k, {"INTO"})) g.Arrow(3, false); else if (Has(k, {"OUT"})) g.Arrow(2, false);
        else if (Has(k, {"CONTINUE"})) g.Play(); else g.Arrow(1, false, kAmber);
        return;
    }
    if (Is(k, {"RUN", "RUNS", "RUNREPORT", "BROWSE"})) { g.Play(); if (k == "RUNREPORT") g.Label("R", kBlue); return; }
    if (Is(k, {"STOP", "STOPREFRESH", "KILL"})) { g.StopSquare(); return; }
    if (Is(k, {"FIRST", "FIRSTROW"})) { g.Arrow(0, true); return; }
    if (Is(k, {"LAST"})) { g.Arrow(1, true); return; }
    if (Is(k, {"PREV", "LEFT", "BUTTONLEFT", "SEARCHPREV", "BOOKPREV", "FINDPREV", "UNINDENT", "IEARROW1"})) { g.Arrow(0, false); return; }
    if (Is(k, {"NEXT", "RIGHT", "GOTO", "SEARCHNEXT", "BOOKNEXT", "INDENT", "IEARROW2", "BUTTONBOTTOM"})) { g.Arrow(1, false); return; }
    if (Is(k, {"UNDO"})) { g.ArrowLine(0, kBlue); return; }
    if (Is(k, {"ROLLBACK", "REVOKE", "REVOKEALL"})) { g.ArrowLine(0, kRed); return; }
    if (Is(k, {"REDO"})) { g.ArrowLine(1, kBlue); return; }
    if (Is(k, {"COMMIT", "COMMITON", "GRANT", "OUTPUT_ON", "DBMS_ENABLE", "PROFILER_ENABLE", "LOGENABLE", "TRACEENABLE", "LOGGINGON", "AUTOEXTENDON", "READWRITE"})) { g.Check(); return; }
    if (Is(k, {"COMMITOFF", "OUTPUT_OFF", "DBMS_DISABLE", "PROFILER_DISABLE", "LOGDISABLE", "TRACEDISABLE", "LOGGINGOFF", "AUTOEXTENDOFF"})) { g.Cross(kGrey); return; }
    if (Is(k, {"DELCOLUMN", "DELCOL", "TRUNCATE"})) { g.Grid(k == "TRUNCATE" ? kGrey : kBlue); g.Cross(kRed, {11.5, 11.5}, 3); return; }
    if (Is(k, {"CLOSE", "CLOSEALL", "OBJCLOSE", "BUTTONNO"})) { g.Cross(kInk); return; }
    // Emptying a whole container, told apart from dropping one object beside it.
    if (Is(k, {"PURGE"})) { g.Box(kGrey); g.Cross(kRed, {11.5, 11.5}, 3); return; }
    if (Is(k, {"DEL", "DELETE", "DROP", "DELOBJ", "CLEARCOND", "BOOKCLEAR"})) { g.Cross(kRed); return; }
    if (Is(k, {"ADDCOLUMN", "ADDCOL", "INCOL"})) { g.Grid(); g.Plus(); return; }
    if (Is(k, {"ADDFILTER"})) { g.Funnel(); g.Plus(); return; }
    if (Is(k, {"DATAFILEADD"})) { g.Cylinder(); g.Plus(); return; }
    if (Is(k, {"NEW", "ADD", "NEWAS", "NEWOBJ", "ADDCONTROL", "ADDSQL", "ADDWATCH", "ADDTO"})) { g.Page(); g.TextLines(kGrey, 8); g.Plus(); return; }
    if (Has(k, {"REFRESH", "REBUILD", "SWITCH"})) { g.Refresh(); return; }
    if (Has(k, {"FILTER"})) { g.Funnel(); return; }
    if (Has(k, {"FIND", "SEARCH"})) { g.Magnifier(); return; }
    if (Has(k, {"COMPILE"})) { g.Gear(kAmber.darker(110)); if (Has(k, {"ALL"})) g.Plus(kBlue); return; }
    if (Has(k, {"ANALYZE"})) { g.Bars(false); return; }
    if (Is(k, {"COPY", "COPYSCRIPT"})) { g.Pages(); return; }
    if (Is(k, {"PASTE"})) { g.Clipboard(); return; }
    if (Is(k, {"CUT"})) { g.Scissors(); return; }
    if (Has(k, {"EXPORT"})) { g.Grid(kGreen); g.ArrowLine(1, kRed); return; }
    if (Has(k, {"IMPORT"})) { g.Grid(kGreen); g.ArrowLine(0, kBlue); return; }
    if (Has(k, {"ROLE"})) { g.Person({5.5, 0}, kPurple); g.Person({10.5, 1}, kBlue); if (k == "ROLEP") g.Label("P", kAmber); return; }
    if (Has(k, {"PROFILE"})) { g.Page(); g.Person({8, 2}, kTeal); return; }
    if (Has(k, {"USER", "SESSION", "RECORD"})) { g.Person(); if (k == "USERL") g.Label("L", kRed); if (k == "USERU") g.Label("U", kGreen); if (k == "USERE") g.Label("E", kAmber); if (k == "USEREL") { g.Label("E", kAmber, 0.5); g.Label("L", kRed); } return; }
    if (Has(k, {"LOCK", "READONLY", "SECURITY", "SYSTEMPRIV"})) { g.Lock(); return; }
    if (Is(k, {"PKEY", "RKEY"})) { g.Key(k == "PKEY" ? kAmber : kGrey); return; }
    if (Has(k, {"TABLESPACE", "DATAFILE", "STORAGE", "INSTANCE", "CONTROLFILE", "ARCHIVE", "RESOURCE", "ROLLBACK", "RESIZE", "SHRINK", "CHECKPOINT"})) { g.Cylinder(SuffixColor(k, kTeal)); return; }
    if (Has(k, {"REDO", "LOGFILE"})) { g.Page(); g.TextLines(SuffixColor(k, kTeal)); return; }
    if (Has(k, {"SERVER", "CONNECT", "CONN"})) { g.Server(); return; }
    if (Has(k, {"BOOKMARK"})) { g.Flag(kBlue); return; }
    if (Has(k, {"PLAN", "TREE"})) { g.Badge("", kGreen); g.TreeBox(true); return; }
    if (Is(k, {"ORDER", "HASH", "PARALLEL", "REMOTE", "BITMAP", "COUNT", "UPDATE", "OTHER", "SELECT", "INSERT", "ALTER", "NONE"})) { g.Badge(k.left(1), HashColor(k)); return; }
    if (Has(k, {"GRIDEDIT", "EDITABLE"})) { g.Grid(); g.Pen(); return; }
    if (Has(k, {"EDIT", "PEN", "RENAME"})) { g.Page(); g.Pen(); return; }
    if (Has(k, {"GRIDREAD", "READ"})) { g.Grid(kGrey); return; }
    if (Has(k, {"LISTREC", "LIST", "BROWSEREC", "FIELD", "DATA"})) { g.Grid(); return; }
    if (Has(k, {"PROP", "PARAMETER"})) { g.Page(); g.TextLines(kAmber); return; }
    if (Has(k, {"HELP", "TOOLTIP"})) { g.Badge("?", kBlue); return; }
    if (Has(k, {"MORE", "MENU", "DROPDOWN"})) { g.Dots(); return; }
    if (Has(k, {"TIME", "IDLE", "RUNNING", "LOCKING"})) { g.Clock(); return; }
    if (Has(k, {"WINDOW", "ARRANGE", "VERT", "HORI", "OBJWIN", "SQLWIN", "SHOWMINMAX", "VTOTAL", "VDETA"})) { g.Window(); return; }
    if (Has(k, {"SQL", "PLSQL", "QUERY", "MASTER", "OBJECT", "RAZUDARIV", "TEXT", "SCRIPT"})) {
        const bool red = Has(k, {"RAZUDARIV"});
        g.Page(); g.TextLines(red ? kRed : kBlue);
        if (red || k == "MASTER") g.Label(k.left(1), red ? kRed : kBlue);
        return;
    }
    if (Has(k, {"VARIABLE", "BIND", "ARG", "RETURN"})) { g.Badge(k == "RETURN" ? "R" : "x", kTeal); return; }
    if (Has(k, {"WATCH"})) { g.Eye(); return; }
    if (Has(k, {"SORT"})) { g.Sort(true); return; }
    g.Badge(k.isEmpty() ? QString() : k.left(1), HashColor(k));
}

bool g_registered = false;

} // namespace

QPixmap ImageLists::Paint(const QString& key, const QSize& size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double s = qMin(size.width(), size.height()) / 16.0;
    p.translate((size.width() - 16 * s) / 2, (size.height() - 16 * s) / 2);
    p.scale(s, s);
    Glyphs g(p);
    Draw(g, key);
    return pm;
}

QStringList ImageLists::ListNames()
{
    QStringList out;
    for (const ListDef& d : kLists)
        out << QString::fromLatin1(d.name);
    return out;
}

QSize ImageLists::PictureSize(const QString& list)
{
    const ListDef* d = Find(list);
    return d ? QSize(d->width, d->height) : QSize();
}

QStringList ImageLists::Keys(const QString& list)
{
    QStringList out;
    if (const ListDef* d = Find(list))
        for (const QString& e : QString::fromLatin1(d->entries).split(QLatin1Char('|')))
            out << (e.startsWith(QLatin1Char('~')) ? QString() : e);
    return out;
}

void ImageLists::Register()
{
    if (g_registered)
        return;
    g_registered = true;
    IconRegistry& reg = IconRegistry::Instance();
    for (const ListDef& d : kLists) {
        const QString list = QString::fromLatin1(d.name);
        reg.Clear(list);
        for (const QString& e : QString::fromLatin1(d.entries).split(QLatin1Char('|'))) {
            const bool hinted = e.startsWith(QLatin1Char('~'));
            const QString drawn = hinted ? e.mid(1) : e;
            QIcon icon;
            for (const QSize& sz : {QSize(d.width, d.height), QSize(16, 16), QSize(24, 24)})
                icon.addPixmap(Paint(drawn, sz));
            reg.Add(list, hinted ? QString() : e, icon);
        }
    }
}

QIcon ImageLists::Icon(const QString& key)
{
    QIcon icon;
    for (int size : {16, 24})
        icon.addPixmap(Paint(key, QSize(size, size)));
    return icon;
}
