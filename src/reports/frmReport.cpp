#include "reports/frmReport.h"

#include "common/ImageLists.h"
#include "common/Versions.h"
#include "companion/CompanionColors.h"
#include "companion/CompanionCommandLine.h"
#include "controls/shared/KeyedToolbar.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/core/OraError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportPageView.h"
#include "reports/ReportPageWriter.h"
#include "reports/ReportParameterPanel.h"
#include "reports/ReportQueries.h"
#include "common/BindParameters.h"
#include "ora/OraSession.h"
#include "platform/ProgramFolder.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kCodeRole = Qt::UserRole + 1;

// The report list sorts its texts as the user reads them: letter case does not count.
class ReportItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int c = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::compare(text(c), other.text(c), Qt::CaseInsensitive) < 0;
    }
};

QIcon Picture(const char* key, int size = 16)
{
    return QIcon(ImageLists::Paint(QString::fromLatin1(key), QSize(size, size)));
}

QString Described(const std::exception& e) { return OraError::TextOf(e); }

} // namespace

frmReport::frmReport(QWidget* parent)
    : QMainWindow(parent), CompanionConnection(QStringLiteral("Login - Pembrose 2.3.1"))
{
    ImageLists::Register();
    setWindowTitle(QStringLiteral("Sondrel"));
    BuildControls();
    resize(Twips::ToPixelsX(12600), Twips::ToPixelsY(9600));
    // Room for the list above the parameter frame and for the parameter fields beside their labels.
    setMinimumSize(Twips::ToPixelsX(9600), Twips::ToPixelsY(8400));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmReport::~frmReport() { Unload(); }

void frmReport::BuildControls()
{
    Toolbar1 = new KeyedToolbar(this);
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(24, 24));
    Toolbar1->AddButton(QStringLiteral("reconnect"), Picture("CONNECT", 24), QStringLiteral("Reconnect As ..."));
    Toolbar1->AddButton(QStringLiteral("select"), Picture("LIST", 24), QStringLiteral("Select Report"));
    Toolbar1->addSeparator();
    Toolbar1->AddButton(QStringLiteral("save"), Picture("SAVEAS", 24), QStringLiteral("Save Report as HTML file ..."));
    Toolbar1->AddButton(QStringLiteral("print"), Picture("PRINT", 24), QStringLiteral("Print Report ..."));
    Toolbar1->AddButton(QStringLiteral("preview"), Picture("FIND", 24), QStringLiteral("Preview Report"));
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    connect(Toolbar1, &KeyedToolbar::ButtonClick, this, &frmReport::ToolbarClick);

    auto* central = new QWidget(this);
    setCentralWidget(central);

    fmAll = new QFrame(central);
    fmAll->setFrameShape(QFrame::NoFrame);
    TabStrip1 = new QTabBar(fmAll);
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    TabStrip1->setIconSize(QSize(16, 16));
    for (const QString& caption : ReportCatalogue::TabCaptions())
        TabStrip1->addTab(Picture("FCLOSE"), caption);
    tabPage = new QFrame(fmAll);
    tabPage->setFrameShape(QFrame::StyledPanel);
    ListView1 = new QTreeWidget(tabPage);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSortingEnabled(false);
    ListView1->header()->setSectionsClickable(true);
    ListView1->header()->setStretchLastSection(false);
    ListView1->setHeaderLabels({QStringLiteral("Report Name"), QStringLiteral("Report Type")});
    Frame1 = new ReportParameterPanel(fmAll);
    Frame1->hide();
    connect(Frame1->cmdRun, &QPushButton::clicked, this, &frmReport::cmdRunClick);
    connect(TabStrip1, &QTabBar::currentChanged, this, &frmReport::TabClick);
    connect(ListView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ListClick(item); });
    // Enter chooses the highlighted report, as a click does: the list works from the keyboard.
    connect(ListView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item != ListView1->currentItem() || item->text(0) != RptTitle)
            ListClick(item);
    });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, &frmReport::ColumnClick);
    fmAll->hide();

    WebBrowser1 = new QTextBrowser(central);
    WebBrowser1->setOpenLinks(true);
    WebBrowser1->hide();
    m_view = new ReportPageView(WebBrowser1, this);

    Picture1 = new QFrame(central);
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAutoFillBackground(true);
    QPalette grey = Picture1->palette();
    grey.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    Picture1->setPalette(grey);
    auto* box = new QVBoxLayout(Picture1);
    auto* Label2 = new QLabel(QStringLiteral("Loading"), Picture1);
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    Label2->setFont(bold);
    Label2->setAlignment(Qt::AlignCenter);
    lbLoad = new QLabel(Picture1);
    lbLoad->setAlignment(Qt::AlignCenter);
    box->addWidget(Label2);
    box->addWidget(lbLoad);
    Picture1->resize(Twips::ToPixelsX(3255), Twips::ToPixelsY(1275));
    Picture1->hide();
    Toolbar1->setEnabled(false);
}

// --- start-up -------------------------------------------------------------------------------

bool frmReport::Load(const CompanionCommandLine& commandLine)
{
    if (!LogOnAtStart(commandLine)) {
        Unload();
        return false;
    }
    {
        WaitCursor wait;
        SizeColumns();
        LoadReportList(ReportCatalogue::AllReports);
        const QString code = commandLine.Code();
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = ListView1->topLevelItem(i);
            if (code.isEmpty() ? i == 0 : item->data(0, kCodeRole).toString() == code) {
                ListView1->setCurrentItem(item);
                ListClick(item);
            }
        }
        Toolbar1->setEnabled(true);
        fmAll->show();
        int index = -1;
        CompanionColors::ApplyColorTheme(this, index, true, CompanionColors::kSondrel);
    }
    if (!isVisible())
        show();
    return true;
}

// --- connection -----------------------------------------------------------------------------

QString frmReport::GetRecordSet(const QString& sql, int flag)
{
    Q_UNUSED(flag);
    m_dynaset = m_worker.Query(oraDatabase, sql);
    return QString();
}

void frmReport::SessionOpened()
{
    setWindowTitle(QStringLiteral("Sondrel - ") + username + QLatin1Char('@') + servername);
}

void frmReport::ConnectCurrent()
{
    try {
        CompanionConnection::ConnectCurrent();
    } catch (const std::exception&) {
        // Not reported: the window goes on without a session.
    }
}

// --- the report list ------------------------------------------------------------------------

void frmReport::LoadReportList(int tab)
{
    ListView1->clear();
    const QIcon icon = Picture("RUNREPORT");
    for (const ReportCatalogue::Report& r : ReportCatalogue::ReportsOfTab(tab)) {
        auto* item = new ReportItem(ListView1);
        item->setText(0, r.name);
        item->setText(1, r.type);
        item->setIcon(0, icon);
        item->setData(0, kCodeRole, r.code);
    }
    m_sort.sortKey = 0;
    m_sort.sortOrder = 0;
    SortList();
}

void frmReport::SortList()
{
    m_sort.sorted = true;
    ListView1->sortItems(m_sort.sortKey, m_sort.sortOrder == 1 ? Qt::DescendingOrder : Qt::AscendingOrder);
    ShowListViewSortIcon(ListView1, m_sort);
}

void frmReport::ColumnClick(int column)
{
    if (Running())
        return;
    m_sort.sortKey = column;
    m_sort.sortOrder = m_sort.sortOrder == 1 ? 0 : 1;
    SortList();
}

void frmReport::TabClick(int index)
{
    if (Running()) {
        // Ignored: the tab that was chosen stays.
        const QSignalBlocker block(TabStrip1);
        TabStrip1->setCurrentIndex(m_tab);
        return;
    }
    m_tab = index;
    for (int i = 0; i < TabStrip1->count(); ++i)
        TabStrip1->setTabIcon(i, Picture(i == index ? "OPEN" : "FCLOSE"));
    LoadReportList(index + 1);
}

void frmReport::ListClick(QTreeWidgetItem* item)
{
    if (m_running || !item)
        return;
    if (m_worker.Busy()) {
        // The choice before still reads its lists: this one follows it, the latest wins.
        m_pendingCode = item->data(0, kCodeRole).toString();
        return;
    }
    setWindowTitle(QStringLiteral("Sondrel [") + username + QLatin1Char('@') + servername + QStringLiteral("] - ")
                   + item->text(0));
    LoadReport(item->text(0), item->data(0, kCodeRole).toString());
    if (QTreeWidgetItem* chosen = ListView1->currentItem())
        ListView1->scrollToItem(chosen);
}

int frmReport::VarCount() const { return Frame1->VarCount(); }

void frmReport::LoadReport(const QString& lTitle, const QString& lRpt)
{
    try {
        Frame1->show();
        RptTitle = lTitle;
        rpt = lRpt;
        m_majorVersion = 0;
        if (const OraDatabasePtr db = oraDatabase) {
            int major = 0;
            try {
                m_worker.Run([&] { major = GetRDBMSMajorVersion(db); });
            } catch (const std::exception&) {
                major = 0;
            }
            m_majorVersion = major;
        }
        Frame1->ResetPara();
        for (const ReportCatalogue::Field& f : ReportCatalogue::Fields(lRpt, username)) {
            const QStringList items = f.kind == 1 ? FillComboFromQuery(f.listQuery) : QStringList();
            Frame1->AddPara(f.kind, f.bindName, f.description, f.defaultValue, items);
        }
        Frame1->ShowPara();
        Frame1->setTitle(lTitle + QStringLiteral(" - Parameters"));
        Layout();
    } catch (const std::exception& e) {
        Dialogs::Get().MsgBox(Described(e), Mb::OKOnly, Dialogs::ProductName(), this);
        ChooseNoReport();
    }
    if (!m_pendingCode.isEmpty() && !m_worker.Busy() && !m_running) {
        const QString code = m_pendingCode;
        m_pendingCode.clear();
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = ListView1->topLevelItem(i); item->data(0, kCodeRole).toString() == code) {
                ListView1->setCurrentItem(item);
                ListClick(item);
            }
    }
}

void frmReport::ChooseNoReport()
{
    RptTitle.clear();
    rpt.clear();
    Frame1->ResetPara();
    Frame1->hide();
    ListView1->clearSelection();
    setWindowTitle(QStringLiteral("Sondrel - ") + username + QLatin1Char('@') + servername);
}

QStringList frmReport::FillComboFromQuery(const QString& query)
{
    // A list the user may not read keeps "%" and what was read.
    return FirstColumn(query);
}

// --- the run --------------------------------------------------------------------------------

void frmReport::EnableRun(bool on)
{
    Toolbar1->setEnabled(on);
    Frame1->cmdRun->setEnabled(on);
    TabStrip1->setEnabled(on);
}

void frmReport::cmdRunClick()
{
    if (Running())
        return;
    EnableRun(false);
    m_running = true;
    bool bound = false;
    try {
        if (!oraDatabase)
            CompanionConnection::ConnectCurrent();
        Frame1->SetPara(*oraDatabase);
        bound = true;
    } catch (const std::exception& e) {
        ReleaseSession();
        Dialogs::Get().MsgBox(Described(e), Mb::OKOnly, Dialogs::ProductName(), this);
    }
    if (bound)
        PrintReport();
    m_running = false;
    EnableRun(true);
}

void frmReport::PrintReport()
{
    std::unique_ptr<ReportPageWriter> page;
    try {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!oraDatabase)
            throw OraError::Program(QStringLiteral("Not connected to a database."));
        ShowLoading();
        ReportPageWriter::Options options;
        options.folder = ProgramFolder::Path();
        page = std::make_unique<ReportPageWriter>(oraDatabase, options);
        // Read here: the worker never touches a widget.
        const QString code = rpt, title = RptTitle, block = Frame1->GetPara();
        const int count = VarCount(), major = m_majorVersion;
        ReportPageWriter& writer = *page;
        m_worker.Run([&] { ReportQueries::Write(writer, code, title, count, block, major); });
        m_pageFile = page->PageFile();
        fmAll->hide();
        QCoreApplication::processEvents();
        ShowWeb();
        ReleaseSession();
    } catch (const std::exception& e) {
        ReleaseSession();
        // Nothing is loading once the page could not even be made.
        if (!page || !page->Opened())
            Picture1->hide();
        Dialogs::Get().MsgBox(Described(e), Mb::OKOnly, Dialogs::ProductName(), this);
    }
}

void frmReport::ReleaseSession()
{
    RemoveAllParameters(oraDatabase);
    m_dynaset.reset();
    oraDatabase.reset();
    oraSession.reset();
}

// --- the page -------------------------------------------------------------------------------

void frmReport::ShowLoading()
{
    if (Picture1->isHidden()) {
        Picture1->show();
        Picture1->raise();
    }
}

void frmReport::ShowWeb()
{
    m_view->Stop();
    QFile page(m_pageFile);
    const QString text = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    Toolbar1->show();
    Frame1->hide();
    Picture1->hide();
    fmAll->hide();
    showMaximized();
    WebBrowser1->show();
    Layout();
    // Laid out at the width it is shown at.
    m_view->ShowPage(text, QUrl::fromLocalFile(m_pageFile));
}

bool frmReport::PageWhole() const { return m_view->Whole(); }

std::unique_ptr<QTextDocument> frmReport::PrintedPage() const
{
    // The page as one document, so that the printer's page narrows its tables as the
    // browser would: the pieces keep the widths of the screen.
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(WebBrowser1->document()->defaultFont());
    doc->setBaseUrl(WebBrowser1->document()->baseUrl());
    doc->setHtml(m_view->Text());
    return doc;
}


void frmReport::ShowPage(const QString& path)
{
    m_pageFile = path;
    ShowWeb();
}

void frmReport::DeleteFile()
{
    if (!m_pageFile.isEmpty())
        QFile::remove(m_pageFile);
}

QString frmReport::SaveName(const QString& title)
{
    QString name = title;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QStringLiteral(".htm");
}

void frmReport::SavePage()
{
    if (m_pageFile.isEmpty())
        return;
    const QString proposed = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
                             + SaveName(RptTitle);
    const QString path = Dialogs::Get().SaveFileName(QStringLiteral("Save As"), proposed,
                                                     QStringLiteral("HTML Files (*.htm;*.html)|*.htm;*.html"), nullptr,
                                                     this);
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && Dialogs::Get().MsgBox(QStringLiteral("Overwrite ") + path + QStringLiteral(" ?"), Mb::YesNo, QString(), this)
               != Mb::Yes)
        return;
    QFile page(m_pageFile);
    QSaveFile out(path);
    if (!page.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(page.readAll()) < 0
        || !out.commit()) {
        const QString why = out.errorString().isEmpty() || page.error() != QFile::NoError ? page.errorString()
                                                                                          : out.errorString();
        Dialogs::Get().MsgBox(QStringLiteral("Cannot save ") + path + QStringLiteral(": ") + why, Mb::OKOnly,
                              Dialogs::ProductName(), this);
    }
}

void frmReport::ToolbarClick(const QString& key)
{
    if (Running())
        return;
    if (key == QLatin1String("reconnect")) {
        ReconnectAs();
    } else if (key == QLatin1String("select")) {
        ConnectCurrent();
        WebBrowser1->hide();
        fmAll->show();
        Layout();
    } else if (key == QLatin1String("save")) {
        SavePage();
    } else if (key == QLatin1String("print")) {
        if (m_pageFile.isEmpty())
            return;
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted) {
            WaitCursor wait;
            PrintedPage()->print(&printer);
        }
    } else if (key == QLatin1String("preview")) {
        if (m_pageFile.isEmpty())
            return;
        std::unique_ptr<QTextDocument> printed;
        {
            WaitCursor wait;
            printed = PrintedPage();
        }
        QPrintPreviewDialog preview(this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                [&printed](QPrinter* printer) { printed->print(printer); });
        preview.exec();
    }
}

// --- layout and closing ---------------------------------------------------------------------

void frmReport::SizeColumns()
{
    const double w = Twips::FromPixelsX(ListView1->viewport()->width() > 0 ? ListView1->width() : 0);
    ListView1->setColumnWidth(0, Twips::ToPixelsX(int(w * 3 / 4)));
    ListView1->setColumnWidth(1, qMax(Twips::ToPixelsX(600), Twips::ToPixelsX(int(w / 4 - 500))));
}

void frmReport::Layout()
{
    QWidget* c = centralWidget();
    const int W = Twips::FromPixelsX(c->width());
    const int H = Twips::FromPixelsY(c->height());
    auto px = [](int twips) { return Twips::ToPixelsX(twips); };
    auto py = [](int twips) { return Twips::ToPixelsY(twips); };

    const int frameHeight = !Frame1->isHidden() ? Twips::FromPixelsY(Frame1->minimumHeight()) : 0;
    fmAll->setGeometry(px(200), py(100), px(qMax(0, W - 400)), py(qMax(0, H - 300)));
    const int allW = Twips::FromPixelsX(fmAll->width());
    const int allH = Twips::FromPixelsY(fmAll->height());
    const int tabW = qMax(0, allW - 100 - 200 + 100);
    const int tabH = qMax(0, allH - frameHeight - 200 - (frameHeight ? 300 : 100));
    const int barH = Twips::FromPixelsY(TabStrip1->sizeHint().height());
    TabStrip1->setGeometry(px(100), py(200), px(tabW), py(barH));
    tabPage->setGeometry(px(100), py(200 + barH) - 1, px(tabW), py(qMax(0, tabH - barH)));
    ListView1->setGeometry(px(50), py(50), qMax(0, tabPage->width() - px(100)), qMax(0, tabPage->height() - py(100)));
    Frame1->setGeometry(px(100), py(200 + tabH + 100), px(tabW), Frame1->minimumHeight());
    SizeColumns();

    WebBrowser1->setGeometry(px(50), py(50), px(qMax(0, W - 100)), py(qMax(0, H - 100)));
    Picture1->move((c->width() - Picture1->width()) / 2, (c->height() - Picture1->height()) / 2);
}

void frmReport::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    Layout();
}

void frmReport::closeEvent(QCloseEvent* e)
{
    if (RefuseClose(e, Running()))
        return;
    Unload();
    QMainWindow::closeEvent(e);
}

void frmReport::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_view)
        m_view->Stop();
    DeleteFile();
    CloseConnection();
}
