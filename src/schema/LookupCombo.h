#pragma once

#include "objects/PanelQuery.h"
#include "ora/OraPtr.h"
#include "schema/ConstraintDesign.h"

#include <QComboBox>
#include <QPalette>
#include <QPointer>

#include <functional>
#include <optional>

class WorkerThread;

// An editable combo box whose list is read when it first drops down; a load that failed
// (nullopt) leaves the list empty, so the next drop-down reads it again. The shown text
// never changes by the load: a text set before the list arrives stays, and is selected when
// the list holds it.
//
// Two ways to read the list. A Loader answers at once (the caller waits for it). A Reader
// names a query that is queued on the session's worker: the combo is greyed (its text held, no
// drop-down) until the answer is back, a newer load takes the place of a waiting one, and an answer of a load that was
// superseded, cleared or whose combo has gone is dropped.
class LookupCombo : public QComboBox {
    Q_OBJECT
    // IsLoading, for code that knows the combo as a QComboBox only
    Q_PROPERTY(bool loading READ IsLoading)
public:
    using Loader = std::function<std::optional<QStringList>()>;
    struct Read {
        QPointer<WorkerThread> worker;
        OraDatabasePtr db;
        PanelQuery query;
        PanelQuery fallback; // runs in the query's place when that fails; empty: none
        QStringList extra;   // entries after the rows
        QString fallbackOn;  // the failure's text starts so for the fallback to run; empty: any
        int dataColumn = -1; // >= 0: each row's entry carries that column's text as its item data
    };
    // nullopt: nothing to read now (the next drop-down asks again).
    using Reader = std::function<std::optional<Read>()>;

    explicit LookupCombo(QWidget* parent = nullptr);
    ~LookupCombo() override;
    void SetLoader(Loader loader) { m_loader = std::move(loader); }
    void SetReader(Reader reader) { m_reader = std::move(reader); }
    // Loads the list when it is empty (what a drop-down does first).
    void LoadList();
    // Empties the list and drops a load on its way (its answer belongs to what was shown before).
    void ClearList();
    // Drops a load on its way; the list and the text stay as they are.
    void CancelLoad();
    bool IsLoading() const { return m_loading; }
    // The failure's text of the last queued load that failed; empty after one that did not.
    const QString& LoadError() const { return m_loadError; }
    void showPopup() override;
    // The combo's text with whether it is an entry of its list, exactly (then it is written
    // as it is, else by the CREATE dialogs' rule).
    static ConstraintName NameIn(const QComboBox* c);

signals:
    // A queued load has ended: ok false when it failed (the list stays empty).
    void Loaded(bool ok);

private:
    void Fill(const QStringList& items, const QStringList& data = {});
    // Greys the combo and holds its text during a load. Its enabled state stays the window's:
    // a window may enable or disable it meanwhile.
    void Grey(bool on);
    void EndLoad(bool answered, bool ok);

    Loader m_loader;
    Reader m_reader;
    bool m_loading = false;
    bool m_popupWanted = false; // the load came from a drop-down: the list opens once it is back
    bool m_hadFocus = false;
    bool m_ownPalette = false; // the palette before the load was the combo's own
    QPalette m_palette;
    bool m_readOnly = false;
    QPointer<WorkerThread> m_worker;  // of the load on its way
    QMetaObject::Connection m_workerGone;
    quint64 m_token = 0;
    QString m_loadError;
};
