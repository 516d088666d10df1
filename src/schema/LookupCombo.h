#pragma once

#include "schema/ConstraintDesign.h"

#include <QComboBox>

#include <functional>
#include <optional>

// An editable combo box whose list is read when it first drops down; a load that failed
// (nullopt) leaves the list empty, so the next drop-down reads it again. The shown text
// never changes by the load.
class LookupCombo : public QComboBox {
    Q_OBJECT
public:
    using Loader = std::function<std::optional<QStringList>()>;
    explicit LookupCombo(QWidget* parent = nullptr);
    void SetLoader(Loader loader) { m_loader = std::move(loader); }
    // Loads the list when it is empty (what a drop-down does first).
    void LoadList();
    void showPopup() override;
    // The combo's text with whether it is an entry of its list, exactly (then it is written
    // as it is, else by the CREATE dialogs' rule).
    static ConstraintName NameIn(const QComboBox* c);

private:
    Loader m_loader;
};
