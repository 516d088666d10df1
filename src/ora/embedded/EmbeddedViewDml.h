#pragma once

#include "ora/embedded/EmbeddedSqlBinder.h"
#include "ora/embedded/EmbeddedUpdatableView.h"

// DML through a stored view or a sub-query in FROM, made DML on the table it writes, with
// the server's rules: which views and columns may be written (ORA-01732, ORA-01733), which
// table of a join (the key-preserved one: ORA-01779, ORA-01776, ORA-01752), WITH READ ONLY
// (ORA-42399) and WITH CHECK OPTION (ORA-01402). A view whose triggers take the statement
// instead stays the target: the engine runs them. Raises OraError.
class EmbeddedViewDml {
public:
    EmbeddedViewDml(const EmbeddedSqlBinder::Catalog& catalog, const EmbeddedSqlBinder::Keys& keys,
                    const EmbeddedSqlBinder::Views& views);
    // Rewrites the statement until its target is a table, or a view that its triggers write.
    void Rewrite(EmbeddedSqlTree::Statement& s) const;
    // What the view's query writes, for the dictionary and the grids.
    EmbeddedUpdatableView Analyze(const EmbeddedSqlTree::Query& q) const;
    // The query of a stored view, read; null when the name is no stored view. readOnly and
    // checkOption tell its restriction.
    EmbeddedSqlTree::QueryPtr ViewQuery(const QString& owner, const QString& name, bool* readOnly, bool* checkOption) const;

private:
    using Tree = EmbeddedSqlTree;
    // A stored view as the sub-query it stands for, under its own name unless aliased.
    Tree::FromPtr Expand(const Tree::From& target, const EmbeddedSqlBinder::StoredView& view) const;
    void OneTable(Tree::Statement& s, const Tree::FromPtr& view, const EmbeddedUpdatableView& a) const;
    void Joined(Tree::Statement& s, const Tree::FromPtr& view, const EmbeddedUpdatableView& a) const;
    void CheckOption(Tree::Statement& s, const Tree::Query& q, const Tree::From& table) const;
    void CheckRows(Tree::Statement& s, const Tree::Query& q, const Tree::From& table) const;
    QVector<EmbeddedSqlBinder::Column> TableColumns(const Tree::From& table) const;

    const EmbeddedSqlBinder::Catalog& m_catalog;
    const EmbeddedSqlBinder::Keys& m_keys;
    const EmbeddedSqlBinder::Views& m_views;
};
