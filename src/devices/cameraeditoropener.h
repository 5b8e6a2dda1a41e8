#pragma once

// The opener of the menu's "Kameralar": the camera editor, modal over the
// main window. The shell lets only an administrator on a server station
// through, and rebuilds the monitoring board after the window closed.

#include "mainwindow/mainwindowshell.h"
#include "mainwindow/maincontext.h"

#include <QObject>
#include <functional>

class QDialog;

namespace vt::devices {

class CameraEditorOpener : public QObject
{
    Q_OBJECT
public:
    CameraEditorOpener(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context, QObject *parent);

    void open();

    // Shows a dialog modally; by default exec(). Tests work the dialog
    // from here instead.
    std::function<void(QDialog &)> runDialog;

private:
    mainwindow::MainWindowShell &m_shell;
    mainwindow::MainContext &m_ctx;
};

} // namespace vt::devices
