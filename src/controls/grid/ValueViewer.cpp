/*
 * Routes the grid's value display and text formatting through two replaceable function objects,
 * held in function-local statics that are built on first use.
 */
#include "controls/grid/ValueViewer.h"

#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"

#include <QPointer>

namespace {

// The program's shared value viewer window.
bool ShowInValueWindow(ValueViewer::Request& r)
{
    // exec() runs its own event loop, in which the form can be destroyed; the QPointer then turns
    // null.
    QPointer<frmValue> f = frmValue::Get();
    f->SetCaption(r.caption);
    f->Text1->SetText(r.text);
    f->ShowButtons(r.showButtons);
    // The window is shared, so an answer left from an earlier showing must be cleared.
    f->isUpdate = false;
    f->SizeForm();
    f->exec();
    if (!f) // unloaded by its close box: nothing to write back
        return false;
    r.text = f->Text1->Text();
    return f->isUpdate;
}

ValueViewer::Viewer& TheViewer()
{
    static ValueViewer::Viewer v = ShowInValueWindow;
    return v;
}
ValueViewer::Formatter& TheFormatter()
{
    static ValueViewer::Formatter f;
    return f;
}
} // namespace

void ValueViewer::SetViewer(Viewer v) { TheViewer() = v ? std::move(v) : Viewer(ShowInValueWindow); }
void ValueViewer::SetFormatter(Formatter f) { TheFormatter() = std::move(f); }

bool ValueViewer::Show(Request& request)
{
    return TheViewer() ? TheViewer()(request) : false;
}

QString ValueViewer::Format(const QString& text)
{
    return TheFormatter() ? TheFormatter()(text) : text;
}
