#include "import/frmValue.h"

#include "platform/Twips.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace brellox {

frmValue::frmValue(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dummy"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    layout->addWidget(Text1);
    layout->addStretch();
    resize(qMax(Twips::ToPixelsX(4800), 320), Text1->sizeHint().height() + 40);
}

bool frmValue::View(QWidget* owner, QString& text, bool)
{
    // Shown as designed: the window takes no colour theme.
    frmValue window(owner);
    window.Text1->setText(text);
    window.Text1->setCursorPosition(0);
    window.isUpdate = false;
    window.exec();
    if (window.isUpdate)
        text = window.Text1->text();
    return window.isUpdate;
}

} // namespace brellox
