#pragma once

// Access records on the settings sub-page frSettings(3): the grid of the
// last 100 records grdAccessDatas, and below it the download frame with the
// window's daily download, AccessFile.txt and progress labels, and the
// frame of the other devices' records.
//
// Joins: the start-up's AccessDatas (the grid) and requeryAccessDatas.

#include "database/rowsetmodel.h"
#include "mainwindow/mainwindowshell.h"
#include "mainwindow/startupstate.h"
#include "records/accessdataview.h"

#include <QObject>

namespace vt::records {

class RecordsModule : public QObject
{
    Q_OBJECT
public:
    RecordsModule(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

    AccessDataView &accessDatas() { return m_accessDatas; }

private:
    void placePage(mainwindow::MainWindowShell &shell);

    mainwindow::MainContext &m_ctx;
    AccessDataView m_accessDatas;
    db::RowSetModel m_accessDatasModel{&m_accessDatas.rows()};
};

RecordsModule *install(mainwindow::MainWindowShell &shell, mainwindow::MainContext &context);

} // namespace vt::records
