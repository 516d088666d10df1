#include "objects/ucSynType.h"

#include "common/modProperties.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {
const QString kSetting = QStringLiteral("SynFilterType");
}

ucSynType::ucSynType(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    const auto box = [this](const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, this);
        c->setObjectName(name);
        return c;
    };
    chkAll = box(QStringLiteral("chkAll"), QStringLiteral("All Object Types"));
    chkTable = box(QStringLiteral("chkTable"), QStringLiteral("Table"));
    chkFunction = box(QStringLiteral("chkFunction"), QStringLiteral("Function"));
    chkPackage = box(QStringLiteral("chkPackage"), QStringLiteral("Package"));
    chkView = box(QStringLiteral("chkView"), QStringLiteral("View"));
    chkProcedure = box(QStringLiteral("chkProcedure"), QStringLiteral("Procedure"));
    chkOther = box(QStringLiteral("chkOther"), QString());
    cmbOther = new QLineEdit(this);
    cmbOther->setObjectName(QStringLiteral("cmbOther"));
    cmbOther->setToolTip(QStringLiteral("e.g: MATERIALIZED VIEW or 'TABLE', 'VIEW'"));
    grid->addWidget(chkAll, 0, 0, 1, 3);
    grid->addWidget(chkTable, 1, 0);
    grid->addWidget(chkFunction, 1, 1);
    grid->addWidget(chkPackage, 1, 2);
    grid->addWidget(chkView, 2, 0);
    grid->addWidget(chkProcedure, 2, 1);
    auto* otherRow = new QHBoxLayout;
    otherRow->setSpacing(2);
    otherRow->addWidget(chkOther);
    otherRow->addWidget(cmbOther, 1);
    grid->addLayout(otherRow, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);

    m_choice.Restore(GetOrSaveProp(kSetting, QString()));
    ShowChoice();

    for (int b = SynTypeChoice::All; b < SynTypeChoice::BoxCount; ++b) {
        const auto which = SynTypeChoice::Box(b);
        connect(BoxOf(which), &QCheckBox::toggled, this, [this, which](bool on) {
            m_choice.Set(which, on);
            ShowChoice();
        });
    }
    connect(cmbOther, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_choice.SetOtherText(t);
        ShowChoice();
    });
    cmbOther->installEventFilter(this);
    setFixedHeight(sizeHint().height());
}

ucSynType::~ucSynType()
{
    try {
        GetOrSaveProp(kSetting, m_choice.SaveText(), true);
    } catch (...) {
        // the choice is lost, the window still closes
    }
}

QCheckBox* ucSynType::BoxOf(SynTypeChoice::Box b) const
{
    switch (b) {
    case SynTypeChoice::All: return chkAll;
    case SynTypeChoice::Table: return chkTable;
    case SynTypeChoice::View: return chkView;
    case SynTypeChoice::Function: return chkFunction;
    case SynTypeChoice::Procedure: return chkProcedure;
    case SynTypeChoice::Package: return chkPackage;
    default: return chkOther;
    }
}

void ucSynType::ShowChoice()
{
    for (int b = SynTypeChoice::All; b < SynTypeChoice::BoxCount; ++b) {
        QCheckBox* c = BoxOf(SynTypeChoice::Box(b));
        const QSignalBlocker quiet(c);
        c->setChecked(m_choice.Ticked(SynTypeChoice::Box(b)));
    }
    if (cmbOther->text() != m_choice.OtherText()) {
        const QSignalBlocker quiet(cmbOther);
        cmbOther->setText(m_choice.OtherText());
    }
}

QList<QWidget*> ucSynType::GetControls() const
{
    return findChildren<QWidget*>();
}

bool ucSynType::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cmbOther && event->type() == QEvent::FocusIn && cmbOther->text() == SynTypeChoice::Placeholder())
        cmbOther->clear();
    return QWidget::eventFilter(watched, event);
}
