#pragma once

#include "common/ChildWindow.h"
#include "common/MainWindowHost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

// A child window that records what the broker does to it.
class TestWindow : public QWidget, public ChildWindow {
public:
    TestWindow() { All().append(this); }
    ~TestWindow() override { All().removeAll(this); }
    QWidget* Form() override { return this; }
    void ResetSQLConnection() override { calls << QStringLiteral("ResetSQLConnection"); }
    void LoadLastOpen() override { calls << QStringLiteral("LoadLastOpen"); }
    void LoadParameter() override { calls << QStringLiteral("LoadParameter"); }
    void Show() override
    {
        calls << QStringLiteral("Show");
        typeAtShow = gType;
    }
    QStringList calls;
    QString typeAtShow; // the main window sorts its menus by the kind as the window shows
    static QList<TestWindow*>& All()
    {
        static QList<TestWindow*> all;
        return all;
    }
};

// The members of the main window the logon calls, recorded.
class TestMainWindow : public MainWindowHost {
public:
    TestMainWindow() { MainWindowHost::Set(this); }
    ~TestMainWindow() override { MainWindowHost::Set(nullptr); }
    void AddMenu(ChildWindow* window, const QString& text) override
    {
        window->fidx = ++count;
        menus << text;
    }
    void DelTab(const QString&) override {}
    void UpdateChildCaption(const QString& number, const QString& caption) override
    {
        captions << number + QLatin1Char('=') + caption;
    }
    void UpdateMenu(int, const QString&) override {}
    void SetButtons(QWidget*) override {}
    void ResetButtons() override {}
    void AddFileMenu(const QString&) override {}
    void MouseMove(QToolBar*, int, int) override {}
    void ShowChild(QWidget* form) override { form->show(); }
    ChildWindow* ActiveForm() const override { return nullptr; }
    QWidget* Frame() override { return nullptr; }
    int count = 0;
    QStringList menus;
    QStringList captions;
};

// Runs fn once on the first visible top-level window of type T (a modal dialog's own loop
// keeps the timer running). The timer deletes itself once it has run.
template <class T>
QTimer* WhenShown(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(t);
                return;
            }
        }
    });
    timer->start();
    return timer;
}
