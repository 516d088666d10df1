#include "controls/dialogs/frmInsertControl.h"

#include "common/CodeTemplates.h"
#include "common/MainWindowHost.h"
#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

const QStringList& frmInsertControl::Names()
{
    static const QStringList names{QStringLiteral("Basic Loop"),         QStringLiteral("Explicit Cursor Loop"),
                                   QStringLiteral("Implicit Cursor Loop"), QStringLiteral("Integer For Loop"),
                                   QStringLiteral("While Loop"),         QStringLiteral("If-Then"),
                                   QStringLiteral("If-Then-Else"),       QStringLiteral("If-Then-Elseif"),
                                   QStringLiteral("Case"),               QStringLiteral("Case-Search")};
    return names;
}

frmInsertControl::frmInsertControl(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Insert Control Structure"));
    setAttribute(Qt::WA_DeleteOnClose);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSizeF(9.75);
    List1->setFont(listFont);
    List1->addItems(Names());
    List1->setCurrentRow(-1);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdSelect = new QPushButton(QStringLiteral("Select"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdClose->setAutoDefault(false);
    cmdSelect->setAutoDefault(false);
    // Return takes the chosen template, so the keyboard alone gets one in
    cmdSelect->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addWidget(cmdClose);
    row->addStretch();
    row->addWidget(cmdSelect);
    auto* main = new QVBoxLayout(this);
    main->addWidget(List1, 1);
    main->addLayout(row);
    setFixedSize(Twips::ToPixelsX(4500), Twips::ToPixelsY(4335));
    connect(cmdSelect, &QPushButton::clicked, this, &frmInsertControl::Select);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { Select(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

QString frmInsertControl::Indented(const QString& snippet, const QString& text, int caret)
{
    caret = qBound(0, caret, int(text.size()));
    // The caret line's own indent, so code before the caret on that line stays out of it.
    const int p = caret == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), caret - 1)) + 1;
    int end = p;
    while (end < caret && (text.at(end) == QLatin1Char(' ') || text.at(end) == QLatin1Char('\t')))
        ++end;
    const QString prefix = text.mid(p, end - p);
    QString out = snippet;
    out.replace(QLatin1Char('\n'), QStringLiteral("\n") + prefix);
    return out;
}

void frmInsertControl::Select()
{
    // With no template chosen nothing goes in: an empty text would only remove a selection.
    // The list makes its first row current when it takes the focus; only a chosen row counts.
    const QList<QListWidgetItem*> chosen = List1->selectedItems();
    QListWidgetItem* item = chosen.isEmpty() ? nullptr : chosen.first();
    if (!item)
        return;
    if (rText) {
        const QString snippet = GetCodeSnippet(item->text());
        rText->SetSelText(Indented(snippet, rText->Text(), rText->SelStart()));
    }
    close();
}

void frmInsertControl::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        if (MainWindowHost* host = MainWindowHost::Get())
            host->SetButtons(this);
}
