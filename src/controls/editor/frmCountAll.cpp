#include "controls/editor/frmCountAll.h"

#include "controls/sqltext/TextStatistics.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmCountAll& frmCountAll::Instance()
{
    static frmCountAll* dlg = new frmCountAll;
    return *dlg;
}

frmCountAll::frmCountAll() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Count All"));
    setModal(true);
    auto* frame = new QGroupBox(QStringLiteral(" Statistics "), this);
    auto* grid = new QGridLayout(frame);
    grid->setHorizontalSpacing(24);
    auto head = [&](const QString& t, int col) {
        auto* l = new QLabel(t, frame);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        grid->addWidget(l, 0, col);
    };
    head(QStringLiteral("Total"), 1);
    head(QStringLiteral("Selected"), 2);
    auto figure = [&](const char* name, int row, int col) {
        auto* l = new QLabel(QStringLiteral("0"), frame);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("000,000,000")));
        grid->addWidget(l, row, col);
        return l;
    };
    const char* captions[] = {"Words:", "Lines:", "Characters(with spaces):", "Characters(no spaces):"};
    for (int r = 0; r < 4; ++r)
        grid->addWidget(new QLabel(QString::fromLatin1(captions[r]), frame), r + 1, 0);
    lbW = figure("lbW", 1, 1);
    lbSelW = figure("lbSelW", 1, 2);
    lbL = figure("lbL", 2, 1);
    lbSelL = figure("lbSelL", 2, 2);
    lbC = figure("lbC", 3, 1);
    lbSelC = figure("lbSelC", 3, 2);
    lbCN = figure("lbCN", 4, 1);
    lbSelCN = figure("lbSelCN", 4, 2);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    auto* main = new QVBoxLayout(this);
    main->addWidget(frame);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

void frmCountAll::SetFigures(const std::array<qint64, 8>& f)
{
    QLabel* labels[] = {lbW, lbL, lbC, lbCN, lbSelW, lbSelL, lbSelC, lbSelCN};
    for (int i = 0; i < 8; ++i)
        labels[i]->setText(FormatCount(f[size_t(i)]));
}
