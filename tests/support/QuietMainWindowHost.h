#pragma once
// A main window that installs itself for the test's span, does nothing, and keeps what the
// panels tell its status bar and which child it should call active.
#include "common/MainWindowHost.h"

#include <QPoint>
#include <QVector>

class ChildWindow;
class QToolBar;

struct QuietMainWindowHost : MainWindowHost {
    QuietMainWindowHost() { MainWindowHost::Set(this); }
    ~QuietMainWindowHost() override { MainWindowHost::Set(nullptr); }
    ChildWindow* active = nullptr;
    QVector<QPair<QToolBar*, QPoint>> moves; // MouseMove calls
    QVector<QWidget*> buttonsFor;             // SetButtons calls
    void AddMenu(ChildWindow*, const QString&) override {}
    void DelTab(const QString&) override {}
    void UpdateChildCaption(const QString&, const QString&) override {}
    void UpdateMenu(int, const QString&) override {}
    void SetButtons(QWidget* form) override { buttonsFor.push_back(form); }
    void ResetButtons() override {}
    void AddFileMenu(const QString&) override {}
    void MouseMove(QToolBar* toolbar, int x, int y) override { moves.push_back({toolbar, QPoint(x, y)}); }
    void ShowChild(QWidget*) override {}
    ChildWindow* ActiveForm() const override { return active; }
    QWidget* Frame() override { return nullptr; }
};
