#pragma once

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

private:
    Loader m_loader;
};
