#include "dba/sessions/frmSessionFilter.h"

#include "dba/sessions/SessionFilterText.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmSessionFilter& frmSessionFilter::Instance()
{
    static frmSessionFilter* dialog = new frmSessionFilter;
    return *dialog;
}

frmSessionFilter::frmSessionFilter(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Session Filter"));
    // A fixed dialog without a close box: it ends through OK or Cancel.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* frame = new QGroupBox(this);
    auto* grid = new QGridLayout(frame);
    grid->setVerticalSpacing(Twips::ToPixelsY(360) - fontMetrics().height() - 10);
    QFont arial(QStringLiteral("Arial"));
    const QStringList captions = SessionFilterText::Captions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(captions[i], frame);
        auto* op = new QComboBox(frame);
        op->addItems(SessionFilterText::Operators());
        auto* value = new QLineEdit(frame);
        value->setFont(arial);
        label->setBuddy(value);
        grid->addWidget(label, i, 0);
        grid->addWidget(op, i, 1);
        grid->addWidget(value, i, 2);
        Label1 << label;
        Combo1 << op;
        Text1 << value;
    }
    grid->setColumnStretch(2, 1);
    cmdReset = new QPushButton(QStringLiteral("Reset"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch(1);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmSessionFilter::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSessionFilter::reject);
    connect(cmdReset, &QPushButton::clicked, this, &frmSessionFilter::Reset);
    for (int i = 0; i < Combo1.size(); ++i) {
        setTabOrder(i ? static_cast<QWidget*>(Text1[i - 1]) : static_cast<QWidget*>(Combo1[0]), Combo1[i]);
        setTabOrder(Combo1[i], Text1[i]);
    }
    setTabOrder(Text1.last(), cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdReset);
    setFixedSize(std::max(Twips::ToPixelsX(4830), sizeHint().width()), std::max(Twips::ToPixelsY(3540), sizeHint().height()));
    Reset();
}

void frmSessionFilter::Reset()
{
    for (int i = 0; i < Combo1.size(); ++i) {
        Text1[i]->clear();
        Combo1[i]->setCurrentIndex(0);
    }
}

void frmSessionFilter::SetFilter(const QString& text)
{
    Reset();
    const QVector<SessionFilterText::Condition> rows = SessionFilterText::Parse(text);
    for (int i = 0; i < rows.size() && i < Combo1.size(); ++i) {
        // The box lists its four operators only: a line with another one cannot be applied.
        const int op = Combo1[i]->findText(rows[i].op);
        if (rows[i].value.isEmpty() || op < 0)
            continue;
        Combo1[i]->setCurrentIndex(op);
        Text1[i]->setText(rows[i].value);
    }
}

QString frmSessionFilter::GetFilter()
{
    QVector<SessionFilterText::Condition> rows(Combo1.size());
    for (int i = 0; i < Combo1.size(); ++i) {
        rows[i].op = Combo1[i]->currentText();
        rows[i].value = Text1[i]->text();
    }
    gStrFilter = SessionFilterText::Build(rows);
    return gStrFilter;
}

void frmSessionFilter::accept()
{
    rtn = true;
    hide();
    QDialog::accept();
}

void frmSessionFilter::reject()
{
    rtn = false;
    hide();
    QDialog::reject();
}
