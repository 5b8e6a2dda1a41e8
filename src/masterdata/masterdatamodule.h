#pragma once

// Master data on the main window: the company, department and block
// editors behind the "Dosya" menu's entries and the card-holder page's
// buttons (one opener each, modal). The shell and the page refresh the
// card-holder lists after each.
//
// Joins: openLookupEditor (the card-holder page's buttons).

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "masterdata/lookupeditor.h"

#include <QObject>
#include <functional>

class QDialog;

namespace vt::masterdata {

class MasterDataModule : public QObject
{
    Q_OBJECT
public:
    MasterDataModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);
    ~MasterDataModule() override;

    // The editor of one table, modal; returns once it has closed.
    void openLookupEditor(LookupTable table);

    // Shows a dialog modally; by default exec(). Tests work the dialog
    // from here instead.
    std::function<void(QDialog &)> runDialog;

private:
    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
};

MasterDataModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::masterdata
