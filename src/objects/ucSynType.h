#pragma once

#include "objects/SynTypeChoice.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;

// The synonym type filter under the browser's synonym list: which target kinds the list
// shows. It restores the user's choice when created and saves it when destroyed.
class ucSynType : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int ColorIndex MEMBER ColorIndex)

public:
    explicit ucSynType(QWidget* parent = nullptr);
    ~ucSynType() override;

    // The choice as the synonym query's type list: "%", " 'TABLE', 'VIEW', ..." or empty.
    QString GetType() const { return m_choice.GetType(); }
    QList<QWidget*> GetControls() const;
    const SynTypeChoice& Choice() const { return m_choice; }

    int ColorIndex = -1;

    QCheckBox* chkAll = nullptr;
    QCheckBox* chkTable = nullptr;
    QCheckBox* chkFunction = nullptr;
    QCheckBox* chkPackage = nullptr;
    QCheckBox* chkView = nullptr;
    QCheckBox* chkProcedure = nullptr;
    QCheckBox* chkOther = nullptr;
    QLineEdit* cmbOther = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* BoxOf(SynTypeChoice::Box b) const;
    // Shows the choice in the boxes without feeding their signals back.
    void ShowChoice();

    SynTypeChoice m_choice;
};
