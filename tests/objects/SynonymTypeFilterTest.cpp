// The synonym type filter: its tick rules and answer, the stored choice, and the synonym
// list of the object window that it narrows on the demo instance.
#include "DemoPanels.h"
#include "common/modProperties.h"
#include "objects/ObjectListQuery.h"
#include "objects/frmViewObj.h"
#include "objects/ucSynType.h"
#include "ora/OraParameters.h"
#include "support/RecordingDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {
using B = SynTypeChoice;

// The seven boxes as a word: A T V F P K O for the ticked ones, "-" for the others.
QString Ticks(const SynTypeChoice& c)
{
    const char letters[] = "ATVFPKO";
    QString s;
    for (int b = B::All; b < B::BoxCount; ++b)
        s += c.Ticked(B::Box(b)) ? QChar::fromLatin1(letters[b]) : QLatin1Char('-');
    return s;
}

QCheckBox* BoxOf(ucSynType& f, char letter)
{
    switch (letter) {
    case 'A': return f.chkAll;
    case 'T': return f.chkTable;
    case 'V': return f.chkView;
    case 'F': return f.chkFunction;
    case 'P': return f.chkProcedure;
    case 'K': return f.chkPackage;
    default: return f.chkOther;
    }
}
} // namespace

TEST(SynonymTypeFilter, ClicksAndTypingFollowTheRulesAndGiveTheTypeList)
{
    struct Case {
        const char* clicks; // boxes clicked in turn, on a fresh filter
        const char* typed;  // then typed into the Others box (null: nothing)
        const char* ticks;
        const char* type;
    };
    const QList<Case> cases = {
        {"", nullptr, "-TVFPK-", " 'TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE'"},
        {"A", nullptr, "A------", "%"},
        {"T", nullptr, "--VFPK-", " 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE'"},
        // Unticking the last kind ticks All again; unticking All by hand leaves nothing ticked.
        {"TVFPK", nullptr, "A------", "%"},
        {"AA", nullptr, "-------", ""},
        {"AP", nullptr, "----P--", " 'PROCEDURE'"},
        // Typing a kind unticks All; the typed kind ends the list.
        {"A", " materialized view ", "------O", " 'MATERIALIZED VIEW'"},
        {"TVFP", "'TABLE', 'VIEW' ,, 'O'BRIEN'", "-----KO", " 'PACKAGE', 'TABLE', 'VIEW', 'O''BRIEN'"},
        {"TVFPK", "java source", "------O", " 'JAVA SOURCE'"},
        // Ticked while it still shows the placeholder: a kind no object has.
        {"TVFPKO", nullptr, "------O", " '<- OTHERS ->'"},
        {"TVFPKO", "   ", "------O", ""},
    };
    for (const Case& c : cases) {
        GetOrSaveProp("SynFilterType", "", true); // each case on a first start
        ucSynType f;
        for (const char* k = c.clicks; *k; ++k)
            BoxOf(f, *k)->click();
        if (c.typed) {
            f.cmbOther->setFocus();
            f.cmbOther->clear();
            QTest::keyClicks(f.cmbOther, c.typed);
        }
        const QString where = QString::fromLatin1(c.clicks) + " / " + QString::fromLatin1(c.typed ? c.typed : "");
        EXPECT_EQ(Ticks(f.Choice()), c.ticks) << where.toStdString();
        QString shown;
        for (char k : std::string("ATVFPKO"))
            shown += BoxOf(f, k)->isChecked() ? QChar::fromLatin1(k) : QLatin1Char('-');
        EXPECT_EQ(shown, c.ticks) << where.toStdString();
        if (c.type)
            EXPECT_EQ(f.GetType(), c.type) << where.toStdString();
    }
}

TEST(SynonymTypeFilter, TheStoredChoiceComesBackAsTheRulesLeaveIt)
{
    struct Case {
        const char* saved;
        const char* ticks;
        const char* other;
    };
    const QList<Case> cases = {
        {"", "-TVFPK-", "<- Others ->"},
        {"1\t1\t1\t0\t0\t0\t1\tX", "A------", "X"},
        {"0\t1\t0\t0\t1\t0\t0\t<- Others ->", "-T--P--", "<- Others ->"},
        // A real text saved with Others unticked comes back ticked.
        {"0\t0\t1\t0\t0\t0\t0\tSEQUENCE", "--V---O", "SEQUENCE"},
        {"0\t0\t0\t0\t0\t0\t1\t", "------O", "<- Others ->"},
        // Nothing ticked, too few fields, fields that are no numbers: the defaults.
        {"0\t0\t0\t0\t0\t0\t0\t<- Others ->", "-TVFPK-", "<- Others ->"},
        {"0\t0\t1", "--V----", "<- Others ->"},
        {"yes\tno\tmaybe", "-TVFPK-", "<- Others ->"},
    };
    for (const Case& c : cases) {
        SynTypeChoice choice;
        choice.Restore(c.saved);
        EXPECT_EQ(Ticks(choice), c.ticks) << c.saved;
        EXPECT_EQ(choice.OtherText(), c.other) << c.saved;
        SynTypeChoice again;
        again.Restore(choice.SaveText());
        EXPECT_EQ(Ticks(again), c.ticks) << c.saved;
    }

    // The control saves its choice when it goes and the next one starts from it.
    {
        ucSynType f;
        f.chkTable->click();
        f.cmbOther->setText("sequence");
    }
    EXPECT_EQ(GetOrSaveProp("SynFilterType", ""), "0\t0\t1\t1\t1\t1\t1\tsequence");
    ucSynType next;
    EXPECT_EQ(next.GetType(), " 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE', 'SEQUENCE'");
    // The box's focus clears the placeholder, and a real text only keeps it.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(next.cmbOther, &in);
    EXPECT_EQ(next.cmbOther->text(), "sequence");
    next.cmbOther->setText("<- Others ->");
    QApplication::sendEvent(next.cmbOther, &in);
    EXPECT_EQ(next.cmbOther->text(), "");
}

TEST(SynonymTypeFilter, ATypeWithAQuoteIsOneBoundWord)
{
    ObjectListQuery::Request r;
    r.kind = 9;
    r.schema = "PUBLIC";
    r.synonymTypes = " 'TABLE', 'O''BRIEN'";
    const ObjectListQuery q = ObjectListQuery::Compose(r);
    EXPECT_TRUE(q.sql.contains("o.object_type IN (:syn_type1, :syn_type2)"));
    EXPECT_EQ(q.binds.value(2).second, "O'BRIEN");
    EXPECT_FALSE(q.sql.contains("BRIEN"));
}

TEST(SynonymTypeFilter, PublicSynonymsNarrowOnRefreshAndAfterARestart)
{
    RecordingDialogs dialogs;
    auto db = Demo();
    {
        auto w = Window(db);
        w->resize(1000, 640);
        w->show();
        w->ClickTab(9);
        ucObjFm* p = w->Panel(9);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->ucSynType1, nullptr);
        EXPECT_TRUE(p->ucSynType1->isVisible());
        // Right under the list, as wide as it.
        EXPECT_EQ(p->ucSynType1->geometry().left(), p->lvObjects->geometry().left());
        EXPECT_GE(p->ucSynType1->geometry().top(), p->lvObjects->geometry().bottom());
        EXPECT_EQ(p->ucSynType1->width(), p->lvObjects->width());

        p->ChangeSchemaTo("PUBLIC");
        EXPECT_EQ(Names(*p), QStringList({"EMPLOYEES", "EMP_DETAILS", "RAISE_SALARY"}));
        p->ucSynType1->chkTable->click();
        EXPECT_EQ(Names(*p), QStringList({"EMPLOYEES", "EMP_DETAILS", "RAISE_SALARY"})); // until Refresh
        p->DoObjectCommand("Refresh");
        EXPECT_EQ(Names(*p), QStringList({"EMP_DETAILS", "RAISE_SALARY"}));
        EXPECT_EQ(p->Model()->Row(0).targetType, "VIEW");
        EXPECT_EQ(p->Model()->Row(1).targetType, "PROCEDURE");
        // The type binds lived for the load only.
        EXPECT_EQ(db->Parameters().Find(ObjectListQuery::SynonymTypeBind(1)), nullptr);

        // A typed kind with a quote is a value, not SQL.
        p->ucSynType1->cmbOther->setText("o'brien");
        p->DoObjectCommand("Refresh");
        EXPECT_EQ(Names(*p), QStringList({"EMP_DETAILS", "RAISE_SALARY"}));

        // Hidden on the Recent tab, back on the others.
        p->SelectTab(2);
        EXPECT_FALSE(p->ucSynType1->isVisible());
        p->SelectTab(1);
        EXPECT_TRUE(p->ucSynType1->isVisible());
        w->close();
    }
    // A new window (the program started again) keeps the choice.
    auto w = Window(db);
    w->resize(1000, 640);
    w->show();
    w->ClickTab(9);
    ucObjFm* p = w->Panel(9);
    ASSERT_NE(p->ucSynType1, nullptr);
    EXPECT_FALSE(p->ucSynType1->chkTable->isChecked());
    EXPECT_TRUE(p->ucSynType1->chkOther->isChecked());
    EXPECT_EQ(p->ucSynType1->cmbOther->text(), "o'brien");
    p->ChangeSchemaTo("PUBLIC");
    EXPECT_EQ(Names(*p), QStringList({"EMP_DETAILS", "RAISE_SALARY"}));
    EXPECT_TRUE(dialogs.shown.isEmpty()) << dialogs.Last().text.toStdString();
    w->close();
}
