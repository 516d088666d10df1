#include "controls/shared/ucLabel.h"

#include <QLabel>

ucLabel::ucLabel(QWidget* parent) : QWidget(parent), Label1(new QLabel(this))
{
    setBackStyle(1);
    setAlignment(0);
}

QFont ucLabel::Font() const { return Label1->font(); }

void ucLabel::setFont(const QFont& font)
{
    Label1->setFont(font);
    emit PropertyChanged(QStringLiteral("Font"));
}

bool ucLabel::FontBold() const { return Label1->font().bold(); }

void ucLabel::setFontBold(bool bold)
{
    QFont f = Label1->font();
    f.setBold(bold);
    Label1->setFont(f);
    emit PropertyChanged(QStringLiteral("FontBold"));
}

bool ucLabel::Enabled() const { return Label1->isEnabled(); }

void ucLabel::SetEnabled(bool enabled)
{
    Label1->setEnabled(enabled);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ucLabel::setBackStyle(int style)
{
    m_backStyle = style;
    Label1->setAutoFillBackground(style == 1);
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void ucLabel::setAlignment(int alignment)
{
    m_alignment = alignment;
    const Qt::Alignment h = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    Label1->setAlignment(h | Qt::AlignTop);
    emit PropertyChanged(QStringLiteral("Alignment"));
}

QString ucLabel::Caption() const { return Label1->text(); }

void ucLabel::setCaption(const QString& caption)
{
    Label1->setText(caption);
    emit PropertyChanged(QStringLiteral("Caption"));
}

void ucLabel::resizeEvent(QResizeEvent*) { Label1->setGeometry(0, 0, width(), height()); }

void ucLabel::InitProperties(const QFont& hostFont)
{
    Label1->setFont(hostFont);
    Label1->setText(objectName());
}

void ucLabel::ReadProperties(const QVariantMap& bag, const QFont& hostFont)
{
    setFontBold(bag.value(QStringLiteral("FontBold"), false).toBool());
    setCaption(bag.value(QStringLiteral("Caption"), objectName()).toString());
    setBackStyle(bag.value(QStringLiteral("BackStyle"), 1).toInt());
    setAlignment(bag.value(QStringLiteral("Alignment"), 0).toInt());
    SetEnabled(bag.value(QStringLiteral("Enabled"), true).toBool());
    // Read last, so the stored font decides the boldness.
    setFont(bag.value(QStringLiteral("Font"), hostFont).value<QFont>());
}

void ucLabel::WriteProperties(QVariantMap& bag, const QFont& hostFont) const
{
    auto put = [&bag](const char* name, const QVariant& value, const QVariant& def) {
        if (value != def)
            bag.insert(QLatin1String(name), value);
        else
            bag.remove(QLatin1String(name));
    };
    put("Caption", Caption(), objectName());
    put("BackStyle", m_backStyle, 1);
    put("Alignment", m_alignment, 0);
    put("Enabled", Enabled(), true);
    put("Font", Font(), hostFont);
    put("FontBold", FontBold(), false);
}
