#include "common/Clipboard.h"

#include "common/TextFiles.h"

#include <QClipboard>
#include <QGuiApplication>

void CopyTextToClipboard(const QString& text)
{
    if (QClipboard* cb = QGuiApplication::clipboard())
        cb->setText(text);
}

QString GetClipboardText()
{
    const QClipboard* cb = QGuiApplication::clipboard();
    return cb ? ToCrLf(cb->text()) : QString();
}
