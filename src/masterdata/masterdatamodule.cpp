/*
 * Opens the three lookup editors and the import window as modal dialogs, both from the main
 * window's menu openers and from the openLookupEditor event. Each opening builds its model and
 * dialog on the stack, hands the dialog to runDialog and tears both down when it returns. The
 * import also holds the window's busy state for the dialog's life and raises the refresh events
 * after a live table changes.
 */
#include "masterdata/masterdatamodule.h"

#include "masterdata/frmlookup.h"
#include "mainwindow/windowbusy.h"
#include "settings/supervisorgate.h"

#include <QDialog>

namespace vt::masterdata {

namespace {

std::optional<LookupTable> tableOf(mainwindow::MenuWindow window)
{
    switch (window) {
    case mainwindow::MenuWindow::Sirketler: return LookupTable::Sirketler;
    case mainwindow::MenuWindow::Departmanlar: return LookupTable::Departmanlar;
    case mainwindow::MenuWindow::Bloklar: return LookupTable::Bloklar;
    default: return std::nullopt;
    }
}

} // namespace

MasterDataModule::MasterDataModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
    : QObject(shell.owner()), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("masterDataModule"));
    runDialog = [](QDialog &dialog) { dialog.exec(); };
    // tableOf maps each of these three windows to a table, so the dereference always has a value.
    for (const auto window : {mainwindow::MenuWindow::Sirketler, mainwindow::MenuWindow::Departmanlar,
                              mainwindow::MenuWindow::Bloklar})
        m_shell.setWindowOpener(window, [this, window] { openLookupEditor(*tableOf(window)); });
    m_shell.setWindowOpener(mainwindow::MenuWindow::Import, [this] { openImport(); });
    // Windows without a lookup table are ignored here.
    m_ctx.events.openLookupEditor.join(this, [this](mainwindow::MenuWindow window) {
        if (const auto table = tableOf(window))
            openLookupEditor(*table);
    });
}

MasterDataModule::~MasterDataModule() = default;

void MasterDataModule::openLookupEditor(LookupTable table)
{
    LookupEditor editor({m_ctx.db, m_ctx.messages(), m_shell.supervisorGate(), &m_ctx.translator()},
                        lookupDesign(table));
    // The dialog refers to the editor, which is declared first and so is destroyed after it.
    frmLookup dialog(editor, &m_ctx.translator(), m_shell.window());
    runDialog(dialog);
}

void MasterDataModule::openImport()
{
    Importer importer({m_ctx.db, m_ctx.messages(), m_ctx.folder().backupFolder()});
    // The command channel's busy state: no daily job starts while rows go
    // into the live tables.
    mainwindow::WindowBusy busy(m_shell, m_ctx);
    // The lambda holds busy by reference; it stays valid only while this function is running the
    // dialog.
    importer.setBusy = [&busy](bool on) { busy.setBusy(on); };
    importer.liveTableChanged = [this](ImportKind kind) {
        if (kind == ImportKind::Users) {
            m_ctx.events.cmdRefresh_Click.raise();
            m_ctx.events.cardHoldersChanged.raise();
        } else {
            m_ctx.events.cmdRefreshGroup_Click.raise();
        }
    };
    frmImport dialog(importer, m_ctx.db, m_ctx.messages(), &m_ctx.translator(), pickFile, m_shell.window());
    runDialog(dialog);
}

MasterDataModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context)
{
    return new MasterDataModule(shell, context);
}

} // namespace vt::masterdata
