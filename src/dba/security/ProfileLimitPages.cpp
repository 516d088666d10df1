#include "dba/security/ProfileLimitPages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
const char* const kChecks[ProfileLimits::kGroups] = {"chkExpire", "chkKeep", "chkEnforce", "chkLock"};
} // namespace

ProfileLimitPages::ProfileLimitPages(ProfileLimits& limits, QWidget* parent) : QObject(parent), m_limits(limits)
{
    fmGeneral = new QWidget(parent);
    fmGeneral->setObjectName(QStringLiteral("fmGeneral"));
    fmPassword = new QWidget(parent);
    fmPassword->setObjectName(QStringLiteral("fmPassword"));
    for (QWidget* page : {fmGeneral, fmPassword}) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(8, 8, 8, 8);
        l->setSpacing(10);
    }
    Frame(fmGeneral, QStringLiteral("Details "), ProfileLimits::NoGroup, {2, 3, 7, 6});
    Frame(fmGeneral, QStringLiteral("Database Services  "), ProfileLimits::NoGroup, {1, 4, 5, 8, 0});
    Frame(fmPassword, QStringLiteral("Expire Password "), ProfileLimits::Expire, {10, 15});
    Frame(fmPassword, QStringLiteral("Keep Password History "), ProfileLimits::Keep, {12, 11});
    Frame(fmPassword, QStringLiteral("Enforce Password Complexity "), ProfileLimits::Enforce, {13});
    Frame(fmPassword, QStringLiteral("Lock account on failed logon "), ProfileLimits::Lock, {9, 14});
    for (QWidget* page : {fmGeneral, fmPassword})
        static_cast<QVBoxLayout*>(page->layout())->addStretch(1);
    Show();
}

QGroupBox* ProfileLimitPages::Frame(QWidget* page, const QString& caption, int group, const QVector<int>& rows)
{
    auto* frame = new QGroupBox(caption, page);
    auto* g = new QGridLayout(frame);
    g->setHorizontalSpacing(8);
    g->setColumnMinimumWidth(0, 150);
    g->setColumnStretch(3, 1);
    int row = 0;
    for (int i : rows) {
        const ProfileLimits::Resource& r = ProfileLimits::At(i);
        auto* label = new QLabel(QString::fromLatin1(r.label), frame);
        auto* c = new QComboBox(frame);
        c->setObjectName(QString::fromLatin1(r.box));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(ProfileLimits::Values(i));
        c->setMinimumWidth(170);
        label->setBuddy(c);
        box[i] = c;
        connect(c, &QComboBox::editTextChanged, this, [this, i](const QString& t) {
            if (!m_showing)
                m_limits.SetText(i, t);
        });
        g->addWidget(label, row, 0);
        g->addWidget(c, row, 1);
        g->addWidget(new QLabel(QString::fromLatin1(r.unit), frame), row, 2);
        ++row;
    }
    if (group != ProfileLimits::NoGroup) {
        // the frame's own check box stands for the group's
        frame->setObjectName(QString::fromLatin1(kChecks[group]));
        frame->setCheckable(true);
        check[group] = frame;
        connect(frame, &QGroupBox::toggled, this, [this, group](bool on) { Check(group, on); });
    }
    page->layout()->addWidget(frame);
    return frame;
}

void ProfileLimitPages::Check(int group, bool on)
{
    m_limits.SetChecked(group, on);
    Show();
}

void ProfileLimitPages::Show()
{
    m_showing = true;
    for (int g = 0; g < ProfileLimits::kGroups; ++g) {
        const QSignalBlocker block(check[g]);
        check[g]->setChecked(m_limits.Checked(g));
    }
    for (int i = 0; i < ProfileLimits::kCount; ++i) {
        box[i]->setEditText(m_limits.Text(i));
        box[i]->setEnabled(m_limits.Enabled(i));
    }
    m_showing = false;
}
