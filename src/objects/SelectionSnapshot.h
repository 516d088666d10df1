#pragma once

#include "objects/SelectionText.h"

class ucObjFm;

// The browser panel's lists as SelectionText reads them: the object list's rows with their
// selection and the field list's rows in the order shown.
class SelectionSnapshot {
public:
    static BrowserSelection Take(const ucObjFm& panel);
};
