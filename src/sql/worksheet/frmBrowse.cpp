#include "sql/worksheet/frmBrowse.h"

#include "common/ColorThemes.h"
#include "controls/editor/frmValue.h"
#include "controls/editor/rtCM.h"
#include "controls/shared/KeyedToolbar.h"
#include "controls/shared/ucEditGrid.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "sql/worksheet/BrowseOwner.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {
QPointer<frmBrowse>& Instance()
{
    static QPointer<frmBrowse> one;
    return one;
}

QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }
} // namespace

frmBrowse* frmBrowse::Get()
{
    if (!Instance())
        Instance() = new frmBrowse;
    return Instance();
}

frmBrowse* frmBrowse::Current() { return Instance(); }

void frmBrowse::OwnerGone(const BrowseOwner* owner)
{
    frmBrowse* b = Instance();
    if (!b || !owner || b->m_owner != owner)
        return;
    b->m_owner = nullptr;
    b->close();
}

frmBrowse::frmBrowse() : QDialog(nullptr, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Browse Record"));
    setAttribute(Qt::WA_DeleteOnClose);
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    IconRegistry& icons = IconRegistry::Instance();
    auto icon = [&](const char* key) { return icons.Icon(QStringLiteral("ilucEditGrid"), QString::fromLatin1(key)); };
    Toolbar1->AddButton(QStringLiteral("first1"), icon("FIRST"), QStringLiteral("First Record"));
    Toolbar1->AddButton(QStringLiteral("prev"), icon("PREV"), QStringLiteral("Previous Record"));
    Toolbar1->AddButton(QStringLiteral("next"), icon("NEXT"), QStringLiteral("Next Record"));
    Toolbar1->AddButton(QStringLiteral("last"), icon("LAST"), QStringLiteral("Last Record"));
    Toolbar1->AddButton(QStringLiteral("save"), icon("SAVE"), QStringLiteral("Insert Record"));
    Toolbar1->AddButton(QStringLiteral("clear"), icon("DEL"), QStringLiteral("Clear All Fields"));
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("first1"))
            FirstRecord();
        else if (key == QLatin1String("prev"))
            PrevRecord();
        else if (key == QLatin1String("next"))
            NextRecord();
        else if (key == QLatin1String("last"))
            LastRecord();
        else if (key == QLatin1String("save"))
            SaveRec();
        else if (key == QLatin1String("clear"))
            ClearRec();
    });

    ucEditGrid1 = new ucEditGrid(this);
    ucEditGrid1->setObjectName(QStringLiteral("ucEditGrid1"));
    // Names never change; values only while a record is typed in.
    connect(ucEditGrid1, &ucEditGrid::StartEdit, this, [this](bool& allow) {
        allow = m_addNew && ucEditGrid1->col() == 3;
    });
    connect(ucEditGrid1, &ucEditGrid::ClickMore, this, [this](int, int) { ShowCellValue(); });
    resize(Twips::ToPixelsX(6525), Twips::ToPixelsY(5145));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ColorThemes::ApplyFormColor(this);
}

void frmBrowse::LoadContol(BrowseOwner* owner, bool isAddNew, int index)
{
    if (!owner)
        throw OraError::Program(QStringLiteral("Object doesn't support this property or method"));
    m_owner = owner;
    m_index = index;
    m_addNew = isAddNew;
    for (const char* key : {"first1", "prev", "next", "last"})
        Toolbar1->SetButtonVisible(QString::fromLatin1(key), !isAddNew);
    Toolbar1->SetButtonVisible(QStringLiteral("save"), isAddNew);
    Toolbar1->SetButtonVisible(QStringLiteral("clear"), isAddNew);

    const int sourceCols = owner->BrowseCols(index);
    ucEditGrid1->UseOtherBrowser = true;
    ucEditGrid1->showMenu = false;
    ucEditGrid1->chkBoxCol = -1;
    ucEditGrid1->setCols(4);
    ucEditGrid1->setRows(qMax(1, sourceCols));
    ucEditGrid1->SetTextMatrix(0, 2, QStringLiteral("Name"));
    ucEditGrid1->SetTextMatrix(0, 3, QStringLiteral("Value"));
    if (!isAddNew)
        ShowRowCaption();
    for (int i = 1; i < sourceCols; ++i) {
        ucEditGrid1->SetTextMatrix(i, 2, owner->BrowseText(index, 0, i));
        ucEditGrid1->SetTextMatrix(i, 3, isAddNew ? QString() : owner->BrowseText(index, owner->BrowseRow(index), i));
    }
    LayoutControls();
}

void frmBrowse::ShowRowCaption()
{
    setWindowTitle(QStringLiteral("Browse Record : Row ") + m_owner->BrowseText(m_index, m_owner->BrowseRow(m_index), 0));
}

void frmBrowse::FillValues()
{
    const int row = m_owner->BrowseRow(m_index);
    for (int i = 1; i < ucEditGrid1->GetRows(); ++i)
        ucEditGrid1->SetTextMatrix(i, 3, m_owner->BrowseText(m_index, row, i));
}

void frmBrowse::Move(void (BrowseOwner::*step)(int))
{
    if (!m_owner)
        return;
    QString failed;
    {
        WaitCursor wait;
        try {
            // The owner decides what happens at its ends; whatever row is current is shown.
            (m_owner->*step)(m_index);
            ShowRowCaption();
            FillValues();
        } catch (const std::exception& e) {
            failed = ErrorText(e);
        }
    }
    if (!failed.isEmpty())
        Dialogs::Get().MsgBox(failed, Mb::OKOnly, QString(), this);
}

void frmBrowse::FirstRecord() { Move(&BrowseOwner::FirstRec); }
void frmBrowse::PrevRecord() { Move(&BrowseOwner::PrevRec); }
void frmBrowse::NextRecord() { Move(&BrowseOwner::NextRec); }
void frmBrowse::LastRecord() { Move(&BrowseOwner::LastRec); }

void frmBrowse::SaveRec()
{
    if (!m_owner)
        return;
    try {
        ucEditGrid1->pSetCellValue();
        QStringList values;
        for (int i = 1; i < ucEditGrid1->GetRows(); ++i)
            values << ucEditGrid1->GetTextMatrix(i, 3);
        const QString answer = m_owner->SaveRec(values);
        if (answer.isEmpty()) {
            ClearRec();
        } else {
            Dialogs::Get().MsgBox(answer, Mb::OKOnly, QString(), this);
            activateWindow();
        }
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
    }
}

void frmBrowse::ClearRec()
{
    for (int i = 1; i < ucEditGrid1->GetRows(); ++i)
        ucEditGrid1->SetTextMatrix(i, 3, QString());
}

void frmBrowse::ShowCellValue()
{
    if (ucEditGrid1->GetRows() <= 1 || ucEditGrid1->GetCols() <= 1)
        return;
    frmValue* v = frmValue::Get();
    v->SetCaption(QStringLiteral("Field : ") + ucEditGrid1->GetTextMatrix(ucEditGrid1->Row(), 2));
    v->Text1->SetText(ucEditGrid1->GetTextMatrix(ucEditGrid1->Row(), ucEditGrid1->col()));
    v->Text1->SetLocked(true);
    v->ShowButtons(false);
    v->isUpdate = false;
    v->SizeForm();
    v->exec();
    v->Text1->SetLocked(false);
}

void frmBrowse::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    LayoutControls();
}

void frmBrowse::LayoutControls()
{
    try {
        const int W = Twips::FromPixelsX(width()), H = Twips::FromPixelsY(height());
        Toolbar1->setGeometry(0, 0, width(), Toolbar1->sizeHint().height());
        const int top = Twips::FromPixelsY(Toolbar1->y() + Toolbar1->height()) + 50;
        const int left = 20;
        const int gridW = W - left - 150;
        const int gridH = H - top - 450;
        if (gridW <= 0 || gridH <= 0)
            return;
        ucEditGrid1->setGeometry(Twips::ToPixelsX(left), Twips::ToPixelsY(top), Twips::ToPixelsX(gridW),
                                 Twips::ToPixelsY(gridH));
        ucEditGrid1->setColWidth(1, 0);
        ucEditGrid1->setColWidth(2, Twips::ToPixelsX(2000));
        const int rest = Twips::ToPixelsX(gridW - 350) - ucEditGrid1->ColWidth(0) - ucEditGrid1->ColWidth(1) -
                         ucEditGrid1->ColWidth(2);
        if (rest > 0)
            ucEditGrid1->setColWidth(3, rest);
    } catch (const std::exception&) {
    }
}

void frmBrowse::closeEvent(QCloseEvent* e)
{
    m_owner = nullptr;
    QDialog::closeEvent(e);
}
