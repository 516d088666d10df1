#include "controls/options/ucPropDefaultColor.h"

#include "common/ColorThemes.h"
#include "common/modProperties.h"
#include "controls/flexgrid/FlexGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ucPropDefaultColor::ucPropDefaultColor(QWidget* parent) : OptionPage(parent)
{
    lbDefault = new QLabel(QStringLiteral("Default Color:"), this);
    lbDefault->setObjectName(QStringLiteral("lbDefault"));
    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    cmbColor->addItems({QStringLiteral("None"), QStringLiteral("White"), QStringLiteral("Pink"), QStringLiteral("Green"),
                        QStringLiteral("Brown"), QStringLiteral("Grey"), QStringLiteral("Purple"), QStringLiteral("Blue")});
    cmbColor->setCurrentIndex(-1);
    msFlexColor = new FlexGrid(this);
    msFlexColor->setObjectName(QStringLiteral("msFlexColor"));
    msFlexColor->setCols(3);
    msFlexColor->setRows(5);
    msFlexColor->setTextMatrix(0, 1, QStringLiteral("Name"));
    msFlexColor->setTextMatrix(0, 2, QStringLiteral("Value"));
    for (int r = 1; r <= 4; ++r) {
        msFlexColor->setTextMatrix(r, 1, QStringLiteral("Name 00") + QString::number(r));
        msFlexColor->setTextMatrix(r, 2, QStringLiteral("Value 00") + QString::number(r));
    }
    auto* top = new QHBoxLayout;
    top->addWidget(lbDefault);
    top->addWidget(cmbColor);
    top->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(msFlexColor, 1);
    connect(cmbColor, &QComboBox::activated, this, &ucPropDefaultColor::OnSelect);
}

int ucPropDefaultColor::SelectedTheme() const
{
    const int i = cmbColor->currentIndex();
    return i < 0 ? -2 : i - 1;
}

void ucPropDefaultColor::OnSelect(int entry)
{
    MarkPageChanged();
    if (entry >= 0)
        ColorThemes::ColorFlexGrid(msFlexColor, entry - 1);
}

void ucPropDefaultColor::LoadProp()
{
    bChanged = false;
    bool ok = false;
    const int theme = GetOrSaveProp(QStringLiteral("color_theme"), QStringLiteral("-1")).trimmed().toInt(&ok);
    if (!ok || theme < -1 || theme > 6) {
        cmbColor->setCurrentIndex(-1);
        return;
    }
    cmbColor->setCurrentIndex(theme + 1);
    ColorThemes::ColorFlexGrid(msFlexColor, theme);
}

void ucPropDefaultColor::SaveProp()
{
    if (!bChanged)
        return;
    if (SelectedTheme() >= -1)
        GetOrSaveProp(QStringLiteral("color_theme"), QString::number(SelectedTheme()), true);
    bChanged = false;
}
