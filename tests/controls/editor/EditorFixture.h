#pragma once

#include "controls/editor/CodeMax.h"
#include "controls/editor/EditorLanguage.h"
#include "controls/editor/rtCM.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <memory>

// A real editor, shown offscreen, with the dialogs answered by the test.
class EditorTest : public ::testing::Test {
protected:
    RecordingDialogs dialogs;
    std::unique_ptr<rtCM> ed;

    void SetUp() override
    {
        // Each test's editor loads the shipped language into its own program folder.
        EditorLanguage::UnregisterAll();
        ProgramFolder::Seed();
        ed = std::make_unique<rtCM>();
        ed->resize(640, 400);
        ed->show();
        QApplication::processEvents();
    }
    void TearDown() override { ed.reset(); }

    void Key(int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
        QApplication::sendEvent(ed->CodeMax1, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(ed->CodeMax1, &release);
    }
    void Type(const QString& s)
    {
        for (QChar c : s)
            Key(0, Qt::NoModifier, QString(c));
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QWidget* vp = ed->CodeMax1->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), vp->mapToGlobal(QPointF(p)), b, b, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(p), vp->mapToGlobal(QPointF(p)), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    }
    // A drop reaches the widget that accepted the drag's entry.
    static void Drop(QWidget* target, QMimeData* mime, QPointF at)
    {
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    }
    void Select(int anchor, int end) { ed->CodeMax1->SetSelection(anchor, end); }
};
