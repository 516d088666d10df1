#include "controls/grid/ValueViewer.h"

namespace {
ValueViewer::Viewer& TheViewer()
{
    static ValueViewer::Viewer v;
    return v;
}
ValueViewer::Formatter& TheFormatter()
{
    static ValueViewer::Formatter f;
    return f;
}
} // namespace

void ValueViewer::SetViewer(Viewer v) { TheViewer() = std::move(v); }
void ValueViewer::SetFormatter(Formatter f) { TheFormatter() = std::move(f); }

bool ValueViewer::Show(Request& request)
{
    return TheViewer() ? TheViewer()(request) : false;
}

QString ValueViewer::Format(const QString& text)
{
    return TheFormatter() ? TheFormatter()(text) : text;
}
