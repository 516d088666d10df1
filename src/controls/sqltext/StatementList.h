#pragma once

#include <QString>

// What the statement splitter needs of the list it fills; the statement drop-down answers
// it. Rows count from 1.
class StatementList {
public:
    virtual ~StatementList() = default;

    virtual void Clear() = 0;
    virtual void SetRedraw(bool on) = 0;
    // Appends a row and returns its index.
    virtual qint32 AddItem(const QString& text, const QString& comment) = 0;
    virtual void SetItemTag(qint32 index, const QString& tag) = 0;
    virtual void SetItemIcon(qint32 index, const QString& key) = 0;
    virtual void HighlightRow(qint32 row) = 0;
    virtual void SetSelectedItem(qint32 index) = 0;
    virtual void SetEnsureVisible(qint32 index) = 0;
};
