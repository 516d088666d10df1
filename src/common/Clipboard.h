#pragma once

#include <QString>

// Plain-text clipboard transfer for the copy and paste commands.
void CopyTextToClipboard(const QString& text);
// The clipboard's text with CR LF line ends; the empty text when it holds none.
QString GetClipboardText();
