#pragma once

// The access-data view without widgets: the newest 100 access records of
// the station (the access view), read whole; the layout of its grid
// (RefreshAccessGrid's work); and the viewer of AccessFile.txt.
//
// Every writer of AccessDatas calls requery() and then lays the grid out
// again; the look-back tabs open() the view anew.

#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "panels/panelstation.h"
#include "widgets/gridlayout.h"

#include <QList>

namespace vt {
class FileOpener;
class MessageService;
}

namespace vt::records {

// grdAccessDatas' layout over the view's columns; allDetails is the value of
// chkAllDetailsAccess.
grid::GridLayout accessGridLayout(const QStringList &columns, bool allDetails, const grid::TranslateFn &translate);

class AccessView
{
public:
    // station: the view's filter, read each time the view is opened (the
    // station's mode and the panels it watches as they stand then). A
    // requery keeps the filter of the last opening.
    AccessView(const db::Database &db, const panels::StationAccess &station);

    // Opens the view again: the query is built for the station as its
    // source gives it now (a CLIENT's watched panels) and its rows read.
    void open();
    // Runs the query the view was opened with again; the filter stays.
    void requery();

    bool isOpen() const { return m_opened; }
    const db::Statement &statement() const { return m_statement; }
    const db::RowSet &rows() const { return m_rows; }
    // The rows a grid's model follows.
    db::RowSet &rows() { return m_rows; }

private:
    void read();

    const db::Database &m_db;
    const panels::StationAccess &m_station;
    db::Statement m_statement;
    db::RowSet m_rows;
    bool m_opened = false;
};

// dataFolder/AccessFile.txt
QString accessFilePath(const QString &dataFolder);

// cmdAccessFile: opens AccessFile.txt of the data folder through opener; a
// file that is not there is told as missing (the viewer is not started),
// one the viewer cannot open as such. True when it was opened.
bool openAccessFile(FileOpener &opener, const QString &dataFolder, MessageService &messages);
// The same for the file at path (a window that was handed the file's path).
bool openAccessFileAt(FileOpener &opener, const QString &path, MessageService &messages);

} // namespace vt::records
