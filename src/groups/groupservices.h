#pragma once

// What the access-group tab is handed by the main window: the database,
// the message service, the administrator gate, the panel table, the flag
// that holds off the group list's move events while the group views are
// read again (EditorFlags::SuspendGroupEvents, shared with the time-group
// editor), the translator for captions set at run time; the pick-list
// dialog as a function (the window shows frmParameter, tests answer from a
// script); and the work of other parts it runs after its own (each does
// nothing until that part installs it).

#include "settings/translator.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVariant>
#include <functional>

namespace vt {
class MessageService;
class PanelTable;
class SupervisorGate;
namespace db {
class Database;
}
} // namespace vt

namespace vt::groups {

struct GroupServices
{
    db::Database &db;
    MessageService &messages;
    SupervisorGate &gate;
    const PanelTable &panels;
    // -1 while the group views are read again: the move of the group list
    // then leaves the door-rights list alone.
    int &suspendGroupEvents;
    // Captions and grid headers set at run time; none: Turkish.
    const Translator *translator = nullptr;

    QString Translate(const QString &text) const { return translator ? translator->Translate(text) : text; }
};

// One run of the pick-list dialog: the rows offered (with the grid's column
// captions), its title and the fields a choice hands back (the second may be
// empty).
struct PickRequest
{
    QAbstractItemModel *rows = nullptr;
    QString title;
    QString returnField;
    QString returnField2;
};

struct PickAnswer
{
    bool chosen = false;   // false: closed without a choice
    QVariant value;
    QVariant value2;
};

using PickListRunner = std::function<PickAnswer(const PickRequest &)>;

// Work of other parts around the access-group tab.
struct GroupFollowUps
{
    // The visitor register's reload, after a walk over all groups.
    std::function<void()> cmdVRefresh_Click;
    // BeginBusy (true) and EndBusy (false) around "Tüm Gruplar Kaydet".
    std::function<void(bool busy)> setBusy;
    // A group was saved or deleted: lists of the groups elsewhere follow.
    std::function<void()> groupsChanged;

    void changedGroups() const
    {
        if (groupsChanged)
            groupsChanged();
    }
    void refreshVisitors() const
    {
        if (cmdVRefresh_Click)
            cmdVRefresh_Click();
    }
    void busy(bool on) const
    {
        if (setBusy)
            setBusy(on);
    }
};

} // namespace vt::groups
