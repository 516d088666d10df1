#pragma once

#include "objects/PanelFetch.h"
#include "objects/PanelQuery.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The Script tab's text: the DDL that would create the selected users or roles again, with
// their roles (and a user's default roles), system and object privileges, a user's quotas
// and the consumer groups. Passwords show masked. Composed from the dictionary only; nothing
// of it runs.
class UserDdlScript {
public:
    using Fetch = std::function<PanelFetch(const PanelQuery&)>;

    // The queries of one block, in order: definition, roles, system privileges, object
    // privileges, quotas (users only), consumer groups.
    static QVector<PanelQuery> Queries(bool user, const QString& name);
    // One block from the results of Queries, in the same order. A refused consumer-group view
    // leaves a comment with the server's text; any other failure gives "" and error.
    static QString Block(bool user, const QString& name, const QVector<PanelFetch>& results, QString& error);
    // Every block for names, three empty lines between two; "" and error at the first failure.
    static QString Build(bool user, const QStringList& names, const Fetch& fetch, QString& error);
};
