#include "mainwindow/frmOrgFav.h"

#include "common/ColorThemes.h"
#include "controls/grid/ucMyGrid.h"
#include "mainwindow/FavoriteList.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/NormalCursor.h"
#include "platform/WaitCursor.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kOrganizeHeight = 400;

QIcon Tool(const char* key) { return IconRegistry::Instance().Icon(QStringLiteral("imlTool20"), QString::fromLatin1(key)); }
QIcon Own(const char* key) { return IconRegistry::Instance().Icon(QStringLiteral("ilOrgFav"), QString::fromLatin1(key)); }
} // namespace

frmOrgFav::frmOrgFav(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Favorite Workspaces"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    lbAdd = new QLabel(this);
    QFont bold = lbAdd->font();
    bold.setBold(true);
    lbAdd->setFont(bold);
    head->addWidget(lbAdd, 1);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    struct Button {
        const char* key;
        const char* tip;
        const char* image;
    };
    const Button buttons[] = {{"add", "Add new favorite workspace", "NEW"},
                              {"addsep", "Insert menu separator", "ADDSEP"},
                              {"addsepn", "Insert namded menu separator", "ADDSEPN"},
                              {"delete", "Delete the current favorite workspace", "DROP"},
                              {"up", "Move the row up", "UP"},
                              {"down", "Move the row down", "DOWN"}};
    for (const Button& b : buttons) {
        QAction* a = Toolbar1->addAction(Own(b.image), QString());
        a->setToolTip(QString::fromLatin1(b.tip));
        const QString key = QString::fromLatin1(b.key);
        connect(a, &QAction::triggered, this, [this, key] { ToolbarClick(key); });
        if (key == QLatin1String("add")) {
            auto* menu = new QMenu(this);
            connect(menu->addAction(QStringLiteral("Inesrt New Line")), &QAction::triggered, this,
                    [this] { ToolbarClick(QStringLiteral("new")); });
            a->setMenu(menu);
            if (auto* tb = qobject_cast<QToolButton*>(Toolbar1->widgetForAction(a)))
                tb->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    head->addWidget(Toolbar1);
    layout->addLayout(head);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    txtName = new QLineEdit(this);
    fields->addWidget(txtName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("File:"), this), 1, 0);
    txtFile = new QLineEdit(this);
    fields->addWidget(txtFile, 1, 1);
    layout->addLayout(fields);

    auto* icons = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        optImg[i] = new QRadioButton(this);
        optImg[i]->setIcon(Tool(QStringLiteral("FAVLINK%1").arg(i).toLatin1().constData()));
        icons->addWidget(optImg[i]);
        connect(optImg[i], &QRadioButton::clicked, this, [this, i] { OptionClick(i); });
    }
    icons->addStretch(1);
    optImg[0]->setChecked(true);
    layout->addLayout(icons);

    ucEditGrid1 = new ucMyGrid(this);
    ucEditGrid1->SetCols(3);
    ucEditGrid1->SetRows(0);
    ucEditGrid1->SetColWidth(1, 25);
    ucEditGrid1->SetColWidth(2, 200);
    ucEditGrid1->SetTextMatrix(0, 2, QStringLiteral("Name"));
    ucEditGrid1->SetTextMatrix(0, 3, QStringLiteral("File"));
    ucEditGrid1->SetColumnTag(1, 0);
    ucEditGrid1->SetColumnTag(2, 1);
    ucEditGrid1->SetColumnTag(3, 1);
    ucEditGrid1->SetStretchLastColumnToFit(true);
    ucEditGrid1->SetEditable(true);
    ucEditGrid1->SetShowBrowseButton(true);
    layout->addWidget(ucEditGrid1, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    cmdCancel = new QPushButton(QStringLiteral("Close"), this);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    row->addWidget(cmdCancel);
    row->addWidget(cmdApply);
    layout->addLayout(row);
    connect(cmdApply, &QPushButton::clicked, this, &frmOrgFav::ApplyClick);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::hide);

    connect(ucEditGrid1, &ucMyGrid::RowChange, this, &frmOrgFav::ShowCurrentRow);
    connect(ucEditGrid1, &ucMyGrid::DblClick, this, [this] {
        const int r = ucEditGrid1->Row();
        if (ucEditGrid1->col() != 1 || r < 1 || IsSeparatorRow(r))
            return;
        SetRowIcon(r, QString::number((ucEditGrid1->RowData(r) + 1) % 4));
        ShowCurrentRow();
    });
    connect(ucEditGrid1, &ucMyGrid::RequestEdit, this, [this](int r, int c, bool* cancel) {
        if (c == 3 && IsSeparatorRow(r))
            *cancel = true;
    });
    connect(ucEditGrid1, &ucMyGrid::BrowseBeforeShow, this, [this](QString*, bool* cancel) {
        if (ucEditGrid1->col() != 3 || IsSeparatorRow(ucEditGrid1->Row()))
            *cancel = true;
    });
    connect(ucEditGrid1, &ucMyGrid::BrowseClick, this, [this](bool* cancel, bool*, QString*) {
        *cancel = true;
        const int r = ucEditGrid1->Row();
        const QString chosen =
            Dialogs::Get().OpenFileName(QStringLiteral("Open"), ucEditGrid1->TextMatrix(r, 3), QStringLiteral("ALL (*.*)|*.*"),
                                        nullptr, this);
        if (!chosen.isEmpty())
            ucEditGrid1->SetTextMatrix(r, 3, chosen);
    });
    connect(ucEditGrid1, &ucMyGrid::CellChange, this, [this](int r, int) {
        if (r >= 1 && IsSeparatorRow(r)) {
            ucEditGrid1->SetTextMatrix(r, 3, QStringLiteral("-"));
            ucEditGrid1->SetCellIcon(QString::number(r), QStringLiteral("1"), QString());
        }
        ShowCurrentRow();
    });
    resize(560, kOrganizeHeight);
    // Close hides the dialog; the title bar's close unloads it, so the next use starts anew.
    setAttribute(Qt::WA_DeleteOnClose);
}

void frmOrgFav::AddFileName(const QString& file)
{
    txtFile->setText(file);
    txtName->setText(FavoriteList::NameOfFile(file));
}

bool frmOrgFav::IsSeparatorRow(int row) const
{
    return row >= 1 && row <= ucEditGrid1->rows() && ucEditGrid1->TextMatrix(row, 2).startsWith(QLatin1Char('-'));
}

void frmOrgFav::SetRowIcon(int row, const QString& code)
{
    if (row < 1 || row > ucEditGrid1->rows())
        return;
    if (code == QLatin1String("-1")) {
        ucEditGrid1->SetCellIcon(QString::number(row), QStringLiteral("1"), QString());
        ucEditGrid1->SetRowData(row, 0);
        return;
    }
    const int n = FavoriteList::IconNumber(code);
    ucEditGrid1->SetCellIcon(QString::number(row), QStringLiteral("1"), QStringLiteral("LINK%1").arg(n));
    ucEditGrid1->SetRowData(row, n);
}

int frmOrgFav::SelectedIcon() const
{
    for (int i = 1; i < 4; ++i) {
        if (optImg[i]->isChecked())
            return i;
    }
    return 0;
}

bool frmOrgFav::LoadFav()
{
    WaitCursor wait;
    ucEditGrid1->SetRows(0);
    ucEditGrid1->SetStretchLastColumnToFit(true);
    ucEditGrid1->SetEditable(true);
    QString error;
    const QList<FavoriteList::Entry> entries = FavoriteList::Read(FavoriteList::DefaultPath(), &error);
    m_unreadable = !error.isEmpty();
    if (m_unreadable) {
        NormalCursor pointer;
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
        return false;
    }
    for (const FavoriteList::Entry& e : entries) {
        const int r = ucEditGrid1->rows() + 1;
        ucEditGrid1->SetRows(r);
        ucEditGrid1->SetTextMatrix(r, 2, e.name);
        ucEditGrid1->SetTextMatrix(r, 3, e.file);
        SetRowIcon(r, e.IsSeparator() ? QStringLiteral("-1") : e.icon);
    }
    return true;
}

void frmOrgFav::SaveFavorites()
{
    // The grid does not hold the entries of a file it could not read: saving it would
    // replace them with the few rows shown.
    if (m_unreadable) {
        Dialogs::Get().MsgBox(QStringLiteral("The favorite workspaces in ") + FavoriteList::DefaultPath()
                                  + QStringLiteral(" could not be read, so they are not saved over."),
                              Mb::OKOnly | Mb::Exclamation, QString(), this);
        return;
    }
    QList<FavoriteList::Entry> entries;
    for (int r = 1; r <= ucEditGrid1->rows(); ++r)
        entries.append({QString::number(ucEditGrid1->RowData(r)), ucEditGrid1->TextMatrix(r, 2),
                        ucEditGrid1->TextMatrix(r, 3)});
    QString error;
    if (!FavoriteList::Write(FavoriteList::DefaultPath(), entries, &error))
        Dialogs::Get().MsgBox(error, Mb::OKOnly, QString(), this);
}

void frmOrgFav::ApplyClick()
{
    if (gMode != 0) {
        SaveFavorites();
        return;
    }
    if (txtName->text().isEmpty() || txtFile->text().isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Please enter the name and file of the favorite workspace"), Mb::OKOnly,
                              QString(), this);
        return;
    }
    // The name and file stay in the boxes for another try.
    if (!LoadFav())
        return;
    const QString file = txtFile->text().trimmed();
    int found = 0;
    for (int r = 1; r <= ucEditGrid1->rows() && !found; ++r) {
        if (ucEditGrid1->TextMatrix(r, 3).trimmed().compare(file, Qt::CaseInsensitive) == 0)
            found = r;
    }
    if (found) {
        const int answer = Dialogs::Get().MsgBox(
            QStringLiteral("File \"") + txtFile->text() + QStringLiteral("\" already exists, overwrite it ?"),
            Mb::YesNo | Mb::Question, QString(), this);
        if (answer == Mb::Yes) {
            ucEditGrid1->SetTextMatrix(found, 2, txtName->text());
            ucEditGrid1->SetTextMatrix(found, 3, txtFile->text());
            SetRowIcon(found, QString::number(SelectedIcon()));
        }
    } else {
        InsertRow(txtName->text(), txtFile->text(), true);
        SetRowIcon(ucEditGrid1->rows(), QString::number(SelectedIcon()));
    }
    SaveFavorites();
    hide();
}

void frmOrgFav::InsertRow(const QString& name, const QString& file, bool atEnd)
{
    const int current = ucEditGrid1->Row();
    int r = 0;
    if (atEnd || current < 1) {
        r = ucEditGrid1->rows() + 1;
        ucEditGrid1->SetRows(r);
    } else {
        ucEditGrid1->AddRow(current);
        r = current;
    }
    ucEditGrid1->SetTextMatrix(r, 2, name);
    ucEditGrid1->SetTextMatrix(r, 3, file);
    ucEditGrid1->SetRowData(r, 0);
    ucEditGrid1->SetRow(r);
    ucEditGrid1->EnsureVisible(r);
}

void frmOrgFav::ToolbarClick(const QString& key)
{
    const int r = ucEditGrid1->Row();
    if (key == QLatin1String("add")) {
        InsertRow(QString(), QString(), true);
        SetRowIcon(ucEditGrid1->rows(), QStringLiteral("0"));
    } else if (key == QLatin1String("new")) {
        InsertRow(QString(), QString(), false);
        SetRowIcon(ucEditGrid1->Row(), QStringLiteral("0"));
    } else if (key == QLatin1String("addsep")) {
        InsertRow(QStringLiteral("-"), QStringLiteral("-"), false);
    } else if (key == QLatin1String("addsepn")) {
        bool ok = false;
        const QString caption = Dialogs::Get().InputBox(QStringLiteral("Enter the caption of the separator:"),
                                                        QStringLiteral("Separator Caption"), QString(), &ok, this);
        InsertRow(QStringLiteral("-") + (ok ? caption.trimmed() : QString()), QStringLiteral("-"), false);
    } else if (key == QLatin1String("delete")) {
        if (r < 1)
            return;
        if (Dialogs::Get().MsgBox(QStringLiteral("Delete ") + ucEditGrid1->TextMatrix(r, 2) + QStringLiteral(" ?"),
                                  Mb::YesNo | Mb::Question, QString(), this) == Mb::Yes)
            ucEditGrid1->RemoveRow(r);
    } else if (key == QLatin1String("up")) {
        if (r > 1) {
            ucEditGrid1->SwitchRows(r, r - 1);
            ucEditGrid1->SetRow(r - 1);
        }
    } else if (key == QLatin1String("down")) {
        if (r >= 1 && r < ucEditGrid1->rows()) {
            ucEditGrid1->SwitchRows(r, r + 1);
            ucEditGrid1->SetRow(r + 1);
        }
    }
}

void frmOrgFav::ShowCurrentRow()
{
    const int r = ucEditGrid1->Row();
    if (r < 1 || r > ucEditGrid1->rows())
        return;
    txtName->setText(ucEditGrid1->TextMatrix(r, 2));
    txtFile->setText(ucEditGrid1->TextMatrix(r, 3));
    const int code = ucEditGrid1->RowData(r);
    optImg[code >= 1 && code <= 3 ? code : 0]->setChecked(true);
}

void frmOrgFav::OptionClick(int index)
{
    const int r = ucEditGrid1->Row();
    if (gMode != 1 || r < 1 || IsSeparatorRow(r))
        return;
    SetRowIcon(r, QString::number(index));
}

void frmOrgFav::Form_Resize()
{
    const bool organize = gMode == 1;
    Toolbar1->setVisible(organize);
    ucEditGrid1->setVisible(organize);
    lbAdd->setText(organize ? QStringLiteral("Orgranize your favorite workspace")
                            : QStringLiteral("Add this file to your favorite workspace"));
    for (QLineEdit* box : {txtName, txtFile}) {
        box->setReadOnly(organize);
        box->setFrame(!organize);
    }
    cmdApply->setText(organize ? QStringLiteral("Save") : QStringLiteral("Add"));
    if (organize)
        resize(width(), qMax(height(), kOrganizeHeight));
    else
        resize(width(), sizeHint().height());
}

bool frmOrgFav::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        ColorThemes::ApplyFormColor(this);
        Form_Resize();
    }
    return QDialog::event(e);
}
