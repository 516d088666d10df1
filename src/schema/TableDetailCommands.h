#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// What the table detail panel's buttons hand on: the REVOKE texts of the Grants tab, the
// batch requests of the index, constraint and trigger tabs, and the data buttons' states.
class TableDetailCommands {
public:
    // The grantee and the privilege of one row of the Grants list.
    static QString RevokeStatement(const QString& privilege, const QString& owner, const QString& table, const QString& grantee);
    static QString RevokeQuestion(const QString& privilege, const QString& grantee);
    // rows: the list's rows, each grantee, privilege, ...; every statement ended by ";" CR LF.
    static QString RevokeAll(const QVector<QStringList>& rows, const QString& owner, const QString& table);
    static QString RevokeAllQuestion(const QString& table);

    // One request to the batch dialog: names each followed by a TAB.
    struct Batch {
        QString objectType;
        QString schema;
        QString names;
        QString operation;
        bool operator==(const Batch& o) const
        {
            return objectType == o.objectType && schema == o.schema && names == o.names && operation == o.operation;
        }
    };
    // The requests of a lower-toolbar button on a tab; rows are the list's cells from column 1,
    // current the 1-based current row. None for a key the tab does not batch, or no rows.
    static QVector<Batch> BatchRequests(const QString& key, const QString& tab, const QVector<QStringList>& rows, int current,
                                        const QString& tableOwner);

    // The states of the data buttons that the actions change.
    struct DataButtons {
        bool commit = false, rollback = false, edit = true, readonly = false;
        QString browseImage = QStringLiteral("BROWSEREC");
        QString browseTip = QStringLiteral("Browse record by record");

        // The data grid wrote a change.
        void Changed(bool autoCommit);
        // Commit or rollback answered Yes.
        void Settled();
        void EditMode(int mode);
        void ViewMode(bool browse);
    };
};
