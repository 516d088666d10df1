#pragma once

#include "ora/OraPtr.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class WorkerThread;
struct PanelFetch;

// The role editor's tree of schemas, object types and objects. Under each schema every
// grantable object type stands with one empty placeholder child; a type reads its objects at
// its first expansion, the first object taking the placeholder's place. A type without
// objects keeps the placeholder, so it is read again at its next expansion. Queries are queued
// on the worker and their rows come back by themselves; meanwhile the tree is greyed (a load)
// or the placeholder says it is loading (an expansion). Failures are shown and what was added
// stays.
class RoleObjectTree {
public:
    // Node pictures: 1 the root and the schemas, 2 the types, 3 and above an object.
    static constexpr int kSchemaImage = 1;
    static constexpr int kTypeImage = 2;

    explicit RoleObjectTree(QTreeWidget* tree);

    // owner: whose requests these are (its close cancels them); the tree when none.
    void SetSource(const OraDatabasePtr& db, WorkerThread* worker, QObject* owner = nullptr);
    QTreeWidget* Tree() const { return m_tree; }

    // The root "Schemas", a node per user of ALL_USERS with the types below it; the root
    // expanded. done gets false when the query failed (said in a message box).
    void Load(std::function<void(bool ok)> done = nullptr);
    // A type node's objects read when its first child is still the empty placeholder and not
    // being read already; true when the dictionary was asked.
    bool Expand(QTreeWidgetItem* node);
    // A load or an expansion is on its way.
    bool Busy() const { return m_loads > 0; }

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
    void Fill(const PanelFetch& f);
    void FillType(const QString& key, const PanelFetch& f);
    void Begin();
    void End();

    QTreeWidget* m_tree;
    OraDatabasePtr m_db;
    WorkerThread* m_worker = nullptr;
    QObject* m_owner = nullptr;
    int m_loads = 0;
};
