#include "dba/topsql/PlanStatSql.h"

#include "common/DisplayRoutines.h"
#include "dba/plan/PlanIcons.h"
#include "dba/plan/PlanTree.h"

#include <stdexcept>

QString PlanStatSql::Query(bool last)
{
    const QString select =
        last ? QStringLiteral("SELECT p.id,  p.operation,  p.object_owner, p.object_name, p.options, s.LAST_OUTPUT_ROWS OUTPUT_ROWS,"
                              " s.LAST_CR_BUFFER_GETS CR_BUFFER_GETS, s.LAST_CU_BUFFER_GETS CU_BUFFER_GETS,"
                              " s.LAST_DISK_READS DISK_READS, s.LAST_DISK_WRITES DISK_WRITES, s.LAST_ELAPSED_TIME ELAPSED_TIME ")
             : QStringLiteral("SELECT p.id,  p.operation,  p.object_owner, p.object_name, p.options, s.OUTPUT_ROWS, s.CR_BUFFER_GETS,"
                              " s.CU_BUFFER_GETS, s.DISK_READS, s.DISK_WRITES, s.ELAPSED_TIME  ");
    const QString stats =
        last ? QStringLiteral("(SELECT  child_number, address, operation_id, LAST_OUTPUT_ROWS, LAST_CR_BUFFER_GETS,"
                              " LAST_CU_BUFFER_GETS, LAST_DISK_READS, LAST_DISK_WRITES, LAST_ELAPSED_TIME "
                              " FROM  v$sql_plan_statistics WHERE address = :stid) s    ")
             : QStringLiteral("(SELECT  child_number, address, operation_id, OUTPUT_ROWS, CR_BUFFER_GETS, CU_BUFFER_GETS,"
                              " DISK_READS, DISK_WRITES, ELAPSED_TIME  FROM  v$sql_plan_statistics WHERE address = :stid) s    ");
    // A plan line and its figures have the same number: the server counts both from 0.
    return select
           + QStringLiteral("FROM (SELECT address, child_number, id,  operation,  object_owner, object_name, options  FROM "
                            " v$SQL_PLAN WHERE address = :stid AND   child_number = ")
           + QStringLiteral(" (SELECT MAX(child_number) FROM  v$SQL_PLAN  WHERE address =:stid) ") + QStringLiteral(" ) p,  ")
           + stats
           + QStringLiteral("WHERE  p.address = s.address AND  p.id = s.operation_id  AND p.child_number = s.child_number   ");
}

QStringList PlanStatSql::Headers()
{
    return {QStringLiteral("ID"),          QStringLiteral("Main"),       QStringLiteral("Rows"),
            QStringLiteral("CU Buffer Gets"), QStringLiteral("CR Buffer Gets"), QStringLiteral("Disk Reads"),
            QStringLiteral("Disk Writes"), QStringLiteral("Elapsed"),    QStringLiteral("Owner"),
            QStringLiteral("Object")};
}

QString PlanStatSql::IconKey(const QString& operation)
{
    if (operation == QLatin1String("FIXED TABLE") || operation == QLatin1String("TABLE")
        || operation == QLatin1String("UPDATE"))
        return QStringLiteral("OTHER");
    return PlanIconKey(operation);
}

QString PlanStatSql::ElapsedText(const QString& micros)
{
    if (micros.trimmed().isEmpty())
        return QString();
    bool ok = false;
    const double v = micros.trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error("Type mismatch");
    return DisplayRoutines::FormatCentiseconds(v / 10000.0);
}

PlanStatSql::Row PlanStatSql::MakeRow(const Line& l)
{
    bool ok = false;
    const int id = l.id.trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("Type mismatch");
    Row r;
    QString main;
    r.icon = IconKey(l.operation);
    if (l.id.trimmed() == QLatin1String("0")) {
        main = l.operation;
        r.icon = QStringLiteral("TREE");
    } else if (l.objectName.isEmpty()) {
        main = l.operation;
    } else if (l.options.isEmpty()) {
        main = l.operation + QLatin1Char(' ') + l.objectOwner + QLatin1Char('.') + l.objectName;
    } else {
        main = l.operation + QStringLiteral(" (") + l.options + QStringLiteral(") ") + l.objectOwner + QLatin1Char('.')
               + l.objectName;
    }
    r.itemData = id;
    r.cells = {QString::number(id + 1),
               main,
               PlanTree::FormatStatFigure(l.outputRows),
               PlanTree::FormatStatFigure(l.cuBufferGets),
               PlanTree::FormatStatFigure(l.crBufferGets),
               PlanTree::FormatStatFigure(l.diskReads),
               PlanTree::FormatStatFigure(l.diskWrites),
               ElapsedText(l.elapsedTime),
               l.objectOwner,
               l.objectName};
    return r;
}
