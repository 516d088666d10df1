#pragma once

#include <QList>
#include <QString>

class CGoXML;
class ITreeGrid;

// The tree file: an XML list of FOLDER and FILE nodes in display order, each with its
// level, visibility, leaf number or folder state and one COL_n element per grid column.
// It holds the saved connections and the script library index. Also the older
// TAB-separated text form of the same rows.
class TreeFile {
public:
    enum class LoadStatus {
        Missing,    // no file: the grid was left as it was
        Unreadable, // the file does not parse: the grid is empty and the file must be kept
        Stopped,    // a node broke the format: the rows before it were loaded
        Loaded
    };
    struct LoadResult {
        LoadStatus status = LoadStatus::Missing;
        int selectedNode = 0;
        QString error;
    };

    static QString Declaration();
    // The declaration and an empty TREE, the start of every whole-file write.
    static QString EmptyDocumentText();

    // Replaces the grid's rows by the file's. Without treeMode only the leaves load, as a
    // flat list at level 1, all shown. The current row follows SELECTED_NODE.
    static LoadResult Load(const QString& path, ITreeGrid& grid, bool treeMode);
    // NODE_VISIBLE: "True"/"False" in any case; anything else shows only level 1.
    static bool IsShown(const QString& visibleText, int level);

    // The whole file for the grid; rows with an empty first cell are left out. SELECTED_NODE
    // is the current row, or selectedNode while the grid has none.
    static QString BuildText(const ITreeGrid& grid, int selectedNode = 0);
    // Writes BuildText through a temporary file; error gets the reason on failure. Without a
    // current row the file keeps its SELECTED_NODE.
    static bool Write(const QString& path, const ITreeGrid& grid, QString* error);
    // The text with each character that XML cannot hold (control characters but TAB, LF and
    // CR, U+FFFE, U+FFFF, an unpaired surrogate) replaced by U+FFFD. Every text the readers
    // give has been through it.
    static QString StorableText(const QString& text);

    // The NODE elements of an open document as their texts, in document order.
    struct Node {
        QString type, id, state, level, visible;
        bool hasCol1 = false;
        QString col1;
    };
    static QList<Node> Nodes(const CGoXML& doc);

    // Single-leaf changes of an open document. FindLeaf gives the 0-based position of the
    // FILE node that loads as the row numbered id, -1 when none does (numbers of 0 or less
    // never match), kSharedNumber when two loaded nodes carry the number: a change must
    // then not be written.
    static constexpr int kSharedNumber = -2;
    static int FindLeaf(const CGoXML& doc, qint32 id);
    static QString SharedNumberText(const QString& path, qint32 id);
    // SELECTED_NODE: the current row, 0 for an empty grid; left as it is while the grid has
    // rows but no current row.
    // Writes the row's flags and texts into the node; column elements it lacks stay absent.
    static bool UpdateLeaf(CGoXML& doc, int position, const ITreeGrid& grid, int row, bool writeLevel);
    static bool AppendLeaf(CGoXML& doc, const ITreeGrid& grid, int row);
    static bool SetSelectedNode(CGoXML& doc, const ITreeGrid& grid);

    // Older text form: first line the current row, then one TAB-separated line per row.
    struct OldLine {
        QString type, name, key, level, visible, rest;
    };
    static OldLine ParseOldTreeLine(const QString& line);
    // A leaf's line; the empty text for a folder.
    static QString BuildOldTreeLine(const ITreeGrid& grid, int row, int level, bool visible);
    // Columns 2 and on take the TAB-separated pieces; a column without a piece keeps its text.
    static void SetRowColumnTexts(ITreeGrid& grid, int row, const QString& text);
    static LoadResult LoadOld(const QString& text, ITreeGrid& grid, bool treeMode);
    static QString BuildOldText(const ITreeGrid& grid);
    // The older text after one leaf's "INSERT", "UPDATE" or "DELETE"; empty lines and
    // lines of no known kind are dropped. False, with the reason, when a line to replace
    // has a visibility that is neither "True" nor "False": the text must then stay.
    static bool UpdateOldText(const QString& text, const ITreeGrid& grid, int row, const QString& operation,
                              QString* out, QString* error);

    // A whole number of 32 bits, blanks around allowed; false for anything else.
    static bool ToWholeNumber(const QString& text, qint32* value);
};
