#include "objects/ArgumentTree.h"

ArgumentTree::Cells ArgumentTree::ArgumentCells(const Record& r)
{
    Cells c;
    const bool result = r.value(1) == QLatin1String("0");
    c.argument = result ? QStringLiteral("[RETURN]") : r.value(3);
    c.inOut = c.argument.isEmpty() ? QString() : r.value(4);
    QString suffix;
    if (!r.value(9).isEmpty())
        suffix = QStringLiteral(" (") + r.value(9);
    if (!r.value(10).isEmpty())
        suffix = suffix.isEmpty() ? QStringLiteral(" (") + r.value(10) : suffix + u',' + r.value(10);
    if (!suffix.isEmpty())
        suffix += u')';
    if (!r.value(6).isEmpty()) {
        c.type = r.value(6) + u'.' + r.value(7);
        if (!r.value(8).isEmpty())
            c.type += u'.' + r.value(8);
        c.type += suffix;
    } else {
        c.type = r.value(5) + suffix;
    }
    return c;
}

QVector<ArgumentTree::Row> ArgumentTree::PackageTree(const QVector<Record>& records)
{
    QVector<Row> rows;
    double prevPos = -1, prevSeq = -1;
    int nodes = 0;
    for (const Record& r : records) {
        const double seq = r.value(0).toDouble();
        const double pos = r.value(1).toDouble();
        const bool newNode = prevPos == -1 || prevSeq >= seq || prevPos >= pos;
        if (newNode) {
            if (nodes > 0)
                rows.push_back({Row::Separator, 0, {}, false, {}});
            Row node;
            node.sort = Row::Node;
            node.number = ++nodes;
            node.name = r.value(2);
            node.function = r.value(1) == QLatin1String("0");
            rows.push_back(node);
            // a procedure's first argument has a row of its own; a function's result sits on the node
            if (!node.function)
                rows.push_back({Row::Argument, 0, {}, false, {}});
        } else {
            rows.push_back({Row::Argument, 0, {}, false, {}});
        }
        rows.last().cells = ArgumentCells(r);
        prevPos = pos;
        prevSeq = seq;
    }
    return rows;
}

PanelQuery ArgumentTree::PackageQuery(const QString& owner, const QString& package)
{
    return {QStringLiteral("select SEQUENCE, POSITION, OBJECT_NAME, ARGUMENT_NAME,IN_OUT, DATA_TYPE, TYPE_OWNER,TYPE_NAME,TYPE_SUBNAME,"
                           "  DATA_LENGTH ,  DATA_PRECISION  from all_arguments where   PACKAGE_NAME =:name and owner =:owner "
                           " and data_level = 0 order by object_name,overload, position "),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), package}}};
}

PanelQuery ArgumentTree::StandaloneQuery(const QString& owner, const QString& name)
{
    return {QStringLiteral("select SEQUENCE, POSITION, OBJECT_NAME, ARGUMENT_NAME,IN_OUT, DATA_TYPE, TYPE_OWNER,TYPE_NAME,TYPE_SUBNAME,"
                           "   DATA_LENGTH ,  DATA_PRECISION  from all_arguments where  OBJECT_NAME =:name and owner =:owner and "
                           " PACKAGE_NAME is null  and data_level = 0  order by object_name, sequence "),
            {{QStringLiteral("owner"), owner}, {QStringLiteral("name"), name}}};
}
