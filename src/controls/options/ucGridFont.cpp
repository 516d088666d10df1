#include "controls/options/ucGridFont.h"

#include "common/modProperties.h"
#include "controls/flexgrid/FlexGrid.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

const QString ucGridFont::kDefault = QStringLiteral("[Default]");

ucGridFont::ucGridFont(QWidget* parent) : OptionPage(parent)
{
    cmbFont = NewEditableCombo(QStringLiteral("cmbFont"));
    cmbSize = NewEditableCombo(QStringLiteral("cmbSize"));
    msFlexColor = new FlexGrid(this);
    msFlexColor->setObjectName(QStringLiteral("msFlexColor"));
    m_initial = msFlexColor->font();

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Font Name:"), this), 0, 0);
    top->addWidget(cmbFont, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Font Size:"), this), 1, 0);
    top->addWidget(cmbSize, 1, 1);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(msFlexColor, 1);

    connect(cmbFont, &QComboBox::textActivated, this, &ucGridFont::ChooseFont);
    connect(cmbSize, &QComboBox::textActivated, this, &ucGridFont::ChooseSize);
}

void ucGridFont::LoadProp()
{
    cmbFont->clear();
    cmbFont->addItem(kDefault);
    cmbFont->addItems(QFontDatabase::families());
    cmbSize->clear();
    cmbSize->addItem(kDefault);
    for (int s = 5; s <= 72; ++s)
        cmbSize->addItem(QString::number(s));
    cmbFont->setEditText(GetOrSaveProp(QStringLiteral("GridFontName"), kDefault));
    cmbSize->setEditText(GetOrSaveProp(QStringLiteral("GridFontSize"), kDefault));
    msFlexColor->setCols(3);
    msFlexColor->setRows(5);
    msFlexColor->setTextMatrix(0, 1, QStringLiteral("Name"));
    msFlexColor->setTextMatrix(0, 2, QStringLiteral("Value"));
    for (int r = 1; r <= 4; ++r) {
        msFlexColor->setTextMatrix(r, 1, QStringLiteral("Data 100") + QString::number(r));
        msFlexColor->setTextMatrix(r, 2, QStringLiteral("Data 200") + QString::number(r));
    }
    QFont f = m_initial;
    if (cmbFont->currentText() != kDefault)
        f.setFamily(cmbFont->currentText());
    bool ok = false;
    const double size = cmbSize->currentText().toDouble(&ok);
    if (cmbSize->currentText() != kDefault && ok && size > 0)
        f.setPointSizeF(size);
    msFlexColor->setFont(f);
}

void ucGridFont::ChooseFont(const QString& name)
{
    MarkPageChanged();
    QFont f = msFlexColor->font();
    f.setFamily(name == kDefault ? m_initial.family() : name);
    msFlexColor->setFont(f);
}

void ucGridFont::ChooseSize(const QString& size)
{
    MarkPageChanged();
    QFont f = msFlexColor->font();
    bool ok = false;
    const double v = size.toDouble(&ok);
    if (size == kDefault)
        f.setPointSizeF(m_initial.pointSizeF());
    else if (ok && v > 0)
        f.setPointSizeF(v);
    msFlexColor->setFont(f);
}

void ucGridFont::SaveProp()
{
    if (!bChanged)
        return;
    const QString name = cmbFont->currentText();
    const QString size = cmbSize->currentText();
    GetOrSaveProp(QStringLiteral("GridFontName"), name == kDefault ? QString() : name, true);
    GetOrSaveProp(QStringLiteral("GridFontSize"), size == kDefault ? QString() : size, true);
    bChanged = false;
}
