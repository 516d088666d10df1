#include "companion/LoginForm.h"

#include "common/ChildWindow.h"
#include "common/ImageLists.h"
#include "common/ListViewSortIcon.h"
#include "common/TextTrim.h"
#include "companion/SavedConnections.h"
#include "logon/LogonFields.h"
#include "ora/OraDatabase.h"
#include "ora/OraSession.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace companion {

namespace {

constexpr int kRowRole = Qt::UserRole + 1;
const char* const kHeaders[ConnectionList::ColumnCount] = {"Connection", "Database", "Username",
                                                           "Group",      "Type",     "Last Login"};

QString ErrorText(const std::exception& e) { return OraError::TextOf(e); }

QIcon Picture(const char* key, int size = 16)
{
    return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(size, size)));
}

QFont Bold(const QString& family, qreal points)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The logon mark: the short date, "-", and the time as "h:m:s".
QString LogonMark(const QDateTime& now)
{
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char('-')
           + now.time().toString(QStringLiteral("H:m:s"));
}

} // namespace

LoginForm::LoginForm(QWidget* parent) : QDialog(parent)
{
    ImageLists::Register();
    setWindowTitle(QStringLiteral("Pembrose Logon"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BuildControls();
    resize(Twips::ToPixelsX(10260), Twips::ToPixelsY(6450));
    Load();
}

LoginForm::~LoginForm() { Unload(); }

void LoginForm::BuildControls()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->addAction(Picture("DELETE"), QStringLiteral("Delete Connection"))->setData(QStringLiteral("delete"));
    Toolbar1->addSeparator();
    Toolbar1->addAction(Picture("OBJECT"), QStringLiteral("View Icon"))->setData(QStringLiteral("icon"));
    Toolbar1->addAction(Picture("LIST"), QStringLiteral("View List"))->setData(QStringLiteral("report"));

    ListView1 = new QStackedWidget(this);
    lvIcons = new QListWidget(ListView1);
    lvIcons->setViewMode(QListView::IconMode);
    lvIcons->setIconSize(QSize(32, 32));
    lvIcons->setGridSize(QSize(Twips::ToPixelsX(1800), Twips::ToPixelsY(1100)));
    lvIcons->setResizeMode(QListView::Adjust);
    lvIcons->setMovement(QListView::Static);
    lvIcons->setWordWrap(true);
    lvIcons->setSelectionMode(QAbstractItemView::SingleSelection);
    lvReport = new QTreeWidget(ListView1);
    lvReport->setRootIsDecorated(false);
    lvReport->setUniformRowHeights(true);
    lvReport->setSelectionMode(QAbstractItemView::SingleSelection);
    lvReport->setAllColumnsShowFocus(true);
    lvReport->setSortingEnabled(false);
    lvReport->header()->setSectionsClickable(true);
    lvReport->header()->setStretchLastSection(false);
    ListView1->addWidget(lvIcons);
    ListView1->addWidget(lvReport);

    frmUserInfo = new QGroupBox(this);
    auto* panel = new QVBoxLayout(frmUserInfo);
    panel->setContentsMargins(Twips::ToPixelsX(200), Twips::ToPixelsY(120), Twips::ToPixelsX(200),
                              Twips::ToPixelsY(100));
    panel->setSpacing(Twips::ToPixelsY(40));

    const QFont labelFont = Bold(QStringLiteral("Arial"), 9.75);
    Label1 = new QLabel(QStringLiteral("Username :"), frmUserInfo);
    username = new QLineEdit(frmUserInfo);
    Label2 = new QLabel(QStringLiteral("Password  :"), frmUserInfo);
    password = new QLineEdit(frmUserInfo);
    password->setEchoMode(QLineEdit::Password);
    password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Label3 = new QLabel(QStringLiteral("Database  : "), frmUserInfo);
    servername = new QComboBox(frmUserInfo);
    servername->setEditable(true);
    servername->setInsertPolicy(QComboBox::NoInsert);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setFont(labelFont);
    panel->addWidget(Label1);
    panel->addWidget(username);
    panel->addSpacing(Twips::ToPixelsY(60));
    panel->addWidget(Label2);
    panel->addWidget(password);
    panel->addSpacing(Twips::ToPixelsY(60));
    panel->addWidget(Label3);
    panel->addWidget(servername);
    panel->addSpacing(Twips::ToPixelsY(60));

    // The Options panel: its title row always shows, the combos only while open.
    fmOption = new QGroupBox(QStringLiteral(" Options "), frmUserInfo);
    auto* options = new QVBoxLayout(fmOption);
    options->setContentsMargins(Twips::ToPixelsX(120), Twips::ToPixelsY(20), Twips::ToPixelsX(100),
                                Twips::ToPixelsY(80));
    options->setSpacing(Twips::ToPixelsY(20));
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    imgOpen = new QToolButton(fmOption);
    imgOpen->setAutoRaise(true);
    imgOpen->setArrowType(Qt::DownArrow);
    imgOpen->setToolTip(QStringLiteral("Open Option Window"));
    imgClose = new QToolButton(fmOption);
    imgClose->setAutoRaise(true);
    imgClose->setArrowType(Qt::UpArrow);
    imgClose->setToolTip(QStringLiteral("Close Option Window"));
    imgClose->hide();
    top->addWidget(imgOpen);
    top->addWidget(imgClose);
    options->addLayout(top);
    optionBody = new QWidget(fmOption);
    auto* body = new QGridLayout(optionBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->setVerticalSpacing(Twips::ToPixelsY(30));
    const QFont smallBold = Bold(QStringLiteral("Arial"), 8.25);
    auto* Label8 = new QLabel(QStringLiteral("Group :"), optionBody);
    Label8->setFont(smallBold);
    combGroup = new QComboBox(optionBody);
    combGroup->setEditable(true);
    combGroup->setInsertPolicy(QComboBox::NoInsert);
    auto* Label7 = new QLabel(QStringLiteral("Type :"), optionBody);
    Label7->setFont(smallBold);
    combType = new QComboBox(optionBody);
    combType->setEditable(true);
    combType->setInsertPolicy(QComboBox::NoInsert);
    Toolbar2 = new QToolBar(optionBody);
    Toolbar2->setIconSize(QSize(16, 16));
    Toolbar2->addAction(Picture("SAVE"), QStringLiteral("Save"))->setData(QStringLiteral("save"));
    body->addWidget(Label8, 0, 0, 1, 2);
    body->addWidget(combGroup, 1, 0);
    body->addWidget(Label7, 2, 0, 1, 2);
    body->addWidget(combType, 3, 0);
    body->addWidget(Toolbar2, 3, 1);
    body->setColumnStretch(0, 1);
    options->addWidget(optionBody);
    optionBody->hide();
    panel->addWidget(fmOption);
    panel->addStretch(1);

    // Banner, then Cancel and Connect.
    frmConnect = new QWidget(frmUserInfo);
    auto* connectBox = new QVBoxLayout(frmConnect);
    connectBox->setContentsMargins(0, 0, 0, 0);
    connectBox->setSpacing(Twips::ToPixelsY(80));
    auto* banner = new QWidget(frmConnect);
    banner->setAutoFillBackground(true);
    QPalette grey = banner->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    grey.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(grey);
    auto* bannerGrid = new QGridLayout(banner);
    bannerGrid->setContentsMargins(Twips::ToPixelsX(120), Twips::ToPixelsY(90), Twips::ToPixelsX(120),
                                   Twips::ToPixelsY(90));
    Label5 = new QLabel(QStringLiteral("Trelvic for Orcle"), banner);
    Label5->setFont(Bold(QStringLiteral("Arial"), 9.75));
    Label6 = new QLabel(banner);
    Label6->setFont(QFont(QStringLiteral("Arial"), 8));
    auto* Image1 = new QLabel(banner);
    Image1->setPixmap(ImageLists::Paint(QStringLiteral("CONNECT"), QSize(32, 32)));
    bannerGrid->addWidget(Label5, 0, 0);
    bannerGrid->addWidget(Label6, 1, 0);
    bannerGrid->addWidget(Image1, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    bannerGrid->setColumnStretch(0, 1);
    connectBox->addWidget(banner);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(Twips::ToPixelsX(100));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), frmConnect);
    connect = new QPushButton(QStringLiteral("Connect"), frmConnect);
    for (QPushButton* b : {cmdCancel, connect}) {
        b->setFont(Bold(font().family(), 9.75));
        b->setMinimumSize(Twips::ToPixelsX(1095), Twips::ToPixelsY(375));
        buttons->addWidget(b);
    }
    connectBox->addLayout(buttons);
    panel->addWidget(frmConnect);

    m_fields = std::make_unique<LogonFields>(username, password, servername, cmdCancel, connect);
    m_fields->Wire(this, [this] { ConnectClick(); });
    setTabOrder(username, password);
    setTabOrder(password, servername);

    QObject::connect(connect, &QPushButton::clicked, this, &LoginForm::ConnectClick);
    QObject::connect(cmdCancel, &QPushButton::clicked, this, &LoginForm::CancelClick);
    QObject::connect(Toolbar1, &QToolBar::actionTriggered, this,
                     [this](QAction* a) { Toolbar1Click(a->data().toString()); });
    QObject::connect(Toolbar2, &QToolBar::actionTriggered, this,
                     [this](QAction* a) { Toolbar2Click(a->data().toString()); });
    QObject::connect(imgOpen, &QToolButton::clicked, this, [this] { SetOptionsOpen(true); });
    QObject::connect(imgClose, &QToolButton::clicked, this, [this] { SetOptionsOpen(false); });
    QObject::connect(lvIcons, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* item) { ListClick(item->data(kRowRole).toInt()); });
    QObject::connect(lvReport, &QTreeWidget::itemClicked, this,
                     [this](QTreeWidgetItem* item) { ListClick(item->data(0, kRowRole).toInt()); });
    QObject::connect(lvReport->header(), &QHeaderView::sectionClicked, this, &LoginForm::ColumnClick);
    // One selection for both views.
    QObject::connect(lvIcons, &QListWidget::currentRowChanged, this, [this](int) {
        if (QListWidgetItem* item = lvIcons->currentItem())
            SelectRow(item->data(kRowRole).toInt());
    });
    QObject::connect(lvReport, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            SelectRow(item->data(0, kRowRole).toInt());
    });

    const int width = qMax(Twips::ToPixelsX(2775), frmUserInfo->sizeHint().width());
    frmUserInfo->setFixedWidth(width);
    setMinimumSize(width + Twips::ToPixelsX(3000), frmUserInfo->sizeHint().height() + Twips::ToPixelsY(400));
}

// --- load and unload ---------------------------------------------------------------------

void LoginForm::Load()
{
    rtn = 0;
    Layout();
    // Column widths follow the list's width at load.
    lvReport->setColumnCount(ConnectionList::ColumnCount);
    QStringList headers;
    for (const char* h : kHeaders)
        headers << QString::fromLatin1(h);
    lvReport->setHeaderLabels(headers);
    const double w = ListView1->width();
    lvReport->setColumnWidth(ConnectionList::Name, int(w * 2 / 7));
    for (int c = ConnectionList::Database; c <= ConnectionList::Type; ++c)
        lvReport->setColumnWidth(c, int(w / 7));
    lvReport->setColumnWidth(ConnectionList::LastLogin, Twips::ToPixelsX(3000));
    m_fields->LoadTNSNames();
    LoadRegConnection();
    m_loaded = true;
}

void LoginForm::Unload()
{
    oraDatabase.reset();
    oraSession.reset();
    gPassword.clear();
    gUsername.clear();
    gServername.clear();
    rtnError.clear();
    password->clear();
    rtn = 0;
    m_loaded = false;
}

void LoginForm::LoadRegConnection()
{
    m_optionsOpen = SavedConnections::OptionsOpen();
    username->setText(SavedConnections::LastUsername());
    servername->setEditText(SavedConnections::LastDatabase());
    SetView(SavedConnections::View());

    m_list.Clear();
    for (const SavedConnections::Connection& c : SavedConnections::Load()) {
        ConnectionList::Row row;
        row.cells[ConnectionList::Name] = c.name;
        row.cells[ConnectionList::Database] = c.database;
        row.cells[ConnectionList::Username] = c.username;
        row.cells[ConnectionList::Group] = c.group;
        row.cells[ConnectionList::Type] = c.type;
        row.cells[ConnectionList::LastLogin] = c.lastLogin;
        m_list.Append(row);
    }
    // A stored column or order the list refuses is passed over.
    if (const std::optional<int> key = SavedConnections::SortKey())
        m_list.SetSortKey(*key);
    if (const std::optional<int> order = SavedConnections::SortOrder())
        m_list.SetSortOrder(*order);
    m_list.Sort();
    RefillList(-1);
    ShowSortIcons();

    combType->clear();
    combGroup->clear();
    for (int i = 0; i < m_list.Count(); ++i) {
        QString type = m_list.At(i).cells[ConnectionList::Type];
        LogonFields::AddComboItemOnce(combType, type);
        QString group = m_list.At(i).cells[ConnectionList::Group];
        LogonFields::AddComboItemOnce(combGroup, group);
    }
    SortComboList(combType);
    SortComboList(combGroup);
    combType->setEditText(QString());
    combGroup->setEditText(QString());
    GetGroup();
    Layout();
}

void LoginForm::SortComboList(QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // Code-unit order, as a binary comparison gives.
    std::sort(items.begin(), items.end(), [](const QString& a, const QString& b) { return a < b; });
    const QString typed = combo->currentText();
    combo->clear();
    combo->addItems(items);
    combo->setEditText(typed);
}

void LoginForm::GetGroup()
{
    for (int i = 0; i < m_list.Count(); ++i) {
        const ConnectionList::Row& row = m_list.At(i);
        if (row.cells[ConnectionList::Database] == servername->currentText()
            && row.cells[ConnectionList::Username] == username->text()) {
            combGroup->setEditText(row.cells[ConnectionList::Group]);
            combType->setEditText(row.cells[ConnectionList::Type]);
        }
    }
}

// --- connect and the saved connections ---------------------------------------------------

void LoginForm::ConnectClick()
{
    try {
        gUsername = username->text().toUpper();
        gPassword = password->text();
        gServername = servername->currentText();
        password->clear();
        rtn = 1;
        AddConnection();
        hide();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(ErrorText(e), Mb::OKOnly, QString(), this);
        LockExecute(false);
    }
}

void LoginForm::CancelClick() { LogonFields::Cancel(this, rtn); }

void LoginForm::LockExecute(bool flag) { m_fields->LockExecute(flag); }

void LoginForm::AddConnection()
{
    if (username->text().isEmpty())
        return;
    const QString text = username->text().trimmed() + QLatin1Char('@') + servername->currentText().trimmed();
    const QString mark = LogonMark(QDateTime::currentDateTime());
    int row = m_list.FindText(text);
    if (row >= 0) {
        m_list.At(row).logonMark = mark;
        RefillList(row);
        return;
    }
    // The text as typed, so typing it again this run finds the row and stores nothing.
    ConnectionList::Row typed;
    typed.cells[ConnectionList::Name] = text;
    typed.largeIcon = false;
    typed.logonMark = mark;
    row = m_list.Append(typed);
    RefillList(row);
    AddRegConnection();
}

void LoginForm::AddRegConnection()
{
    SavedConnections::Store(username->text(), servername->currentText(), combGroup->currentText(),
                            combType->currentText(), QDateTime::currentDateTime());
    UpdateConnectionItem();
}

void LoginForm::UpdateConnectionItem()
{
    const QString user = username->text().trimmed().toUpper();
    const QString server = servername->currentText().trimmed().toUpper();
    const QString group = combGroup->currentText().trimmed().toUpper();
    const QString type = combType->currentText().trimmed().toUpper();
    if (user.isEmpty())
        return;
    int row = m_list.FindConnection(server, user);
    // A row already named by the stored key is that connection's row, refreshed rather than
    // listed a second time (loaded columns hold the texts as once typed, a typed row none).
    if (row < 0) {
        row = m_list.FindText(SavedConnections::KeyName(username->text(), servername->currentText()));
        if (row >= 0) {
            ConnectionList::Row& named = m_list.At(row);
            if (named.cells[ConnectionList::Database].isEmpty() && named.cells[ConnectionList::Username].isEmpty()) {
                named.cells[ConnectionList::Database] = server;
                named.cells[ConnectionList::Username] = user;
            }
        }
    }
    if (row < 0) {
        ConnectionList::Row added;
        added.cells[ConnectionList::Name] = user + QLatin1Char('@') + server;
        added.cells[ConnectionList::Database] = server;
        added.cells[ConnectionList::Username] = user;
        row = m_list.Append(added);
    }
    m_list.At(row).cells[ConnectionList::Group] = group;
    m_list.At(row).cells[ConnectionList::Type] = type;
    RefillList(row);
}

void LoginForm::Toolbar2Click(const QString& key)
{
    if (key != QLatin1String("save"))
        return;
    if (TrimAll(username->text()).isEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Please enter the uesrname !"), Mb::OKOnly, QString(), this);
        return;
    }
    AddRegConnection();
}

void LoginForm::Toolbar1Click(const QString& key)
{
    if (key == QLatin1String("delete")) {
        const int row = SelectedRow();
        if (m_list.Count() == 0 || row < 0 || m_list.At(row).Text().isEmpty())
            return;
        SavedConnections::Delete(m_list.At(row).Text());
        m_list.RemoveAt(row);
        RefillList(-1);
    } else if (key == QLatin1String("icon") || key == QLatin1String("report")) {
        SetView(key == QLatin1String("icon") ? 0 : 3);
        SavedConnections::WriteView(m_view);
    }
}

void LoginForm::ListClick(int row)
{
    if (m_list.Count() == 0 || row < 0 || row >= m_list.Count())
        return;
    const ConnectionList::Row& r = m_list.At(row);
    username->setText(r.cells[ConnectionList::Username]);
    servername->setEditText(r.cells[ConnectionList::Database]);
    combGroup->setEditText(r.cells[ConnectionList::Group]);
    combType->setEditText(r.cells[ConnectionList::Type]);
    password->clear();
}

void LoginForm::ColumnClick(int column)
{
    const int selected = SelectedRow();
    const QString selectedText = selected >= 0 ? m_list.At(selected).Text() : QString();
    m_list.SortByHeader(column);
    RefillList(selected >= 0 ? m_list.FindText(selectedText) : -1);
    ShowSortIcons();
    SavedConnections::WriteSort(m_list.SortKey(), m_list.SortOrder());
}

void LoginForm::ShowSortIcons()
{
    ListViewSort sort;
    sort.sortKey = m_list.SortKey();
    sort.sortOrder = m_list.SortOrder();
    sort.sorted = true;
    ShowListViewSortIcon(lvReport, sort);
}

// --- the session opener --------------------------------------------------------------------

void LoginForm::T_GetConnect()
{
    rtnError.clear();
    try {
        // User and password travel apart, so a password may hold "/" or "@".
        SessionOpener::Opened opened = m_opener.Open(gServername, gUsername, gPassword);
        oraSession = opened.session;
        oraDatabase = opened.database;
        rtnError.clear();
    } catch (const std::exception& e) {
        rtnError = ErrorText(e);
    }
}

void LoginForm::SetConnection(ChildWindow* lForm)
{
    if (!lForm)
        return;
    lForm->username = gUsername.toUpper();
    lForm->password = gPassword;
    lForm->servername = gServername;
    lForm->oraSession = oraSession;
    lForm->oraDatabase = oraDatabase;
}

// --- the list's two views ------------------------------------------------------------------

int LoginForm::SelectedRow() const
{
    const QList<QTreeWidgetItem*> items = lvReport->selectedItems();
    return items.isEmpty() ? -1 : items.first()->data(0, kRowRole).toInt();
}

void LoginForm::SelectRow(int row)
{
    const QSignalBlocker a(lvIcons), b(lvReport);
    lvIcons->clearSelection();
    lvReport->clearSelection();
    if (row < 0 || row >= m_list.Count())
        return;
    if (QListWidgetItem* item = lvIcons->item(row)) {
        lvIcons->setCurrentItem(item);
        item->setSelected(true);
    }
    if (QTreeWidgetItem* item = lvReport->topLevelItem(row)) {
        lvReport->setCurrentItem(item);
        item->setSelected(true);
    }
}

void LoginForm::RefillList(int selected)
{
    const QSignalBlocker a(lvIcons), b(lvReport);
    lvIcons->clear();
    lvReport->clear();
    const QIcon large = Picture("CONNECT", 32);
    const QIcon small = Picture("CONN", 16);
    QPixmap blank(32, 32);
    blank.fill(Qt::transparent);
    for (int i = 0; i < m_list.Count(); ++i) {
        const ConnectionList::Row& row = m_list.At(i);
        auto* icon = new QListWidgetItem(row.largeIcon ? large : QIcon(blank), row.Text(), lvIcons);
        icon->setData(kRowRole, i);
        auto* line = new QTreeWidgetItem(lvReport);
        for (int c = 0; c < ConnectionList::ColumnCount; ++c)
            line->setText(c, row.cells[c]);
        line->setIcon(0, small);
        line->setData(0, kRowRole, i);
        if (!row.logonMark.isEmpty()) {
            const QString tip = QStringLiteral("Logged on ") + row.logonMark;
            icon->setToolTip(tip);
            for (int c = 0; c < ConnectionList::ColumnCount; ++c)
                line->setToolTip(c, tip);
        }
    }
    SelectRow(selected);
}

void LoginForm::SetView(int view)
{
    m_view = view == 3 ? 3 : 0;
    ListView1->setCurrentWidget(m_view == 3 ? static_cast<QWidget*>(lvReport) : lvIcons);
}

void LoginForm::SetOptionsOpen(bool open)
{
    m_optionsOpen = open;
    Layout();
}

// --- window events -------------------------------------------------------------------------

void LoginForm::Layout()
{
    optionBody->setVisible(m_optionsOpen);
    imgOpen->setVisible(!m_optionsOpen);
    imgClose->setVisible(m_optionsOpen);
    const int margin = Twips::ToPixelsX(100);
    const int top = Twips::ToPixelsY(100);
    frmUserInfo->setGeometry(qMax(0, width() - frmUserInfo->width() - margin), top, frmUserInfo->width(),
                             qMax(0, height() - top - Twips::ToPixelsY(100)));
    const int left = Twips::ToPixelsX(50);
    Toolbar1->setGeometry(left, top, qMax(0, frmUserInfo->x() - left - margin), Toolbar1->sizeHint().height());
    const int listTop = Toolbar1->y() + Toolbar1->height() + Twips::ToPixelsY(100);
    ListView1->setGeometry(left, listTop, Toolbar1->width(), qMax(0, height() - listTop - Twips::ToPixelsY(100)));
}

void LoginForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Layout();
}

void LoginForm::showEvent(QShowEvent* e)
{
    // Closed with its close box: the next show is a fresh load.
    if (!m_loaded)
        Load();
    QDialog::showEvent(e);
}

void LoginForm::closeEvent(QCloseEvent* e)
{
    Unload();
    QDialog::closeEvent(e);
}

void LoginForm::reject() { CancelClick(); }

} // namespace companion
