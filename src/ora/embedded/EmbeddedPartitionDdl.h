#pragma once

#include "ora/embedded/EmbeddedLexer.h"
#include "ora/embedded/EmbeddedPhysicalClause.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Reads the partition clauses of the demo instance's DDL: PARTITION BY schemes, partition and
// subpartition lists with their bounds and attributes, and the statements' small words.
class EmbeddedPartitionDdl {
public:
    using Token = EmbeddedLexer::Token;
    using Attributes = EmbeddedPhysicalClause::Attributes;

    static inline const QString kMax = QStringLiteral("MAXVALUE");
    static inline const QString kDefault = QStringLiteral("DEFAULT");

    [[noreturn]] static void Refuse(int code, const QString& text, const QVector<Token>& t = {}, int at = -1);

    [[noreturn]] static void Unsupported(const QString& what);

    // [owner.]name from t[at]; at moves past it.
    static QPair<QString, QString> ReadName(const QVector<Token>& t, int& at, const QString& schema, int code, const char* refusal);

    // Splits t[from..to] at the commas of its own level.
    static QVector<QPair<int, int>> Items(const QVector<Token>& t, int from, int to);

    // One partition or subpartition as a statement writes it.
    struct Piece {
        QString name;
        QString highValue;   // as written
        QStringList values;  // each value as written
        Attributes attributes;
        QVector<Piece> subs;
        int subCount = 0;    // SUBPARTITIONS n
        int at = 0;
    };

    struct Scheme {
        QString method, subMethod;
        QStringList keys, subKeys; // as written
        QVector<Piece> parts;
        int hashCount = 0, subCount = 0;
    };

    static Attributes ReadAttributes(const QVector<Token>& t, int from, int to, bool dba);

    // Reads a bound's value list "(a, b)" at t[open].
    static QStringList ReadValues(const QString& sql, const QVector<Token>& t, int open, int& after);

    // PARTITION name [VALUES LESS THAN (..) | VALUES (..)] [attributes] [(SUBPARTITION ..., ...) | SUBPARTITIONS n]
    static Piece ReadPiece(const QString& sql, const QVector<Token>& t, int from, int to, const char* word, const QString& method, bool dba);

    // The subpartition list that ReadPiece found after a partition, read by the subpartitioning method.
    static void ReadSubs(const QString& sql, const QVector<Token>& t, Piece& p, const QString& subMethod, bool dba);

    // The PARTITION BY clause from t[at] (the word PARTITION) to t[end].
    static Scheme ReadScheme(const QString& sql, const QVector<Token>& t, int at, int end, bool dba, bool index);

    static int FindClause(const QVector<Token>& t, int from);

    static int StatementEnd(const QVector<Token>& t);

    // Reads the trailing "UPDATE GLOBAL INDEXES" or "UPDATE INDEXES" off t[.. end]; end moves before it.
    static bool TakeUpdate(const QVector<Token>& t, int& end);

    static QStringList Written(const QString& highValue);

    // The last ENABLE or DISABLE ROW MOVEMENT at the statement's own level from t[from]: true
    // for ENABLE; none when the statement writes neither.
    static std::optional<bool> RowMovement(const QVector<Token>& t, int from);

private:
    static QString TextOf(const QString& sql, const QVector<Token>& t, int from, int to);

    // Skips the attribute words after a partition's head up to its sub list or end.
    static int AttributesEnd(const QVector<Token>& t, int from, int to);

    static QStringList ReadColumns(const QVector<Token>& t, int open, int& after);
};
