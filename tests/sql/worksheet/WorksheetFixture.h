#pragma once

#include "ora/OraSession.h"
#include "sql/engine/VariableList.h"
#include "sql/worksheet/ToolbarButtons.h"
#include "sql/worksheet/WorksheetWindow.h"
#include "sql/worksheet/ucWS.h"
#include "support/RecordingDialogs.h"

#include <QAction>
#include <QMap>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

// The SQL window as a worksheet sees it: status panels, wait indicator and session, recorded.
class FakeWindow : public WorksheetWindow {
public:
    QMap<QString, QString> panels;
    QMap<QString, QString> icons;
    QStringList runTexts;
    int initLoading = 0, loading = 0, hideLoading = 0;
    bool outputOn = false;
    QStringList outputCalls; // "on 1000000", "on" (the remembered size), "off 1000000"
    OraSessionPtr session;
    QWidget widget;

    void InitLoading() override { ++initLoading; }
    void Loading(float) override { ++loading; }
    void HideLoading() override { ++hideLoading; }
    void UpdatePanel(const QString& key, const QString& text, const QString& icon) override
    {
        if (text != QLatin1String("*"))
            panels[key] = text;
        if (!icon.isEmpty())
            icons[key] = icon;
        if (key == QLatin1String("RUN") && text != QLatin1String("*"))
            runTexts.append(text);
    }
    QString GetPanelText(const QString& key) const override { return panels.value(key); }
    int GetPanelIcon(const QString& key) const override { return icons.value(key).toInt(); }
    void SavePanelState(QStringList& texts) override
    {
        texts.clear();
        for (const char* k : {"ROW", "DURATION", "RUN", "POSITION", "SAVETIME", "LOG"})
            texts.append(panels.value(QString::fromLatin1(k)));
    }
    void RestorePanelState(const QStringList& texts) override
    {
        int i = 0;
        for (const char* k : {"ROW", "DURATION", "RUN", "POSITION", "SAVETIME", "LOG"})
            panels[QString::fromLatin1(k)] = texts.value(i++);
    }
    bool isDBMSOutputOn() const override { return outputOn; }
    void SetOutput(bool on, const QString& buffer) override
    {
        outputOn = on;
        outputCalls << QString("%1 %2").arg(on ? "on" : "off", buffer).trimmed();
    }
    OraSessionPtr WindowSession() const override { return session; }
    QWidget* WindowWidget() override { return &widget; }
    // The user's answer in the variables dialog: fills the values and chooses Run.
    std::function<bool(VariableList&)> variablesDialog;
    bool ShowVariablesDialog(VariableList& list) override { return variablesDialog && variablesDialog(list); }
};

// The window's shared toolbar with the buttons a worksheet touches; "s" buttons keep one
// state for the window.
inline std::unique_ptr<QToolBar> MakeToolbar()
{
    auto bar = std::make_unique<QToolBar>();
    struct B {
        const char* key;
        bool checkable;
        const char* tag;
    };
    const B buttons[] = {{"Open", false, ""},       {"Save", false, ""},         {"saveas", false, ""},
                         {"commit", false, "s"},    {"rollback", false, "s"},    {"run2", false, ""},
                         {"run_script", false, ""}, {"first", false, ""},        {"next1", false, ""},
                         {"all", false, ""},        {"browse", false, ""},       {"export", false, ""},
                         {"editable", true, ""},    {"ShowWorkspace", true, ""}, {"qbuilder", true, ""},
                         {"master", true, ""},      {"dbmsoutput", true, "s"}};
    for (const B& b : buttons) {
        QAction* a = bar->addAction(QString::fromLatin1(b.key));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setCheckable(b.checkable);
        a->setProperty("Tag", QString::fromLatin1(b.tag));
        a->setProperty("Image", 1);
        a->setEnabled(false);
    }
    return bar;
}

// One worksheet of a window, set up the way the window sets it up.
struct Sheet {
    explicit Sheet(const OraSessionPtr& session, const OraDatabasePtr& db, QToolBar* bar, FakeWindow* win)
        : buttons(bar)
    {
        ws.gParent = win;
        ws.oraSession = session;
        ws.oraDatabase = db;
        ws.username = QStringLiteral("DEMO");
        ws.servername = QStringLiteral("DEMO");
        QVector<bool> enabled;
        QVector<int> values, images;
        QStringList keys;
        for (int i = 0; i < buttons.ButtonCount(); ++i) {
            enabled.append(buttons.Enabled(i));
            values.append(buttons.Value(i));
            images.append(buttons.Image(i));
            keys.append(buttons.Key(i));
        }
        ws.InitTB(&buttons, enabled, values, keys, images);
        ws.InitControl();
        ws.resize(900, 600);
    }
    ToolbarButtons buttons;
    ucWS ws;
};

inline bool ButtonEnabled(QToolBar* bar, const char* key)
{
    QAction* a = bar->findChild<QAction*>(QString::fromLatin1(key));
    return a && a->isEnabled();
}

// A worksheet on a session of its own, set up as the window sets it up.
class SheetTest : public ::testing::Test {
protected:
    void OpenSheet(const char* server, const char* user, const char* password)
    {
        session = OraSession::Create();
        db = session->OpenDatabase(server, user, password);
        win.session = session;
        bar = MakeToolbar();
        sheet = std::make_unique<Sheet>(session, db, bar.get(), &win);
    }
    void TearDown() override { sheet.reset(); }
    ucWS& ws() { return sheet->ws; }

    RecordingDialogs dialogs;
    FakeWindow win;
    OraSessionPtr session;
    OraDatabasePtr db;
    std::unique_ptr<QToolBar> bar;
    std::unique_ptr<Sheet> sheet;
};

// The worksheet on the embedded DEMO instance.
class DemoSheetTest : public SheetTest {
protected:
    void SetUp() override { OpenSheet("DEMO", "DEMO", "demo"); }
};
