#include "SharedServices.h"

#include "common/ImageLists.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/ValueViewer.h"
#include "controls/sqltext/SqlFormatter.h"
#include "controls/treegrid/TreeGridHooks.h"
#include "data/grid/frmCursor.h"
#include "sql/engine/ucMyVariable.h"

void InstallSharedServices()
{
    ImageLists::Register();
    TreeGridHooks::SetFormatSQL([](const QString& text) { return FormatSQL(text); });
    ValueViewer::SetFormatter([](const QString& text) { return FormatSQL(text); });
    TreeGridHooks::SetValueViewer([](const ValueViewerRequest& request) {
        frmValue* f = frmValue::Get();
        f->SetCaption(request.caption);
        f->Text1->SetText(request.text);
        f->ShowButtons(request.showButtons);
        f->isUpdate = false;
        f->SizeForm();
        f->exec();
        ValueViewerResult result{f->isUpdate, f->Text1->Text()};
        if (request.showButtons)
            f->ShowButtons(false);
        return result;
    });
    ucMyVariable::CursorViewer() = &frmCursor::ShowCursor;
}
