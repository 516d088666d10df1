#include "schema/LookupCombo.h"

#include "objects/FetchChain.h"
#include "platform/SessionQueue.h"
#include "platform/WorkerThread.h"

#include <QLineEdit>

namespace {
// a combo's loads share one kind: a newer one takes the place of one still waiting
constexpr int kLoadKind = 1;
} // namespace

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

LookupCombo::~LookupCombo()
{
    // what waits is never read, and a read under way is broken
    if (m_loading && m_worker)
        m_worker->Queue().Cancel(this);
}

void LookupCombo::LoadList()
{
    if (count() > 0)
        return;
    if (m_reader) {
        const std::optional<Read> read = m_reader();
        if (!read || !read->worker)
            return;
        if (m_worker && m_worker != read->worker)
            CancelLoad();
        FetchChain chain(read->db);
        chain.Add(read->query, read->fallback, read->fallbackOn);
        const quint64 token = ++m_token;
        m_loadError.clear();
        if (!m_loading) {
            m_hadFocus = hasFocus();
            m_loading = true;
            Grey(true);
        }
        m_worker = read->worker;
        disconnect(m_workerGone);
        // a worker that goes drops what waits on it without an answer
        m_workerGone = connect(m_worker, &QObject::destroyed, this, [this] { EndLoad(true, false); });
        chain.Post(*m_worker, this, kLoadKind,
                   [this, token, extra = read->extra, dataColumn = read->dataColumn](const QVector<PanelFetch>& fetches) {
            if (token != m_token)
                return;
            const PanelFetch f = fetches.value(0);
            if (!f.ok) {
                m_loadError = f.error;
                EndLoad(true, false);
                return;
            }
            m_loadError.clear();
            QStringList items;
            QStringList data;
            for (const QStringList& r : f.rows) {
                items << r.value(0);
                if (dataColumn >= 0)
                    data << r.value(dataColumn);
            }
            Fill(items + extra, data);
            EndLoad(true, true);
        });
        return;
    }
    if (!m_loader)
        return;
    const std::optional<QStringList> items = m_loader();
    if (!items)
        return;
    Fill(*items);
}

void LookupCombo::Fill(const QStringList& items, const QStringList& data)
{
    const QString shown = currentText();
    addItems(items);
    for (int i = 0; i < data.size(); ++i)
        setItemData(i, data[i]);
    const int listed = shown.isEmpty() ? -1 : findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(listed);
    if (listed < 0)
        setEditText(shown);
}

void LookupCombo::EndLoad(bool answered, bool ok)
{
    if (!m_loading)
        return;
    ++m_token;
    m_loading = false;
    disconnect(m_workerGone);
    m_worker = nullptr;
    Grey(false);
    // the list asked for opens, unless the user went on to another control meanwhile
    const bool open = m_popupWanted && ok && isVisible() && isEnabled() && (!m_hadFocus || hasFocus());
    m_popupWanted = false;
    if (answered)
        emit Loaded(ok);
    if (open)
        QComboBox::showPopup();
}

void LookupCombo::Grey(bool on)
{
    QLineEdit* edit = lineEdit();
    if (on) {
        m_ownPalette = testAttribute(Qt::WA_SetPalette);
        m_palette = palette();
        QPalette grey = m_palette;
        for (const QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            for (const QPalette::ColorRole r : {QPalette::Text, QPalette::Base, QPalette::Button, QPalette::ButtonText,
                                                QPalette::Window, QPalette::WindowText})
                grey.setColor(g, r, m_palette.color(QPalette::Disabled, r));
        setPalette(grey);
        if (edit) {
            m_readOnly = edit->isReadOnly();
            edit->setReadOnly(true);
        }
        setCursor(Qt::BusyCursor);
        return;
    }
    // an inherited palette is inherited again, so that a later form colour reaches the combo
    setPalette(m_ownPalette ? m_palette : QPalette());
    if (edit)
        edit->setReadOnly(m_readOnly);
    unsetCursor();
}

void LookupCombo::CancelLoad()
{
    if (!m_loading)
        return;
    if (m_worker)
        m_worker->Queue().Cancel(this);
    m_popupWanted = false;
    EndLoad(false, false);
}

void LookupCombo::ClearList()
{
    CancelLoad();
    clear();
}

void LookupCombo::showPopup()
{
    if (m_loading)
        return;
    LoadList();
    if (m_loading) {
        m_popupWanted = true;
        return;
    }
    QComboBox::showPopup();
}

ConstraintName LookupCombo::NameIn(const QComboBox* c)
{
    const QString text = c->currentText();
    return {text, !text.isEmpty() && c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0};
}
