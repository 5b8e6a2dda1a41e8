#pragma once

// The access-data page's grid and its controls: the newest 100 records
// (grdAccessDatas), the look-back tabs that open the view again
// (TabLastDaysData), the details switch (chkAllDetailsAccess), the viewer of
// AccessFile.txt (cmdAccessFile) and the button of the database operations
// and backup dialog (cmdAccessDataSetings).
//
// It stands on its own with the services it is given; the main window
// places it inside its frame and calls Refresh() after every change of
// AccessDatas and RefreshAccessGrid() after a language change.

#include "records/accessview.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QPushButton;
class QTabBar;
class QTableView;

namespace vt {
class FileOpener;
class MessageService;
class SupervisorGate;
class Translator;
namespace grid {
class GridModel;
}
} // namespace vt

namespace vt::records {

struct AccessDataServices
{
    const db::Database &db;
    const panels::StationAccess &station;   // the view's filter, read at each opening
    const Translator &translator;
    MessageService &messages;
    SupervisorGate &gate;
    FileOpener &opener;      // opens AccessFile.txt
    QString dataFolder;      // where AccessFile.txt lives
};

class AccessDataPage : public QWidget
{
    Q_OBJECT
public:
    // Opens the view at once, as the start-up does.
    explicit AccessDataPage(const AccessDataServices &services, QWidget *parent = nullptr);
    ~AccessDataPage() override;

    AccessView &view() { return m_view; }

    // Lays the grid out over the current rows (captions in the current
    // language, the details switch as it stands).
    void RefreshAccessGrid();
    // After AccessDatas changed: the view's query again, then the layout.
    void Refresh();

    // Makes tab `index` (0-based) of TabLastDaysData the chosen one; choosing
    // another tab than the chosen one runs its click.
    void selectLastDaysTab(int index);

    // Handlers.
    void TabLastDaysData_Click();
    void chkAllDetailsAccess_Click();
    void cmdAccessFile_Click();
    void cmdAccessDataSetings_Click();

    // Shows the database operations and backup dialog; the button is
    // disabled until one is installed.
    void setAccessDataProcOpener(std::function<void()> open);

private:
    const AccessDataServices m_services;
    AccessView m_view;
    std::function<void()> m_openAccessDataProc;

    QTableView *grdAccessDatas;
    QTabBar *TabLastDaysData;
    QCheckBox *chkAllDetailsAccess;
    QPushButton *cmdAccessFile;
    QPushButton *cmdAccessDataSetings;
    grid::GridModel *m_model;
};

} // namespace vt::records
