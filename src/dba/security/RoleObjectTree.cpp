#include "dba/security/RoleObjectTree.h"

#include "dba/security/ObjectPrivilegeTable.h"
#include "dba/security/SortedGridItems.h"
#include "objects/PanelFetch.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/WorkerThread.h"

#include <QTreeWidget>

namespace {
constexpr int kKeyRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
// on a type's placeholder while its objects are read
constexpr int kReadingRole = Qt::UserRole + 2;
const QString kRootKey = QStringLiteral("main");

QIcon NodeIcon(int image)
{
    IconRegistry& icons = IconRegistry::Instance();
    if (image == RoleObjectTree::kSchemaImage)
        return icons.Icon(QStringLiteral("ilucObjToolbar"), QStringLiteral("USER"));
    if (image == RoleObjectTree::kTypeImage)
        return icons.Icon(QStringLiteral("ilucObjToolbar"), QStringLiteral("FOLDER"));
    return icons.Icon(QStringLiteral("ImageObject"), image);
}
} // namespace

RoleObjectTree::RoleObjectTree(QTreeWidget* tree) : m_tree(tree) {}

void RoleObjectTree::SetSource(const OraDatabasePtr& db, WorkerThread* worker, QObject* owner)
{
    m_db = db;
    m_worker = worker;
    m_owner = owner ? owner : m_tree;
}

void RoleObjectTree::Begin()
{
    if (m_loads++ == 0)
        m_tree->setCursor(Qt::WaitCursor);
}

void RoleObjectTree::End()
{
    if (--m_loads == 0)
        m_tree->unsetCursor();
}

QString RoleObjectTree::UsersQuery() { return QStringLiteral("select username from all_users order by 1"); }

QString RoleObjectTree::ObjectsQuery()
{
    return QStringLiteral("select distinct object_name from all_objects where owner = :owner and object_type = :objtype"
                          " order by object_name");
}

int RoleObjectTree::Image(const QTreeWidgetItem* node) { return node ? node->data(0, kImageRole).toInt() : 0; }

QString RoleObjectTree::Key(const QTreeWidgetItem* node) { return node ? node->data(0, kKeyRole).toString() : QString(); }

QString RoleObjectTree::TypeOf(const QTreeWidgetItem* node)
{
    return IsObject(node) && node->parent() ? node->parent()->text(0) : QString();
}

QString RoleObjectTree::SchemaOf(const QTreeWidgetItem* node)
{
    return IsObject(node) && node->parent() && node->parent()->parent() ? node->parent()->parent()->text(0) : QString();
}

void RoleObjectTree::SetNode(QTreeWidgetItem* item, const QString& key, const QString& text, int image)
{
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kImageRole, image);
    item->setIcon(0, NodeIcon(image));
}

QTreeWidgetItem* RoleObjectTree::AddNode(QTreeWidgetItem* parent, const QString& key, const QString& text, int image)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    SetNode(item, key, text, image);
    return item;
}

QTreeWidgetItem* RoleObjectTree::Find(const QString& key) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (Key(*it) == key)
            return *it;
    return nullptr;
}

void RoleObjectTree::Say(const QString& text) const
{
    Dialogs::Get().MsgBox(text.isEmpty() ? WorkerThread::BusyText() : text,
                          Mb::OKOnly, QString(), m_tree);
}

void RoleObjectTree::Load(std::function<void(bool)> done)
{
    if (!m_db || !m_worker) {
        if (done)
            done(false);
        return;
    }
    Begin();
    m_tree->setEnabled(false);
    PanelFetch::Post(*m_worker, m_owner, m_db, PanelQuery{UsersQuery(), {}}, [this, done](const PanelFetch& f) {
        m_tree->setEnabled(true);
        End();
        Fill(f);
        if (done)
            done(f.ok);
    });
}

void RoleObjectTree::Fill(const PanelFetch& f)
{
    m_tree->clear();
    QTreeWidgetItem* root = AddNode(nullptr, kRootKey, QStringLiteral("Schemas"), kSchemaImage);
    if (!f.ok) {
        Say(f.error);
        return;
    }
    // thousands of nodes: added in one go, not one by one into a live tree
    QList<QTreeWidgetItem*> schemas;
    for (const QStringList& row : f.rows) {
        const QString schema = row.value(0);
        auto* s = new QTreeWidgetItem;
        SetNode(s, kRootKey + u'-' + schema, schema, kSchemaImage);
        for (const QString& type : ObjectPrivilegeTable::Types()) {
            auto* t = new QTreeWidgetItem(s);
            SetNode(t, Key(s) + u'-' + type, type, kTypeImage);
            new QTreeWidgetItem(t);
        }
        schemas << s;
    }
    root->addChildren(schemas);
    root->setExpanded(true);
}

bool RoleObjectTree::Expand(QTreeWidgetItem* node)
{
    if (!node || Image(node) != kTypeImage || node->childCount() == 0 || !node->child(0)->text(0).isEmpty() || !node->parent())
        return false;
    if (!m_db || !m_worker)
        return false;
    QTreeWidgetItem* placeholder = node->child(0);
    if (placeholder->data(0, kReadingRole).toBool())
        return false;
    placeholder->setData(0, kReadingRole, true);
    placeholder->setData(0, Qt::DisplayRole, QStringLiteral("Loading..."));
    placeholder->setForeground(0, m_tree->palette().brush(QPalette::Disabled, QPalette::Text));
    const QString type = node->text(0), schema = node->parent()->text(0), key = Key(node);
    Begin();
    PanelFetch::Post(*m_worker, m_owner, m_db,
                     PanelQuery{ObjectsQuery(), {{QStringLiteral("owner"), schema}, {QStringLiteral("objtype"), type}}},
                     [this, key](const PanelFetch& f) {
                         End();
                         FillType(key, f);
                     });
    return true;
}

void RoleObjectTree::FillType(const QString& key, const PanelFetch& f)
{
    // the tree may have been read again meanwhile: the node by its key, if it is still there
    QTreeWidgetItem* node = Find(key);
    QTreeWidgetItem* placeholder = node && node->childCount() > 0 ? node->child(0) : nullptr;
    if (!placeholder || !placeholder->data(0, kReadingRole).toBool())
        return;
    placeholder->setData(0, kReadingRole, QVariant());
    placeholder->setData(0, Qt::DisplayRole, QString());
    placeholder->setData(0, Qt::ForegroundRole, QVariant());
    if (!f.ok) {
        Say(f.error);
        return;
    }
    const QString type = node->text(0);
    const int image = SortedGridItems::GetObjectTypeImage(type);
    QList<QTreeWidgetItem*> more;
    for (int i = 0; i < f.rows.size(); ++i) {
        const QString name = f.rows[i].value(0);
        QTreeWidgetItem* item = i == 0 ? placeholder : new QTreeWidgetItem;
        SetNode(item, Key(node) + u'-' + name, name, image);
        if (i > 0)
            more << item;
    }
    node->addChildren(more);
}
