#pragma once

#include "data/querybuilder/DictionaryFetch.h"
#include "ora/OraPtr.h"

#include <QPair>
#include <QString>
#include <QVector>
#include <QWidget>

class BuilderDragList;
class KeyedToolbar;
class QTabBar;
class ucDropdown;
class WorkerThread;

// The builder's object picker: the owner list, the kind tabs TABLE, VIEW and SYNONYM, the
// filter and refresh buttons and the list of the owner's objects of that kind, whose
// entries are dragged onto the workspace. It also keeps the builder's copy of the
// favourites. Every dictionary query goes through Fetch.
class SchemaBrowser : public QWidget {
    Q_OBJECT
public:
    explicit SchemaBrowser(QWidget* parent = nullptr);
    ~SchemaBrowser() override;

    static QString FavoritesKey();

    OraDatabasePtr oraDatabase;
    QString username;
    // The builder's latest dictionary dynaset goes here when set.
    OraDynasetPtr* keepDynaset = nullptr;

    void LoadOwnerList();
    void LoadObjectList();
    // The filter button: asks for a part of the name and lists the matching objects once.
    void FilterCommand();
    void TabClick();
    void LoadFavorites();
    void SaveFavorites();
    // The host's lock: the owner list is fixed and a tab change lists nothing.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

    // Runs one dictionary query on the browser's worker; a failure is shown with the
    // server's text.
    DictionaryFetch Fetch(const QString& sql, const DictionaryFetch::Binds& binds);

    // 1 table, 2 view, 3 synonym.
    int SelectedTab() const;
    void SetSelectedTab(int tab);
    QString SelectedTabKey() const;
    QString Owner() const;
    // The list's selected entry: what an object drag carries.
    QString SelectedName() const;
    QStringList ObjectNames() const;

    ucDropdown* cmbOwnerN;
    QTabBar* TabStrip1;
    KeyedToolbar* Toolbar2;
    BuilderDragList* ListView1;
    QString txtFilter;
    // name ("OWNER.OBJECT") and kind, in the order read
    QVector<QPair<QString, QString>> msFlexFav;

    // Where the tab strip's client area starts, for the builder's arrangement.
    int TabBarHeight() const;

signals:
    void ObjectDragStarted(const QString& name);
    void ObjectDragEnded();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();
    WorkerThread* m_worker;
    bool m_locked = false;
    int m_tab = 0; // the tab the list was loaded for
};
