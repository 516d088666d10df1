#include "monitor/views/frmTime.h"

#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// An up-down beside its box: only the arrows show.
class UpDown : public QSpinBox {
public:
    UpDown(int maximum, QWidget* parent) : QSpinBox(parent)
    {
        setRange(0, maximum);
        lineEdit()->hide();
        setFixedWidth(18);
    }
};

} // namespace

QString frmTime::TwoDigits(int value)
{
    return (QStringLiteral("00") + QString::number(value)).right(2);
}

frmTime::frmTime(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Time"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* grid = new QGridLayout(frame);
    const QDateTime now = QDateTime::currentDateTime();
    const auto row = [&](int r, QLabel*& label, const char* caption, QDateEdit*& date, QLineEdit*& hr, QSpinBox*& uhr,
                         QLineEdit*& mi, QSpinBox*& umi, QLineEdit*& se, QSpinBox*& use) {
        label = new QLabel(QLatin1String(caption), frame);
        date = new QDateEdit(now.date(), frame);
        date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        date->setCalendarPopup(true);
        grid->addWidget(label, r, 0);
        grid->addWidget(date, r, 1);
        const int values[] = {now.time().hour(), now.time().minute(), now.time().second()};
        QLineEdit** boxes[] = {&hr, &mi, &se};
        QSpinBox** ups[] = {&uhr, &umi, &use};
        for (int i = 0; i < 3; ++i) {
            QLineEdit* box = new QLineEdit(TwoDigits(values[i]), frame);
            box->setReadOnly(true);
            box->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000")) + 8);
            box->setAlignment(Qt::AlignCenter);
            auto* up = new UpDown(i == 0 ? 23 : 59, frame);
            up->setValue(values[i]);
            connect(up, qOverload<int>(&QSpinBox::valueChanged), box, [box](int v) { box->setText(TwoDigits(v)); });
            auto* pair = new QHBoxLayout;
            pair->setSpacing(0);
            pair->addWidget(box);
            pair->addWidget(up);
            grid->addLayout(pair, r, 2 + i);
            *boxes[i] = box;
            *ups[i] = up;
        }
    };
    row(0, Label1, "Start Time:", dpStart, txtHr, udHr, txtMin, udMin, txtSec, udSec);
    row(1, Label2, "End Time:", dpEnd, txtHr1, udHr1, txtMin1, udMin1, txtSec1, udSec1);
    grid->setVerticalSpacing(Twips::ToPixelsY(120));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmTime::OkClick);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTime::CancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    setFixedSize(qMax(Twips::ToPixelsX(5460), sizeHint().width()), qMax(Twips::ToPixelsY(1845), sizeHint().height()));
}

int frmTime::Show()
{
    // Centred on the screen, not over the view that asks.
    if (QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - frameGeometry().center() + pos());
    exec();
    return rtn;
}

void frmTime::OkClick()
{
    const QString start = dpStart->date().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') + txtHr->text()
                          + QLatin1Char(':') + txtMin->text() + QLatin1Char(':') + txtSec->text();
    const QString end = dpEnd->date().toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char(' ') + txtHr1->text()
                        + QLatin1Char(':') + txtMin1->text() + QLatin1Char(':') + txtSec1->text();
    gStarttime = start;
    gEndTime = end;
    // The fixed-width form sorts as the times do.
    if (end < start) {
        Dialogs::Get().MsgBox(QStringLiteral("End Time must be larger then Start Time"), Mb::OKOnly, QString(), this);
        return;
    }
    rtn = 1;
    hide();
    done(QDialog::Accepted);
}

void frmTime::CancelClick()
{
    rtn = 0;
    hide();
    done(QDialog::Rejected);
}

void frmTime::reject()
{
    rtn = 0;
    QDialog::reject();
}
