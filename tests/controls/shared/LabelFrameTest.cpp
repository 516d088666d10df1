#include "controls/shared/ucFrame.h"
#include "controls/shared/ucLabel.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {
struct Form {
    QWidget host;
    ucFrame* frame = new ucFrame(&host);
    QLineEdit* edit = new QLineEdit(frame);
    QCheckBox* check = new QCheckBox(frame);
    ucFrame* inner = new ucFrame(frame);
    QLineEdit* deep = new QLineEdit(inner);
};
} // namespace

TEST(ucFrame, StoredDisabledLoadsWithEveryControlInsideDisabled)
{
    Form f;
    f.frame->ReadProperties({{QStringLiteral("Enabled"), false}}, f.host.font());
    EXPECT_FALSE(f.frame->Enabled());
    for (QWidget* w : {static_cast<QWidget*>(f.edit), static_cast<QWidget*>(f.check),
                       static_cast<QWidget*>(f.inner), static_cast<QWidget*>(f.deep)})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_FALSE(f.inner->Enabled());
}

TEST(ucFrame, EnablingReachesControlsDisabledOneByOne)
{
    Form f;
    f.edit->setEnabled(false);
    f.deep->setEnabled(false);
    f.frame->SetEnabled(true);
    EXPECT_TRUE(f.edit->isEnabled());
    EXPECT_TRUE(f.deep->isEnabled());
}

TEST(ucFrame, DefaultsOfStoredProperties)
{
    Form f;
    f.frame->ReadProperties({}, f.host.font());
    EXPECT_EQ(f.frame->BorderStyle(), 1);
    EXPECT_TRUE(f.frame->Enabled());
    EXPECT_EQ(f.frame->Caption(), QString());
    f.frame->ReadProperties({{QStringLiteral("Enabled"), QStringLiteral("False")}}, f.host.font());
    EXPECT_FALSE(f.frame->Enabled());
    f.frame->ReadProperties({{QStringLiteral("Enabled"), QStringLiteral("garbage")}}, f.host.font());
    EXPECT_FALSE(f.frame->Enabled()); // unreadable: kept

    QVariantMap bag;
    f.frame->SetEnabled(true);
    f.frame->WriteProperties(bag, f.host.font());
    EXPECT_EQ(bag, (QVariantMap{{QStringLiteral("Enabled"), true}})); // Enabled is always stored
}

TEST(ucLabel, StoredPropertiesAndDefaults)
{
    QWidget host;
    ucLabel l(&host);
    l.setObjectName(QStringLiteral("lbTNS"));
    l.ReadProperties({}, host.font());
    EXPECT_EQ(l.Caption(), QStringLiteral("lbTNS"));
    EXPECT_EQ(l.BackStyle(), 1);
    EXPECT_EQ(l.Alignment(), 0);
    EXPECT_TRUE(l.Enabled());
    QVariantMap bag;
    l.WriteProperties(bag, host.font());
    EXPECT_TRUE(bag.isEmpty());

    QFont plain = host.font();
    plain.setBold(false);
    l.ReadProperties({{QStringLiteral("FontBold"), true}, {QStringLiteral("Font"), plain},
                      {QStringLiteral("Caption"), QStringLiteral("tnsnames.ora")}, {QStringLiteral("Alignment"), 2}},
                     host.font());
    EXPECT_FALSE(l.FontBold()); // the stored font is read last and decides
    EXPECT_EQ(l.Caption(), QStringLiteral("tnsnames.ora"));
    l.WriteProperties(bag, host.font());
    EXPECT_EQ(bag.value(QStringLiteral("Alignment")).toInt(), 2);
    EXPECT_FALSE(bag.contains(QStringLiteral("BackStyle")));
}
