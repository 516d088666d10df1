#include "reports/ReportParameterPanel.h"

#include "ora/OraDatabase.h"
#include "ora/core/OraValue.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int kLabelWidth = 3300; // the widest caption, "Fragmention Threshold (1 - 100)%:"
constexpr int kFieldWidth = 3600;
constexpr int kDirectionInput = 1;
} // namespace

ReportParameterPanel::ReportParameterPanel(QWidget* parent) : QGroupBox(QStringLiteral(" Parameters "), parent)
{
    for (int i = 0; i < kSlots; ++i) {
        Label1[i] = new QLabel(this);
        Text1[i] = new QLineEdit(this);
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setEditable(true);
        Combo1[i]->setInsertPolicy(QComboBox::NoInsert);
        Combo1[i]->setMaxVisibleItems(20);
        Label1[i]->hide();
        Text1[i]->hide();
        Combo1[i]->hide();
    }
    cmdRun = new QPushButton(QStringLiteral("Run"), this);
    cmdRun->resize(Twips::ToPixelsX(1215), Twips::ToPixelsY(375));
    setMinimumHeight(Twips::ToPixelsY(2895));
}

void ReportParameterPanel::resizeEvent(QResizeEvent* e)
{
    QGroupBox::resizeEvent(e);
    cmdRun->move((width() - cmdRun->width()) / 2, height() - cmdRun->height() - Twips::ToPixelsY(200));
}

void ReportParameterPanel::ResetPara()
{
    for (int i = 0; i < kSlots; ++i) {
        Label1[i]->hide();
        Text1[i]->hide();
        Combo1[i]->hide();
        Combo1[i]->clear();
        Label1[i]->setProperty("bindName", QString());
        Label1[i]->setProperty("kind", QString());
    }
    m_varCount = 0;
}

void ReportParameterPanel::AddPara(int kind, const QString& name, const QString& description,
                                   const QString& defaultValue, const QStringList& listItems)
{
    if (m_varCount >= kSlots)
        return;
    const int i = m_varCount;
    Label1[i]->setText(description + QLatin1Char(':'));
    Label1[i]->setProperty("bindName", name);
    Label1[i]->setProperty("kind", QString::number(kind));
    Label1[i]->show();
    if (kind == 0) {
        Text1[i]->setText(defaultValue);
    } else {
        QComboBox* combo = Combo1[i];
        combo->addItem(QStringLiteral("%"));
        combo->addItems(listItems);
        if (defaultValue.isEmpty())
            combo->setCurrentIndex(0);
        else
            combo->setEditText(defaultValue);
    }
    ++m_varCount;
}

void ReportParameterPanel::ShowPara()
{
    for (int i = 0; i < kSlots; ++i) {
        Label1[i]->hide();
        Text1[i]->hide();
        Combo1[i]->hide();
    }
    const int left = Twips::ToPixelsX(200);
    for (int i = 0; i < m_varCount; ++i) {
        const int top = Twips::ToPixelsY(400 + 400 * i);
        QWidget* field = Field(i);
        const int height = field->sizeHint().height();
        Label1[i]->setGeometry(left, top, Twips::ToPixelsX(kLabelWidth), height);
        Label1[i]->show();
        field->setGeometry(left + Label1[i]->width() + Twips::ToPixelsX(100), top, Twips::ToPixelsX(kFieldWidth),
                           height);
        field->show();
    }
    if (m_varCount == 0) {
        Label1[0]->setText(QStringLiteral("No Parameter Required"));
        Label1[0]->setGeometry(left, Twips::ToPixelsY(400), Twips::ToPixelsX(kLabelWidth), Label1[0]->sizeHint().height());
        Label1[0]->show();
    }
    show();
}

QString ReportParameterPanel::Kind(int slot) const { return Label1[slot]->property("kind").toString(); }
QString ReportParameterPanel::BindName(int slot) const { return Label1[slot]->property("bindName").toString(); }

QWidget* ReportParameterPanel::Field(int slot) const
{
    return Kind(slot) == QLatin1String("1") ? static_cast<QWidget*>(Combo1[slot]) : Text1[slot];
}

QString ReportParameterPanel::Value(int slot) const
{
    return Kind(slot) == QLatin1String("1") ? Combo1[slot]->currentText() : Text1[slot]->text();
}

void ReportParameterPanel::SetPara(OraDatabase& db) const
{
    for (int i = 0; i < m_varCount; ++i) {
        db.Parameters().Remove(BindName(i));
        db.Parameters().Add(BindName(i), OraValue(Value(i)), kDirectionInput);
    }
}

QString ReportParameterPanel::GetPara() const
{
    QString block;
    for (int i = 0; i < m_varCount; ++i)
        block += Label1[i]->text() + QStringLiteral(" = ") + Value(i).toHtmlEscaped() + QStringLiteral("<br>\r\n");
    return block.remove(QLatin1Char(':'));
}
