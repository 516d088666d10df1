#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the grid asks of the shared value viewer window and of the SQL formatter. Both live
// in other folders; their owners install them at start-up. Until then the grid uses a small
// viewer of its own and shows texts unformatted.
struct ValueViewerRequest {
    QString caption;
    QString text;
    bool showButtons = false; // Update and Cancel shown, text writable
    int colorIndex = 0;
    QWidget* parent = nullptr;
};

struct ValueViewerResult {
    bool isUpdate = false; // Update was pressed during this showing
    QString text;
};

namespace TreeGridHooks {
using ValueViewer = std::function<ValueViewerResult(const ValueViewerRequest&)>;
using Formatter = std::function<QString(const QString&)>;

void SetValueViewer(ValueViewer viewer); // empty restores the built-in one
ValueViewerResult ShowValueViewer(const ValueViewerRequest& request);
void SetFormatSQL(Formatter formatter);
QString FormatSQL(const QString& text);
} // namespace TreeGridHooks
