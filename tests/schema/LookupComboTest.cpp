// The look-up combo's list read behind the window on the demo instance: what lands in the
// list for a read, its fallback and its failure, and a read whose worker goes away.
#include "platform/WorkerThread.h"
#include "schema/LookupCombo.h"
#include "support/ComboPick.h"
#include "support/EventWait.h"
#include "support/ora/DemoQueries.h"

#include <QLineEdit>
#include <QPointer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {
const QString kTablespaces = "select tablespace_name from sys.dba_tablespaces order by 1";
const QString kMissing = "select name from no_such_view order by 1";
} // namespace

TEST(LookupComboDemo, WhatAReadPutsInTheList)
{
    const OraDatabasePtr db = Logon("system/manager");
    QStringList tablespaces;
    for (const QString& r : Rows(db, kTablespaces))
        tablespaces << r;
    ASSERT_FALSE(tablespaces.isEmpty());
    struct Case {
        const char* what;
        QString sql, fallback, fallbackOn;
        QStringList extra;
        bool ok;
        QStringList items;
    };
    const QVector<Case> cases{
        {"the rows, then the extra entry", kTablespaces, "", "", {"<DEFAULT>"}, true, tablespaces + QStringList{"<DEFAULT>"}},
        {"the fallback after the failure it names", kMissing, kTablespaces, "ORA-00942", {}, true, tablespaces},
        {"the fallback after any failure", kMissing, kTablespaces, "", {"<DEFAULT>"}, true, tablespaces + QStringList{"<DEFAULT>"}},
        {"another failure than the fallback's", kMissing, kTablespaces, "ORA-01031", {"<DEFAULT>"}, false, {}},
        {"a failure without a fallback", kMissing, "", "", {}, false, {}},
    };
    WorkerThread worker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookupCombo combo;
        int reads = 0;
        combo.SetReader([&]() -> std::optional<LookupCombo::Read> {
            ++reads;
            return LookupCombo::Read{&worker, db, {c.sql, {}}, {c.fallback, {}}, c.extra, c.fallbackOn};
        });
        QVector<bool> answers;
        QObject::connect(&combo, &LookupCombo::Loaded, &combo, [&](bool ok) { answers << ok; });
        combo.setEditText("USERS");
        combo.LoadList();
        EXPECT_TRUE(combo.IsLoading());
        ASSERT_TRUE(WaitFor([&] { return !combo.IsLoading(); }));
        EXPECT_EQ(answers, QVector<bool>{c.ok});
        EXPECT_EQ(ComboItems(&combo), c.items);
        EXPECT_FALSE(combo.lineEdit()->isReadOnly());
        EXPECT_EQ(combo.currentText(), "USERS");
        EXPECT_EQ(combo.currentIndex(), c.items.indexOf("USERS"));
        // a filled list stays; an empty one is read again
        combo.LoadList();
        WaitFor([&] { return !combo.IsLoading(); });
        EXPECT_EQ(reads, c.ok ? 1 : 2);
    }
}

// A worker that goes drops what waits on it: the combo is usable again and reads anew on the
// next drop-down.
TEST(LookupComboDemo, AReadWhoseWorkerGoesEndsWithoutAnAnswer)
{
    const OraDatabasePtr db = Logon("system/manager");
    auto worker = std::make_unique<WorkerThread>();
    WorkerThread other;
    LookupCombo combo;
    QPointer<WorkerThread> current = worker.get();
    combo.SetReader([&]() -> std::optional<LookupCombo::Read> {
        return LookupCombo::Read{current, db, {kTablespaces, {}}, {}, {}, {}};
    });
    QVector<bool> answers;
    QObject::connect(&combo, &LookupCombo::Loaded, &combo, [&](bool ok) { answers << ok; });
    {
        // work of the window runs on the worker; the list waits behind it
        std::atomic<bool> release{false};
        ASSERT_TRUE(worker->Start([&release] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }));
        combo.LoadList();
        ASSERT_TRUE(combo.IsLoading());
        EXPECT_TRUE(combo.lineEdit()->isReadOnly());
        std::thread releaser([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            release = true;
        });
        worker.reset(); // waits for the running work, drops the list
        releaser.join();
    }
    EXPECT_FALSE(combo.IsLoading());
    EXPECT_FALSE(combo.lineEdit()->isReadOnly());
    EXPECT_EQ(answers, QVector<bool>{false});
    EXPECT_EQ(combo.count(), 0);
    current = &other;
    combo.LoadList();
    ASSERT_TRUE(WaitFor([&] { return !combo.IsLoading(); }));
    EXPECT_GT(combo.count(), 0);
}

// The load greys the combo without touching what its window decides: a combo the window
// disables during the load stays disabled, a read-only one stays read-only, a palette of its
// own comes back.
TEST(LookupComboDemo, WhatTheWindowSetsOutlivesTheLoad)
{
    const OraDatabasePtr db = Logon("system/manager");
    WorkerThread worker;
    struct Case {
        const char* what;
        bool disableDuring, readOnlyBefore, ownPalette;
    };
    for (const Case& c : {Case{"disabled during the load", true, false, false}, Case{"read-only before", false, true, false},
                          Case{"a palette of its own", false, false, true}}) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* combo = new LookupCombo(&window);
        combo->SetReader([&]() -> std::optional<LookupCombo::Read> {
            return LookupCombo::Read{&worker, db, {kTablespaces, {}}, {}, {}, {}};
        });
        combo->lineEdit()->setReadOnly(c.readOnlyBefore);
        QPalette own = combo->palette();
        own.setColor(QPalette::Active, QPalette::Base, Qt::yellow);
        if (c.ownPalette)
            combo->setPalette(own);
        const QColor before = combo->palette().color(QPalette::Active, QPalette::Base);
        combo->LoadList();
        ASSERT_TRUE(combo->IsLoading());
        EXPECT_NE(combo->palette().color(QPalette::Active, QPalette::Base), before) << "greyed";
        if (c.disableDuring)
            combo->setEnabled(false);
        ASSERT_TRUE(WaitFor([&] { return !combo->IsLoading(); }));
        EXPECT_GT(combo->count(), 0);
        EXPECT_EQ(combo->isEnabled(), !c.disableDuring);
        EXPECT_EQ(combo->lineEdit()->isReadOnly(), c.readOnlyBefore);
        EXPECT_EQ(combo->palette().color(QPalette::Active, QPalette::Base), before);
        EXPECT_EQ(combo->testAttribute(Qt::WA_SetPalette), c.ownPalette);
    }
}
