#include "schema/ParallelFields.h"

void ParallelFields::ClickParallel(bool checked)
{
    chkParallel.checked = checked;
    if (checked) {
        optPallDefault.enabled = optPallValue.enabled = txtPallValue.enabled = true;
        return;
    }
    // emptying the degree here is no change of it: the selection is this handler's
    txtPallValue.text.clear();
    optPallDefault.checked = true;
    optPallValue.checked = false;
    optPallDefault.enabled = optPallValue.enabled = txtPallValue.enabled = false;
}

void ParallelFields::ChooseDefault()
{
    optPallDefault.checked = true;
    optPallValue.checked = false;
    txtPallValue.text.clear();
    txtPallValue.enabled = false;
}

void ParallelFields::ChooseValue()
{
    optPallValue.checked = true;
    optPallDefault.checked = false;
    txtPallValue.enabled = true;
}

void ParallelFields::TypeDegree(const QString& text)
{
    txtPallValue.text = text;
    if (!text.isEmpty()) {
        optPallDefault.checked = false;
        optPallValue.checked = true;
    }
}
