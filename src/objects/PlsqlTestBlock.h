#pragma once

#include <QString>
#include <QVector>

#include <functional>

// One row of ALL_ARGUMENTS (DATA_LEVEL 0) as display text; a NULL is empty text.
struct ArgumentRow {
    QString objectName;
    QString argumentName;
    QString inOut;
    QString dataType;
    QString typeOwner;
    QString typeName;
    QString typeSubname;
    QString sequence;
    QString position;
};

// The test scripts handed to the browser's hosts: an anonymous block per subprogram that
// calls it with every argument named. Scalars are bound (":" and the name, or a name made from
// it when it cannot be a bind's), non-scalars are declared locals, a function's result goes to
// :RTN. The comment lines after the call ("      --", TAB, bind name, TAB, type, TAB,
// direction) are read back by the debugger, which makes a parameter of each, so their layout
// is fixed. Owners, object names, type names and formal
// argument names that are not plain upper-case identifiers are double-quoted. Lines end in CR LF.
class PlsqlTestBlock {
public:
    // Decides which argument rows a block keeps; empty keeps them all. The result row of a
    // function is always kept, so that :RTN keeps its comment line.
    using ArgumentFilter = std::function<bool(const QString& argumentName)>;

    static constexpr int kNoOverload = 999;

    // One subprogram. kind: "PROCEDURE", "FUNCTION", or "PACKAGE" for a packaged one (then
    // package names its package); synonym owner and name are empty unless the object was
    // reached through a synonym ("PUBLIC": a public one). No line break after "END;".
    static QString BuildTestBlock(const QString& kind, const QString& owner, const QString& name, const QString& package,
                                  const QString& synonymOwner, const QString& synonymName, const QVector<ArgumentRow>& rows,
                                  const ArgumentFilter& keep = {});
    // Every subprogram of a package from its rows in (object name, overload, sequence) order,
    // each block followed by two CR LF. A package without rows gives empty text.
    static QString BuildPackageTestBlocks(const QString& owner, const QString& package, const QString& synonymOwner,
                                          const QString& synonymName, const QVector<ArgumentRow>& rows);

    // owner.name[.subname] of a user-defined type; empty without an owner.
    static QString GetQualifiedTypeName(const QString& typeOwner, const QString& typeName, const QString& typeSubname);
    // The data types passed as declared locals rather than binds.
    static bool IsNonScalar(const QString& dataType);
};
