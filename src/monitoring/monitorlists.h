#pragma once

// The event list of the live monitoring page, without widgets: the data
// grid's rows and layout for the chosen monitor mode (grdMonitor), the
// colour-coded list of the two "all" modes (flexAccessRecords), the current
// record and the detail pane bound to it (lblMonLabels, txtMonFields), and
// the tab strip's choice of mode (TabMonitoring).
//
// The page widget shows this state and calls the handlers; the main window
// forwards RefreshMonitorGrid to it.

#include "database/database.h"
#include "database/rowset.h"
#include "database/schema.h"
#include "monitoring/monitorqueries.h"
#include "widgets/gridlayout.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <optional>

namespace vt::panels {
struct StationAccess;
}

namespace vt::monitoring {

using grid::TranslateFn;

// grdMonitor's layout for a grid mode over the columns its query gave.
grid::GridLayout monitorGridLayout(MonitorMode mode, const QStringList &columns, bool allDetails,
                                   const TranslateFn &translate);

// flexAccessRecords: a header row, then one row per record; column 0 is an
// empty margin and field k of the records goes to column k + 1.
class ColourList
{
public:
    static constexpr int kMaxRows = 500;
    static constexpr int kMarginTwips = 300;
    static constexpr int kRowHeightTwips = 180;

    int rowCount() const { return m_rowCount; }        // header included
    int columnCount() const { return m_columnCount; }  // margin included
    QString text(int row, int column) const;
    QColor background(int row, int column) const;      // invalid: the grid's own
    // Width in twips; -1 for a column that never had one.
    int columnWidthTwips(int column) const { return m_widths.value(column, -1); }
    static QFont headerFont();

    // Resizes the list to the records (at most 500) and writes the header
    // and every filled row from column 1 on. Returns the rows filled.
    // onRow is called before each data row is written (the fill's record
    // moves).
    int fill(const db::RowSet &records, bool allDetails, const TranslateFn &translate,
             const std::function<void(int record)> &onRow = {});

    static int fieldWidthTwips(const QString &field, bool allDetails); // -1: keeps its width

    // One row in place of the records, under an empty header: text, which
    // says why there are none.
    void showText(const QString &text);

private:
    struct Cell
    {
        QString text;
        QColor background;
    };
    int m_rowCount = 1;
    int m_columnCount = 1;
    QList<int> m_widths;
    QList<QList<Cell>> m_cells;   // [row][column]
};

// The detail pane: thirteen caption and value labels and the picture frame.
struct DetailPane
{
    static constexpr int kFields = 13;
    std::array<QString, kFields> captions;
    std::array<QString, kFields> values;
    std::array<bool, kFields> captionVisible{};
    std::array<bool, kFields> valueVisible{};
    bool pictureVisible = true;

    // The field of the current record each value label shows.
    static QString boundField(int index);
    // The design caption of a label, untranslated.
    static QString designCaption(int index);
};

class MonitorLists : public QObject
{
    Q_OBJECT
public:
    // monitorMode and fillingAccessRecords: the program's gMonitorMode and
    // gFillingAccessRecords; when null the lists keep their own.
    MonitorLists(const db::Database &db, const panels::StationAccess &station, TranslateFn translate,
                 int *monitorMode = nullptr, int *fillingAccessRecords = nullptr, QObject *parent = nullptr);

    // Rebuilds the list for the mode in TDisplayOption (any value outside
    // the mode table is Granted). Never writes gMonitorMode. A list that
    // cannot be read shows, in the grid of its mode, one row that says so
    // (no message box: the list is refreshed by every live event); the
    // next refresh reads it again.
    void RefreshMonitorGrid(int TDisplayOption);
    // The same after live rows were written, with the caller's short wait
    // for another connection's lock: a list that cannot be read now stays
    // as it was, and false is returned (the caller reads it again later).
    bool RefreshMonitorGridIfReadable(int TDisplayOption);
    // The tab strip's click: tab 1..10.
    void TabMonitoring_Click(int tab);
    // The details check box's click (value already set).
    void chkAllDetails_Click();
    // The language changed: the list and the detail captions again.
    void languageChanged();

    // chkAllDetails: value and enabled state.
    bool allDetails() const { return m_allDetails; }
    void setAllDetails(bool ticked) { m_allDetails = ticked; }
    bool allDetailsEnabled() const { return m_allDetailsEnabled; }

    int selectedTab() const { return m_selectedTab; }
    int monitorMode() const { return *m_monitorMode; }
    int fillingAccessRecords() const { return *m_filling; }

    // What the data grid shows.
    bool monitorGridVisible() const { return m_gridVisible; }
    const db::RowSet &records() const { return m_records; }
    // The rows the data grid's model follows.
    db::RowSet &records() { return m_records; }
    const grid::GridLayout &monitorLayout() const { return m_layout; }
    QColor monitorBackground() const { return m_background; }
    bool cardButtonOn() const { return m_cardButton; }
    MonitorMode listedMode() const { return m_listedMode; }

    // What the colour-coded list shows.
    bool colourListVisible() const { return m_colourVisible; }
    const ColourList &colourList() const { return m_colour; }

    // The current record of the list (datMonitor); -1 without one.
    int currentRecord() const { return m_current; }
    void setCurrentRecord(int row);
    const DetailPane &detail() const { return m_detail; }

    // The record-change handler of the list's data source (the photo and
    // snapshot of the current record); it is not called while the
    // colour-coded list fills.
    std::function<void(const db::RowSet &records, int row)> onRecordChanged;

signals:
    void listChanged();     // rows, layout, background, visibility
    void detailChanged();   // detail pane texts and visibility

private:
    // Steps 1-2 and 7-8 of the refresh, over the rows m_records holds.
    void showListed(MonitorMode mode);
    // The list of the mode in place of the rows that could not be read.
    void showUnread(MonitorMode mode, const db::Status &why);
    db::Statement listQuery(MonitorMode mode) const;
    void recordMoved(int row);
    void bindDetailValues();
    // The detail captions of a tab, in the current language.
    void captionDetail(int tab);
    void arrangeDetail(int tab);
    void FillAccessRecordsGrid(const db::RowSet &records);
    QString T(const QString &text) const;

    const db::Database &m_db;
    const panels::StationAccess &m_station;
    TranslateFn m_translate;
    int m_ownMode = 1;
    int m_ownFilling = 0;
    int *m_monitorMode;
    int *m_filling;

    bool m_allDetails = false;
    bool m_allDetailsEnabled = true;
    int m_selectedTab = 1;

    bool m_gridVisible = true;
    // The list shows the row that says it could not be read: it holds no
    // record, and none can become current.
    bool m_unread = false;
    db::RowSet m_records;
    grid::GridLayout m_layout;
    QColor m_background = fromBgrDefault();
    bool m_cardButton = false;
    MonitorMode m_listedMode = MonitorMode::Granted;

    bool m_colourVisible = false;
    ColourList m_colour;

    int m_current = -1;
    DetailPane m_detail;

    static QColor fromBgrDefault();
};

} // namespace vt::monitoring
