#include "controls/dialogs/frmAddFunc.h"

#include "common/MainWindowHost.h"
#include "controls/dialogs/FunctionCatalogue.h"
#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmAddFunc& frmAddFunc::Instance()
{
    static frmAddFunc* dlg = new frmAddFunc;
    return *dlg;
}

frmAddFunc::frmAddFunc(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Insert Function"));
    const QFont arial(QStringLiteral("Arial"), 10);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setFont(arial);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(arial);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setFont(arial);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFixedHeight(Text1->fontMetrics().lineSpacing() * 4 + 12);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdInsert = new QPushButton(QStringLiteral("Insert"), this);
    cmdInsert->setObjectName(QStringLiteral("cmdInsert"));
    cmdClose->setAutoDefault(false);
    cmdInsert->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdClose);
    row->addStretch();
    row->addWidget(cmdInsert);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Combo1);
    main->addWidget(List1, 1);
    main->addWidget(Text1);
    main->addLayout(row);
    setFixedSize(Twips::ToPixelsX(4800), Twips::ToPixelsY(4575));

    Combo1->addItems(FunctionCatalogue::Categories());
    Combo1->setCurrentIndex(0);
    FillList();
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { FillList(); });
    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ChooseEntry(List1->row(it)); });
    connect(List1, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0)
            ChooseEntry(r);
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Insert(); });
    connect(cmdInsert, &QPushButton::clicked, this, &frmAddFunc::Insert);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::hide);
}

void frmAddFunc::FillList()
{
    const QSignalBlocker block(List1);
    List1->clear();
    const QList<FunctionCatalogue::Row>& rows = FunctionCatalogue::Rows();
    for (int n : FunctionCatalogue::RowsOf(Combo1->currentText())) {
        auto* it = new QListWidgetItem(rows.at(n - 1).name, List1);
        it->setData(Qt::UserRole, n);
    }
    List1->setCurrentRow(-1);
}

void frmAddFunc::ChooseEntry(int listIndex)
{
    QListWidgetItem* it = List1->item(listIndex);
    if (!it)
        return;
    const int n = it->data(Qt::UserRole).toInt();
    Text1->setPlainText(FunctionCatalogue::Rows().value(n - 1).syntax);
}

void frmAddFunc::Insert()
{
    const QString text = Text1->toPlainText();
    // A receiver closed while the dialog stayed open gets nothing.
    if (QWidget* target = pForm.data()) {
        if (target->metaObject()->indexOfMethod("AddSelText(QString)") >= 0)
            QMetaObject::invokeMethod(target, "AddSelText", Q_ARG(QString, text));
        else if (auto* editor = target->findChild<rtCM*>(QStringLiteral("RichTextBox1")))
            editor->SetSelText(text);
    }
    hide();
}

void frmAddFunc::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}
