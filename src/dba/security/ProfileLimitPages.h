#pragma once

#include "dba/security/ProfileLimits.h"

#include <QObject>

class QComboBox;
class QGroupBox;
class QWidget;

// The General and Password pages of the profile manager over its limits: a drop-down per
// limit with its suggested values, and on the Password page a frame per group whose check
// box switches the group on and off. Edits go into the limits; Show puts the limits on the
// boxes after a reset or a load.
class ProfileLimitPages : public QObject {
    Q_OBJECT
public:
    ProfileLimitPages(ProfileLimits& limits, QWidget* parent);

    // The boxes take the limits' texts, checks and enabled states.
    void Show();
    // A check box clicked: its rule, then the boxes again.
    void Check(int group, bool on);

    QWidget* fmGeneral = nullptr;
    QWidget* fmPassword = nullptr;
    QComboBox* box[ProfileLimits::kCount] = {};
    QGroupBox* check[ProfileLimits::kGroups] = {};

private:
    QGroupBox* Frame(QWidget* page, const QString& caption, int group, const QVector<int>& rows);

    ProfileLimits& m_limits;
    bool m_showing = false;
};
