#pragma once

// Master data on the main window: the company, department and block
// editors behind the "Dosya" menu's entries and the card-holder page's
// buttons (one opener each, modal). The shell and the page refresh the
// card-holder lists after each. And the import window (modal; the shell
// lets only an administrator on a SERVER open it): the card-holder lists
// and the access-group list are read again after a transfer.
//
// Joins: openLookupEditor (the card-holder page's buttons).

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"
#include "masterdata/frmimport.h"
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
    // The import window, modal; returns once it has closed.
    void openImport();

    // Shows a dialog modally; by default exec(). Tests work the dialog
    // from here instead.
    std::function<void(QDialog &)> runDialog;
    // The import's open-file dialog; tests script it.
    PickFile pickFile = pickWithFileDialog;

private:
    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
};

MasterDataModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::masterdata
