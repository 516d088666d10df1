#include "common/Clipboard.h"

#include "platform/TextCodec.h"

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
    return cb ? TextCodec::ToCrLf(cb->text()) : QString();
}
