#include "sql/logview/ucLog.h"

#include "common/FileInfo.h"
#include "common/MainOptions.h"
#include "common/TextFiles.h"
#include "controls/editor/rtCM.h"
#include "controls/grid/GridSortValue.h"
#include "controls/grid/ucMyGrid.h"
#include "controls/shared/KeyedToolbar.h"
#include "platform/Dialogs.h"
#include "platform/IconRegistry.h"
#include "platform/ProgramFolder.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {
int px(int twips) { return Twips::ToPixelsX(twips); }
int py(int twips) { return Twips::ToPixelsY(twips); }
int tx(int pixels) { return Twips::FromPixelsX(pixels); }
int ty(int pixels) { return Twips::FromPixelsY(pixels); }
void Pump() { QCoreApplication::processEvents(); }

QString Text(const std::exception& e) { return QString::fromLocal8Bit(e.what()); }

const char* kHeaders[] = {"File", "Position", "Workspace", "StartTime", "Username", "Servername", "Statement", "File"};
const int kWidths[] = {150, 60, 100, 100, 100, 100, 1500};
} // namespace

ucLog::ucLog(QWidget* parent) : QWidget(parent)
{
    IconRegistry& icons = IconRegistry::Instance();
    const QString popup = QStringLiteral("ImagePopUp");
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->AddButton(QStringLiteral("refresh"), icons.Icon(popup, QStringLiteral("REFRESH")), QStringLiteral("Refresh"));
    Toolbar1->AddButton(QStringLiteral("del"), icons.Icon(popup, QStringLiteral("DROP")),
                        QStringLiteral("Delete the selected Logfiles"));
    Toolbar1->addSeparator();
    QToolButton* find = Toolbar1->AddButton(QStringLiteral("find"), icons.Icon(popup, QStringLiteral("FIND")),
                                            QStringLiteral("Find"));
    find->setCheckable(true);
    find->setChecked(true);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, [this](const QString& key) {
        if (key == QLatin1String("refresh"))
            LoadLogList();
        else if (key == QLatin1String("del"))
            DeleteSelectedLogs();
        else if (key == QLatin1String("find"))
            LayoutControls();
    });

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("From Date")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->installEventFilter(this);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] {
        if (!m_multiSelectKey)
            ShowLogFile();
    });

    rtCM1 = new rtCM(this);
    rtCM1->setObjectName(QStringLiteral("rtCM1"));
    rtCM1->SetLocked(true);

    fmSearch = new QFrame(this);
    fmSearch->setObjectName(QStringLiteral("fmSearch"));
    fmSearch->setFrameShape(QFrame::StyledPanel);
    picInner = new QWidget(fmSearch);
    picInner->setObjectName(QStringLiteral("picInner"));
    const char* labels[] = {"Workspace contains:", "StartTime contains:", "Username contains:", "Servername contains:",
                            "Statement contains:"};
    for (int i = 0; i < 5; ++i) {
        Label1[i] = new QLabel(QString::fromLatin1(labels[i]), picInner);
        Text1[i] = new QLineEdit(picInner);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        connect(Text1[i], &QLineEdit::returnPressed, this, [this] { Search(); });
    }
    chkSelected = new QCheckBox(QStringLiteral("Search all files"), picInner);
    chkSelected->setObjectName(QStringLiteral("chkSelected"));
    cmdSearch = new QPushButton(QStringLiteral("Search"), picInner);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    connect(cmdSearch, &QPushButton::clicked, this, &ucLog::Search);
    fmSearch->resize(px(3000), py(5 * 560 + 1100));

    picSearch = new QFrame(this);
    picSearch->setObjectName(QStringLiteral("picSearch"));
    picSearch->setFrameShape(QFrame::Panel);
    picSearch->setFrameShadow(QFrame::Raised);
    picSearch->setAutoFillBackground(true);
    lbSearching = new QLabel(QStringLiteral("Searching ...."), picSearch);
    lbMatch = new QLabel(QStringLiteral("Matched : 0"), picSearch);
    lvPos = new QLabel(QStringLiteral("Position : _ / _"), picSearch);
    pbSearch = new QProgressBar(picSearch);
    pbSearch->setTextVisible(false);
    cmdStop = new QPushButton(QStringLiteral("Stop"), picSearch);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    connect(cmdStop, &QPushButton::clicked, this, &ucLog::Stop);
    picSearch->resize(px(4800), py(1500));
    lbSearching->setGeometry(px(120), py(100), px(4560), py(260));
    lbMatch->setGeometry(px(120), py(400), px(2200), py(260));
    lvPos->setGeometry(px(2400), py(400), px(2280), py(260));
    pbSearch->setGeometry(px(120), py(750), px(3400), py(250));
    cmdStop->setGeometry(px(3640), py(680), px(1040), py(400));
    picSearch->hide();

    gridSearch = new ucMyGrid(this);
    gridSearch->setObjectName(QStringLiteral("gridSearch"));
    connect(gridSearch, &ucMyGrid::ColumnClick, this, [this](int c, bool* cancel) {
        *cancel = true;
        SortByColumn(c);
    });
    connect(gridSearch, &ucMyGrid::RowChange, this, [this] {
        if (!m_filling)
            GoToRecord(gridSearch->Row());
    });

    for (QWidget** bar : {&PictureV, &Picture2}) {
        *bar = new QWidget(this);
        (*bar)->setAutoFillBackground(true);
        (*bar)->setProperty("Tag", QStringLiteral("0"));
        (*bar)->installEventFilter(this);
    }
    PictureV->setObjectName(QStringLiteral("PictureV"));
    PictureV->setCursor(Qt::SizeHorCursor);
    PictureV->setGeometry(px(3200), 0, px(60), 10);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setCursor(Qt::SizeVerCursor);
    Picture2->setGeometry(0, py(4200), 10, py(60));

    InitResultGrid();
    resize(px(10980), py(8940));
    LayoutControls();
}

void ucLog::InitControl() { LoadLogList(); }

bool ucLog::FindDown() const
{
    QToolButton* b = Toolbar1->Button(QStringLiteral("find"));
    return b && b->isChecked();
}

void ucLog::SetFindDown(bool down)
{
    if (QToolButton* b = Toolbar1->Button(QStringLiteral("find")))
        b->setChecked(down);
    LayoutControls();
}

// --- the list and the preview -------------------------------------------------------------

void ucLog::LoadLogList()
{
    ListView1->clear();
    try {
        const QDir logs(ProgramFolder::File(QStringLiteral("logs")));
        const QIcon icon = IconRegistry::Instance().Icon(QStringLiteral("ilucObjLv"), QStringLiteral("LOGFILE"));
        for (const QFileInfo& f : logs.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::NoSort)) {
            QString created, lastWrite, lastAccess;
            qint64 size = 0;
            GetFileInfo(f.absoluteFilePath(), created, lastWrite, lastAccess, size);
            auto* item = new QTreeWidgetItem(ListView1, {created});
            item->setIcon(0, icon);
            item->setData(0, Qt::UserRole, f.absoluteFilePath());
        }
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(Text(e), Mb::OKOnly, QString(), this);
    }
    if (ListView1->topLevelItemCount() == 0) {
        if (gWriteLog != 1)
            Dialogs::Get().MsgBox(QStringLiteral("There is no log file and the \"Log executed SQL in VOR Urezaderu\" is "
                                                 "not enabled.\r\nPlease enable it in Properties Windows."),
                                  Mb::OKOnly, QString(), this);
        return;
    }
    ListView1->setCurrentItem(ListView1->topLevelItem(0));
    ShowLogFile();
}

void ucLog::ShowLogFile(const QString& path)
{
    QString file = path;
    try {
        if (file.isEmpty()) {
            if (ListView1->topLevelItemCount() == 0) {
                rtCM1->SetText(QString());
                return;
            }
            QTreeWidgetItem* current = ListView1->currentItem();
            if (!current)
                throw std::runtime_error("Object variable or With block variable not set");
            file = current->data(0, Qt::UserRole).toString();
        }
        WaitCursor wait;
        Pump();
        rtCM1->SetLocked(false);
        rtCM1->OpenFile(file);
        rtCM1->SetLocked(true);
        m_currentFile = file;
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(Text(e), Mb::OKOnly, QString(), this);
    }
}

void ucLog::DeleteSelectedLogs()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    if (Dialogs::Get().MsgBox(QStringLiteral("Delete the selected log files?"), Mb::YesNo, QString(), this) != Mb::Yes)
        return;
    for (int i = ListView1->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = ListView1->topLevelItem(i);
        if (!item->isSelected())
            continue;
        QFile f(item->data(0, Qt::UserRole).toString());
        if (!f.remove()) {
            Dialogs::Get().MsgBox(f.fileName() + QStringLiteral(": ") + f.errorString(), Mb::OKOnly, QString(), this);
            return;
        }
        delete item;
    }
    ShowLogFile();
}

// --- search -------------------------------------------------------------------------------------

LogSearch::Filters ucLog::CurrentFilters() const
{
    LogSearch::Filters f;
    for (int i = 0; i < 5; ++i)
        f.text[i] = Text1[i]->text();
    return f;
}

void ucLog::InitResultGrid()
{
    try {
        gridSearch->Clear(true, true);
        gridSearch->SetCols(8);
        for (int c = 1; c <= 8; ++c) {
            gridSearch->SetTextMatrix(0, c, QString::fromLatin1(kHeaders[c - 1]));
            gridSearch->SetColumnSortType(c, c == 2 ? GridSortType::Numeric : GridSortType::Text);
        }
        gridSearch->SetRowMode(true);
        gridSearch->SetAllowGrouping(true);
        for (int c = 1; c <= 7; ++c)
            gridSearch->SetColWidth(c, kWidths[c - 1]);
        gridSearch->SetColWidth(8, 0);
        gridSearch->SetRows(0);
    } catch (const std::exception&) {
    }
}

void ucLog::FillGrid(int from)
{
    m_filling = true;
    try {
        gridSearch->SetRedraw(false);
        gridSearch->SetRows(int(m_rows.size()));
        for (int r = qMax(0, from); r < m_rows.size(); ++r) {
            const LogSearch::Row& row = m_rows.at(r);
            const QString cells[8] = {row.file,
                                      QString::number(row.position),
                                      row.record.workspace,
                                      row.record.startTime,
                                      row.record.username,
                                      row.record.servername,
                                      row.statement,
                                      row.path};
            for (int c = 0; c < 8; ++c)
                gridSearch->SetTextMatrix(r + 1, c + 1, cells[c]);
        }
        gridSearch->SetRedraw(true);
    } catch (const std::exception&) {
    }
    m_filling = false;
}

void ucLog::Search()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    cmdSearch->setEnabled(false);
    const LogSearch::Filters filters = CurrentFilters();
    if (filters.AllEmpty()) {
        Dialogs::Get().MsgBox(QStringLiteral("Please enter at least one searching text."), Mb::OKOnly, QString(), this);
        cmdSearch->setEnabled(true);
        Text1[0]->setFocus();
        return;
    }
    pbSearch->setRange(1, 100);
    pbSearch->setValue(1);
    m_rows.clear();
    InitResultGrid();
    m_stop = false;
    picSearch->move(rtCM1->x() + rtCM1->width() / 2 - picSearch->width() / 2, rtCM1->y() + rtCM1->height() / 2);
    picSearch->raise();
    picSearch->show();
    Pump();
    QList<QTreeWidgetItem*> items;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (chkSelected->isChecked() || ListView1->topLevelItem(i)->isSelected())
            items << ListView1->topLevelItem(i);
    for (QTreeWidgetItem* item : items) {
        lbSearching->setText(QStringLiteral("Searching file: ") + item->text(0));
        Pump();
        SearchLogFile(item->data(0, Qt::UserRole).toString(), LogSearch::kResultLimit, item->text(0));
        if (m_stop || m_rows.size() >= LogSearch::kResultLimit)
            break;
    }
    FillGrid(gridSearch->rows());
    cmdSearch->setEnabled(true);
    picSearch->hide();
    Dialogs::Get().MsgBox(QString::number(m_rows.size()) + QStringLiteral(" record(s) found."), Mb::OKOnly, QString(),
                          this);
}

void ucLog::SearchLogFile(const QString& path, int limit, const QString& displayName)
{
    try {
        WaitCursor wait;
        Pump();
        const LogSearch::Filters filters = CurrentFilters();
        const int driving = LogSearch::DrivingFilter(filters, rtCM1->Text());
        if (driving < 0)
            return;
        const QString text = ReadTextFile(path);
        if (text.isEmpty())
            return;
        m_searching = true;
        LogSearch::SearchText(text, filters, filters.text[driving].trimmed(), displayName, path, limit, m_rows,
                              [this](int line, int lines) {
                                  // The rows show as they are found, not at the end.
                                  if (gridSearch->rows() < m_rows.size())
                                      FillGrid(gridSearch->rows());
                                  lvPos->setText(QStringLiteral("Line: %1 / %2").arg(line).arg(lines));
                                  lbMatch->setText(QStringLiteral("Matched: %1").arg(m_rows.size()));
                                  pbSearch->setValue(qBound(1, lines > 0 ? line * 100 / lines : 1, 100));
                                  Pump();
                                  return !m_stop;
                              });
        m_searching = false;
    } catch (const std::exception& e) {
        m_searching = false;
        Dialogs::Get().MsgBox(Text(e), Mb::OKOnly, QString(), this);
    }
}

void ucLog::SortByColumn(int col)
{
    if (col < 1 || col > 8)
        return;
    WaitCursor wait;
    const bool descending = m_sortTags[col] == QLatin1String("DESC");
    m_sortTags[col] = descending ? QString() : QStringLiteral("DESC");
    auto key = [col](const LogSearch::Row& r) -> QString {
        switch (col) {
        case 1: return r.file;
        case 3: return r.record.workspace;
        case 4: return r.record.startTime;
        case 5: return r.record.username;
        case 6: return r.record.servername;
        case 7: return r.statement;
        case 8: return r.path;
        default: return QString();
        }
    };
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const LogSearch::Row& a, const LogSearch::Row& b) {
        if (col == 2)
            return descending ? a.position > b.position : a.position < b.position;
        const int c = QString::compare(key(a), key(b), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    FillGrid();
}

void ucLog::GoToRecord(int row)
{
    if (row < 1 || row > m_rows.size())
        return;
    try {
        const QString path = gridSearch->TextMatrix(row, 8);
        const int position = gridSearch->TextMatrix(row, 2).toInt();
        if (path != m_currentFile)
            ShowLogFile(path);
        rtCM1->GotoPosition(qMax(0, position - 1));
        gridSearch->setFocus();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(Text(e), Mb::OKOnly, QString(), this);
    }
}

// --- layout and splitters ---------------------------------------------------------------------

void ucLog::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    LayoutControls();
}

void ucLog::LayoutControls()
{
    const int W = tx(width()), H = ty(height());
    const int vLeft = tx(PictureV->x()), vWidth = tx(PictureV->width());
    Toolbar1->setGeometry(px(30), py(30), qMax(0, px(vLeft - 20)), Toolbar1->sizeHint().height());
    PictureV->setGeometry(PictureV->x(), py(20), PictureV->width(), qMax(1, py(H - 20)));
    const int hLeft = vLeft + vWidth + 20;
    Picture2->setGeometry(px(hLeft), Picture2->y(), qMax(1, px(W - hLeft - 20)), Picture2->height());
    const bool down = FindDown();
    const int tbBottom = ty(Toolbar1->y() + Toolbar1->height());
    int listTop = tbBottom + 40;
    if (down) {
        fmSearch->setGeometry(px(20), Toolbar1->y() + Toolbar1->height(), qMax(0, px(vLeft - 40)), fmSearch->height());
        const int fw = tx(fmSearch->width()), fh = ty(fmSearch->height());
        picInner->setGeometry(px(50), py(150), qMax(0, px(fw - 100)), qMax(0, py(fh - 200)));
        const int iw = tx(picInner->width());
        for (int i = 0; i < 5; ++i) {
            Label1[i]->setGeometry(0, py(i * 560), px(iw), py(240));
            Text1[i]->setGeometry(0, py(i * 560 + 250), qMax(0, px(iw - 80)), py(280));
        }
        chkSelected->setGeometry(0, py(5 * 560 + 60), px(1800), py(300));
        cmdSearch->resize(px(1000), py(360));
        cmdSearch->move(px(iw - 1000 - 50), py(5 * 560 + 30));
        const int gridTop = ty(Picture2->y() + Picture2->height()) + 20;
        gridSearch->setGeometry(px(hLeft), py(gridTop), qMax(0, px(W - hLeft - 20)), qMax(0, py(H - gridTop - 20)));
        listTop = ty(fmSearch->y() + fmSearch->height()) + 40;
    }
    fmSearch->setVisible(down);
    Picture2->setVisible(down);
    gridSearch->setVisible(down);
    ListView1->setGeometry(0, py(listTop), qMax(0, px(vLeft - 20)), qMax(0, py(H - listTop - 50)));
    ListView1->header()->resizeSection(0, ListView1->viewport()->width());
    const int previewHeight = down ? ty(Picture2->y()) - 40 : H - 40;
    rtCM1->setGeometry(px(hLeft), py(20), qMax(0, px(W - hLeft - 20)), qMax(0, py(previewHeight)));
}

void ucLog::DragVertical(int dx)
{
    const int left = qBound(0, tx(PictureV->x()) + dx, int(0.9 * tx(width())));
    PictureV->move(px(left), PictureV->y());
}

void ucLog::DragHorizontal(int dy)
{
    const int top = qBound(1000, ty(Picture2->y()) + dy, int(0.8 * ty(height())));
    Picture2->move(Picture2->x(), py(top));
}

void ucLog::CollapseLeft()
{
    PictureV->move(0, PictureV->y());
    LayoutControls();
}

bool ucLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ListView1) {
        if (event->type() == QEvent::KeyPress) {
            const auto mods = static_cast<QKeyEvent*>(event)->modifiers();
            if (mods & (Qt::ShiftModifier | Qt::ControlModifier))
                m_multiSelectKey = true;
        } else if (event->type() == QEvent::KeyRelease) {
            m_multiSelectKey = false;
        } else if (event->type() == QEvent::MouseButtonPress) {
            // A click with Shift or Ctrl held only selects.
            const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
            m_multiSelectKey = (mods & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
        }
    }
    auto* bar = qobject_cast<QWidget*>(watched);
    if (bar && (bar == PictureV || bar == Picture2)) {
        auto* me = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            bar->setProperty("Tag", QStringLiteral("1"));
            QPalette p = bar->palette();
            p.setColor(QPalette::Window, Qt::black);
            bar->setPalette(p);
            bar->raise();
            m_dragStart = bar == PictureV ? int(me->globalPosition().x()) : int(me->globalPosition().y());
            return true;
        }
        case QEvent::MouseMove:
            if (bar->property("Tag").toString() == QLatin1String("1")) {
                const int now = bar == PictureV ? int(me->globalPosition().x()) : int(me->globalPosition().y());
                if (bar == PictureV)
                    DragVertical(tx(now - m_dragStart));
                else
                    DragHorizontal(ty(now - m_dragStart));
                m_dragStart = now;
            }
            return true;
        case QEvent::MouseButtonRelease: {
            const bool was = bar->property("Tag").toString() == QLatin1String("1");
            bar->setPalette(QPalette());
            if (was)
                LayoutControls();
            bar->setProperty("Tag", QStringLiteral("0"));
            return true;
        }
        case QEvent::MouseButtonDblClick:
            if (bar == PictureV)
                CollapseLeft();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
