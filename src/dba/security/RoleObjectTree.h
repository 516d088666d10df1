#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WorkerThread;

// The role editor's tree of schemas, object types and objects. Under each schema every
// grantable object type stands with one empty placeholder child; a type reads its objects at
// its first expansion, the first object taking the placeholder's place. A type without
// objects keeps the placeholder, so it is read again at its next expansion. Queries run on
// the worker; failures are shown and what was added stays.
class RoleObjectTree {
public:
    // Node pictures: 1 the root and the schemas, 2 the types, 3 and above an object.
    static constexpr int kSchemaImage = 1;
    static constexpr int kTypeImage = 2;

    explicit RoleObjectTree(QTreeWidget* tree);

    void SetSource(const OraDatabasePtr& db, WorkerThread* worker);
    QTreeWidget* Tree() const { return m_tree; }

    // The root "Schemas", a node per user of ALL_USERS with the types below it; the root
    // expanded. False when the query failed (said in a message box).
    bool Load();
    // A type node's objects read when its first child is still the empty placeholder; true
    // when the dictionary was asked.
    bool Expand(QTreeWidgetItem* node);

    static int Image(const QTreeWidgetItem* node);
    static QString Key(const QTreeWidgetItem* node);
    static bool IsObject(const QTreeWidgetItem* node) { return node && Image(node) > kTypeImage; }
    // For an object node: its type and schema; empty otherwise.
    static QString TypeOf(const QTreeWidgetItem* node);
    static QString SchemaOf(const QTreeWidgetItem* node);
    // A node by its key, or null.
    QTreeWidgetItem* Find(const QString& key) const;

    static QString UsersQuery();
    static QString ObjectsQuery();

private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image);
    static void SetNode(QTreeWidgetItem* item, const QString& key, const QString& text, int image);
    void Say(const QString& text) const;

    QTreeWidget* m_tree;
    OraDatabasePtr m_db;
    WorkerThread* m_worker = nullptr;
};
