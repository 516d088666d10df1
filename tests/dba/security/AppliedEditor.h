#pragma once

#include "support/EventWait.h"

// An editor's Apply comes back by itself: this waits until its statements are back and how
// they ended has been shown.
template <typename Editor>
void Applied(Editor* editor)
{
    editor->Apply();
    WaitFor([editor] { return !editor->Busy(); }, 30000);
}

// A list asked for comes back by itself: this waits until it has.
template <typename Editor>
void Settled(Editor* editor)
{
    WaitFor([editor] { return !editor->Busy(); }, 30000);
}

// A tab panel's load comes back by itself: this waits until it has.
template <typename Panel>
void Loaded(Panel& panel)
{
    WaitFor([&panel] { return !panel.Loading(); }, 30000);
}
