#pragma once

#include <QString>

#include <memory>
#include <optional>

class frmObjFilter;
class ucObjFm;
struct DialogRequest;

// The browser's commands by key: every key is offered to the host first (ButtonAction);
// unless the host takes it over, the browser does its own part for the kind and host kind:
// batch runs and creation dialogs through their openers, list reloads, the name filter,
// favourites and the detail switch.
class ObjectCommands {
public:
    explicit ObjectCommands(ucObjFm& panel);
    ~ObjectCommands();

    // The toolbar's keys, and those the menus and double clicks pass on.
    void Do(const QString& key);
    // The context menus' keys.
    void RunMenuCommand(const QString& key);
    // The batch dialog for DROP over the names (each followed by a TAB).
    void DropSelectedObjects(const QString& schema, const QString& kindWord, const QString& names);

    // Every selected row's text, each followed by a TAB, blank ones included.
    QString SelectedNames() const;
    // The rows drawn ghosted (invalid or disabled), each followed by a TAB.
    QString GhostedNames() const;
    // The filter dialog, made on first use and kept.
    frmObjFilter& FilterDialog();
    // What an opener gets: the panel's connection, the kind and the shown list's schema.
    DialogRequest Request() const;

private:
    void Act(const QString& key);
    void Batch(const QString& operation, const QString& names, bool allObjects = false);
    void NewObject();
    void NameFilter();
    // Creation dialogs: the connection, the upper-cased schema and an extra argument.
    void OpenCreator(const QString& opener, const QString& extra = QString());
    // The table of the selected index, for the Create Index dialog; none when the panel was
    // destroyed while the look-up waited.
    std::optional<QString> SelectedIndexTable();

    ucObjFm& p;
    std::unique_ptr<frmObjFilter> m_filter;
};
