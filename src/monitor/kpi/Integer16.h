#pragma once

#include <QString>

// A settings file's number as a 16-bit integer: blanks around it are allowed and a fraction
// rounds half to even. False for empty text, other text and numbers out of range.
bool ToInteger16(const QString& text, int& out);
