#pragma once

// What the card-holder tab is handed by the main window: the database, the
// message service, the translator for captions set at run time, the
// administrator gate, the clock, the editors' shared flags and the photo
// folder; the pick-list dialog as a function (the window shows frmParameter,
// tests answer from a script); and the work of other parts it runs after
// its own (each does nothing until that part installs it).

#include "cardholders/editorflags.h"
#include "settings/translator.h"

#include <QAbstractItemModel>
#include <QString>
#include <QVariant>
#include <functional>

namespace vt {
class Clock;
class MessageService;
class SupervisorGate;
namespace db {
class Database;
}
} // namespace vt

namespace vt::cardholders {

struct CardHolderServices
{
    db::Database &db;
    MessageService &messages;
    SupervisorGate &gate;
    const Clock &clock;
    // gUserEditMode and newUserRecord (NewRecordUser), shared with the
    // card-holder module, which clears them on a change of sub-page.
    EditorFlags &flags;
    // <data folder>/Resimler
    QString photosFolder;
    // Captions and grid headers set at run time; none: Turkish.
    const Translator *translator = nullptr;

    QString Translate(const QString &text) const { return translator ? translator->Translate(text) : text; }
};

// One run of the pick-list dialog: the rows offered, the dialog's title and
// the field whose value a choice hands back.
struct PickRequest
{
    QAbstractItemModel *rows = nullptr;
    QString title;
    QString returnField;
};

struct PickAnswer
{
    bool chosen = false;   // false: closed without a choice
    QVariant value;
};

using PickListRunner = std::function<PickAnswer(const PickRequest &)>;

// Work of the access-group and live-monitoring parts that follows a change
// of Users.
struct CardHolderFollowUps
{
    std::function<void()> RefreshGroupGrid;
    std::function<void(int mode)> RefreshMonitorGrid;
    // The monitoring page's gMonitorMode, passed on unchanged (1 without).
    const int *gMonitorMode = nullptr;
    // The main window enabled with the default pointer (after a deletion).
    std::function<void()> EndBusy;

    void refreshGroups() const
    {
        if (RefreshGroupGrid)
            RefreshGroupGrid();
    }
    void refreshMonitor() const
    {
        if (RefreshMonitorGrid)
            RefreshMonitorGrid(gMonitorMode ? *gMonitorMode : 1);
    }
};

} // namespace vt::cardholders
