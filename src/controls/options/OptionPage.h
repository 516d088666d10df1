#pragma once

#include <QComboBox>
#include <QWidget>

// What every page of the Options dialog offers: it fills itself from the settings store,
// writes back only when it holds changes, and says when the user changed something.
class OptionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool bChanged = false;
    virtual void LoadProp() = 0;
    // Writes the page's settings when bChanged is set; clears it once they are written.
    virtual void SaveProp() = 0;

signals:
    void Change();

protected:
    // Every handler that changes a value calls this.
    void MarkPageChanged()
    {
        bChanged = true;
        emit Change();
    }
    // A font or size box: typed text is taken as it stands, never added to the list.
    QComboBox* NewEditableCombo(const QString& name)
    {
        auto* box = new QComboBox(this);
        box->setObjectName(name);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    }
};
