/*
 * Registers open() as the shell's opener for the Cameras menu window. Each call builds a
 * CameraEditor and its frmCameras dialog on the stack, both living only until runDialog returns,
 * and gives the editor a pick list that opens over the camera dialog.
 */
#include "devices/cameraeditoropener.h"

#include "database/rowsetmodel.h"
#include "devices/cameraeditor.h"
#include "devices/frmcameras.h"
#include "widgets/designsize.h"
#include "settings/frmparameter.h"

#include <QDialog>
#include <QHeaderView>
#include <QTableView>

namespace vt::devices {

CameraEditorOpener::CameraEditorOpener(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context,
                                       QObject *parent)
    : QObject(parent), m_shell(shell), m_ctx(context)
{
    setObjectName(QStringLiteral("cameraEditorOpener"));
    // The default runs the dialog modally; runDialog can be replaced after construction.
    runDialog = [](QDialog &dialog) { dialog.exec(); };
    m_shell.setWindowOpener(mainwindow::MenuWindow::Cameras, [this] { open(); });
}

void CameraEditorOpener::open()
{
    QWidget *window = m_shell.window();
    CameraEditorServices services{m_ctx.db, m_ctx.messages(), &m_ctx.translator(), {}};
    // window is captured by reference, so the pick list uses the value set after the dialog is
    // built below.
    services.pick = [this, &window](db::RowSet &rows, const QString &title, const QString &field) {
        db::RowSetModel model(&rows);
        const PickListChoice c =
            runPickList(m_ctx.messages(), &m_ctx.translator(), window, &model, title, {field}, [](frmParameter &d) {
                // Widens columns 1 and 3, which in cameraFindList's rows are the name and the kind
                // name.
                for (const int column : {1, 3})
                    d.grid()->setColumnWidth(column, ui::tw(2500));
            });
        // Closing without a choice gives none; otherwise the first returned value, the one for
        // field.
        return c.chosen ? std::optional<QVariant>(c.values.value(0)) : std::nullopt;
    };
    CameraEditor editor(services);
    frmCameras dialog(editor, &m_ctx.translator(), window);
    // The pick list opens over the camera window.
    window = &dialog;
    runDialog(dialog);
}

} // namespace vt::devices
