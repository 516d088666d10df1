#include "dba/sessions/frmSessionFilter.h"

#include "dba/sessions/SessionFilterText.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

frmSessionFilter& frmSessionFilter::Instance(QWidget* owner)
{
    // It goes with the window that owned it last; the next one asking gets a new one.
    static QPointer<frmSessionFilter> dialog;
    QWidget* window = owner ? owner->window() : nullptr;
    if (!dialog)
        dialog = new frmSessionFilter(window);
    else if (window && dialog->parentWidget() != window)
        dialog->setParent(window, dialog->windowFlags());
    if (const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = dialog->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        dialog->move(frame.topLeft());
    }
    return *dialog;
}

void frmSessionFilter::StripSeparators(QLineEdit* box)
{
    QString text = box->text();
    if (!text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return;
    int cursor = box->cursorPosition();
    for (int i = int(text.size()) - 1; i >= 0; --i) {
        if (text[i] == QLatin1Char('\t') || text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) {
            text.remove(i, 1);
            if (i < cursor)
                --cursor;
        }
    }
    const QSignalBlocker quiet(box);
    box->setText(text);
    box->setCursorPosition(cursor);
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
        connect(value, &QLineEdit::textChanged, this, [value] { StripSeparators(value); });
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
