#pragma once

#include "controls/grid/GridModel.h"
#include "controls/grid/GridView.h"
#include "controls/grid/ucMyGrid.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

// Counts a signal's emissions and keeps the first two int arguments of each.
struct Spy {
    struct Call { int a = 0; int b = 0; };
    QList<Call> calls;
    int count() const { return int(calls.size()); }
    void clear() { calls.clear(); }
};

template <typename Signal> void Watch(ucMyGrid* g, Signal s, Spy* spy)
{
    QObject::connect(g, s, [spy](auto... args) {
        Spy::Call c;
        int i = 0;
        auto take = [&](auto v) {
            if constexpr (std::is_same_v<decltype(v), int>) {
                (i == 0 ? c.a : c.b) = v;
                ++i;
            }
        };
        (void)take;
        (take(args), ...);
        spy->calls.append(c);
    });
}

// Sends a key press, a release, or both, as a user's keystroke arrives.
inline void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString(),
                int what = 3)
{
    if (what & 1) {
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(w, &press);
    }
    if (what & 2) {
        QKeyEvent release(QEvent::KeyRelease, key, mods, text);
        QApplication::sendEvent(w, &release);
    }
}

// A shown grid of a known size, with helpers to fill and read it by rows of text.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = std::make_unique<ucMyGrid>();
        grid->resize(600, 300);
        grid->show();
        QApplication::processEvents();
    }

    void Fill(const std::vector<QStringList>& data)
    {
        grid->SetCols(data.empty() ? 0 : int(data.front().size()));
        grid->SetRows(int(data.size()));
        for (size_t r = 0; r < data.size(); ++r)
            for (int c = 0; c < data[r].size(); ++c)
                grid->SetTextMatrix(int(r) + 1, c + 1, data[r][c]);
    }

    QStringList Column(int c) const
    {
        QStringList out;
        for (int r = 1; r <= grid->rows(); ++r)
            out << grid->TextMatrix(r, c);
        return out;
    }

    std::unique_ptr<ucMyGrid> grid;
};
