#include "data/querybuilder/frmFunBrowse.h"

#include "common/ColorThemes.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "controls/dialogs/FunctionCatalogue.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace {
int X(int twips) { return Twips::ToPixelsX(twips); }
int Y(int twips) { return Twips::ToPixelsY(twips); }

QFont Arial(bool bold = false)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}
} // namespace

frmFunBrowse& frmFunBrowse::Instance()
{
    static QPointer<frmFunBrowse> dialog;
    if (!dialog) {
        dialog = new frmFunBrowse;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, &QObject::deleteLater);
    }
    return *dialog;
}

frmFunBrowse::frmFunBrowse(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFunBrowse"));
    setWindowTitle(QStringLiteral(" Edit"));
    // A tool window whose title bar has no close button: only Update and Cancel close it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    resize(X(10245), Y(5415));

    const char* titles[] = {"Schema", "Functions"};
    for (int i = 0; i < 2; ++i) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("picTitle%1").arg(i));
        bar->setAutoFillBackground(true);
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QColor(0, 0, 192));
        p.setColor(QPalette::WindowText, Qt::white);
        bar->setPalette(p);
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(0, 0, 0, 0);
        lbTitle[i] = new QLabel(QLatin1String(titles[i]), bar);
        lbTitle[i]->setAlignment(Qt::AlignCenter);
        lbTitle[i]->setFont(Arial(true));
        row->addWidget(lbTitle[i]);
        picTitle[i] = bar;
    }
    picTitle[0]->setGeometry(X(60), Y(120), X(2295), Y(315));
    picTitle[1]->setGeometry(X(5760), Y(120), X(2635), Y(315));

    combOwner = new QComboBox(this);
    combOwner->setObjectName(QStringLiteral("combOwner"));
    combOwner->setFont(Arial());
    combOwner->setGeometry(X(60), Y(480), X(2330), combOwner->sizeHint().height());
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setFont(Arial());
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("TABLE")});
    ListView1->setGeometry(X(60), Y(840), X(2295), Y(3135));
    ListView1->header()->setStretchLastSection(false);
    ListView1->setColumnWidth(0, 3 * ListView1->width());

    rtb = new rtCM(this);
    rtb->setObjectName(QStringLiteral("rtb"));
    rtb->setGeometry(X(2400), Y(120), X(3315), Y(3855));
    QFont ef(QStringLiteral("Arial"));
    ef.setPointSize(8);
    rtb->SetFont(ef);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(Arial());
    Combo1->setGeometry(X(5760), Y(480), X(2655), Combo1->sizeHint().height());
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(Arial());
    List1->setGeometry(X(5760), Y(840), X(2595), Y(2160));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(Arial());
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setGeometry(X(5760), Y(3040), X(2620), Y(945));

    cmdClose = new QPushButton(QStringLiteral("Cancel"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(X(5820), Y(4080), X(1215), Y(375));
    cmdInsert = new QPushButton(QStringLiteral("Update"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdInsert->setGeometry(X(7140), Y(4080), X(1215), Y(375));
    cmdInsert->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    connect(cmdInsert, &QPushButton::clicked, this, [this] {
        isOK = true;
        hide();
    });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        isOK = false;
        hide();
    });
    connect(Combo1, &QComboBox::currentTextChanged, this, &frmFunBrowse::FillFunctionList);
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        const int e = EntryOf(row);
        if (e >= 0)
            Text1->setPlainText(FunctionCatalogue::Rows()[e].syntax);
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, &frmFunBrowse::InsertFunction);
    connect(combOwner, &QComboBox::currentTextChanged, this, &frmFunBrowse::FillColumns);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &frmFunBrowse::InsertColumn);

    {
        const QSignalBlocker block(Combo1);
        Combo1->addItems(FunctionCatalogue::Categories());
    }
    Combo1->setCurrentIndex(0);
    FillFunctionList();
    ColorThemes::ApplyFormColor(this);
}

void frmFunBrowse::SetExpressionMode(bool on)
{
    for (QWidget* t : picTitle)
        t->setVisible(on);
}

bool frmFunBrowse::ExpressionMode() const { return !picTitle[0]->isHidden(); }

void frmFunBrowse::ClearTables()
{
    const QSignalBlocker block(combOwner);
    combOwner->clear();
    ListView1->clear();
    msColumns.clear();
}

void frmFunBrowse::AddTable(const QString& alias, const QStringList& columns)
{
    {
        const QSignalBlocker block(combOwner);
        combOwner->addItem(alias);
    }
    for (const QString& c : columns)
        msColumns.append({alias, c});
    if (combOwner->count() == 1)
        FillColumns();
}

int frmFunBrowse::EntryOf(int listRow) const
{
    const QListWidgetItem* item = List1->item(listRow);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void frmFunBrowse::FillFunctionList()
{
    List1->clear();
    const QList<FunctionCatalogue::Row>& rows = FunctionCatalogue::Rows();
    for (int n : FunctionCatalogue::RowsOf(Combo1->currentText())) {
        auto* item = new QListWidgetItem(rows[n - 1].name, List1);
        item->setData(Qt::UserRole, n - 1);
    }
}

void frmFunBrowse::FillColumns()
{
    ListView1->clear();
    for (const auto& [alias, column] : msColumns)
        if (alias == combOwner->currentText()) {
            auto* item = new QTreeWidgetItem(ListView1, {column});
            item->setToolTip(0, column);
        }
}

void frmFunBrowse::InsertFunction()
{
    if (List1->count() == 0)
        return;
    rtb->SetSelText(QLatin1Char(' ') + Text1->toPlainText() + QLatin1Char(' '));
}

void frmFunBrowse::InsertColumn()
{
    const QTreeWidgetItem* item = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !item)
        return;
    rtb->SetSelText(QLatin1Char(' ') + combOwner->currentText() + QLatin1Char('.') + item->text(0) + QLatin1Char(' '));
}

void frmFunBrowse::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (MainWindowHost* host = MainWindowHost::Get())
        host->SetButtons(this);
    const bool on = ExpressionMode();
    for (QWidget* w : std::initializer_list<QWidget*>{ListView1, combOwner, Combo1, List1, Text1})
        w->setVisible(on);
    Arrange();
    rtb->setFocus();
}

void frmFunBrowse::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Arrange();
}

void frmFunBrowse::closeEvent(QCloseEvent* e) { e->ignore(); }

void frmFunBrowse::keyPressEvent(QKeyEvent* e)
{
    // Escape would close the dialog past its two buttons.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmFunBrowse::Arrange()
{
    const int W = Twips::FromPixelsX(width()), H = Twips::FromPixelsY(height());
    auto tw = [](int px) { return Twips::FromPixelsX(px); };
    auto th = [](int px) { return Twips::FromPixelsY(px); };
    auto place = [](QWidget* w, int left, int top, int width, int height) {
        if (width > 0 && height > 0)
            w->setGeometry(X(left), Y(top), X(width), Y(height));
    };
    const int bw = tw(cmdInsert->width()), bh = th(cmdInsert->height());
    const int insLeft = W - bw - 50, insTop = H - bh - 50;
    place(cmdInsert, insLeft, insTop, bw, bh);
    place(cmdClose, insLeft - tw(cmdClose->width()) - 50, insTop, tw(cmdClose->width()), bh);
    const int rtbTop = 50, rtbHeight = insTop - rtbTop - 50;
    if (ExpressionMode()) {
        const QRect t0(tw(picTitle[0]->x()), 50, tw(picTitle[0]->width()), th(picTitle[0]->height()));
        place(picTitle[0], t0.left(), 50, t0.width(), t0.height());
        const int ownerTop = 50 + t0.height() + 20;
        place(combOwner, t0.left(), ownerTop, tw(combOwner->width()), th(combOwner->height()));
        const int listTop = ownerTop + th(combOwner->height()) + 20;
        place(ListView1, t0.left(), listTop, tw(ListView1->width()), insTop - listTop - 50);
        const int t1w = tw(picTitle[1]->width()), t1h = th(picTitle[1]->height());
        const int t1Left = W - t1w - 50;
        place(picTitle[1], t1Left, 50, t1w, t1h);
        const int comboTop = 50 + t1h + 20;
        place(Combo1, t1Left, comboTop, tw(Combo1->width()), th(Combo1->height()));
        const int textH = th(Text1->height());
        const int textTop = insTop - textH - 50;
        place(Text1, t1Left, textTop, tw(Text1->width()), textH);
        const int list1Top = comboTop + th(Combo1->height()) + 20;
        place(List1, t1Left, list1Top, tw(List1->width()), textTop - list1Top - 20);
        const int rtbLeft = t0.left() + t0.width() + 20;
        place(rtb, rtbLeft, rtbTop, t1Left - rtbLeft - 20, rtbHeight);
        for (QWidget* w : std::initializer_list<QWidget*>{picTitle[0], combOwner, ListView1})
            w->raise();
    } else {
        place(rtb, 50, rtbTop, W - 100, rtbHeight);
    }
}
