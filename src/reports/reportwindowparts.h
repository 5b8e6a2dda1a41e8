#pragma once

// What the report windows share on screen around the export, the row
// pictures and the pick: a picture box loaded from a file, and the pick
// driven through the program's pick-list dialog; the pieces the report
// windows build their frames and filters of; and the steps their grids,
// lists and boxes take alike.

#include "monitoring/eventpictures.h"
#include "widgets/bandpreview.h"
#include "widgets/gridlayout.h"
#include "reports/reportexport.h"
#include "reports/reportpick.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimeEdit>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRect;
class QTableView;
class QWidget;

namespace vt {
class MessageService;
class Translator;
} // namespace vt

namespace vt::db {
class RowSet;
} // namespace vt::db

namespace vt::reports {

class AllBoxRules;
class ReportColumns;
class ReportDatabaseChoice;

// Clears the box, then loads the file (by its content) stretched to the
// box; an empty name, a missing file or no picture leaves it empty.
void showPicture(QLabel *box, const QString &file);

// The pick through frmParameter: the rows in its grid with the request's
// captions and hidden columns, its field box holding the search fields.
PickDialog programPickDialog(MessageService &messages, const Translator *translator, QWidget *parent);

// The box holds the column's texts in the rows' order, the first chosen;
// no rows leave nothing chosen.
void fillCombo(QComboBox *combo, const db::RowSet &rows, const char *column);

// "Excel'e Aktar" offered while the rows hold a report (holdsReport), now
// and at every change of the rows: after a report refused or failed, or an
// opening whose read failed, it waits for the next report that is read.
void exportFollowsReport(QPushButton *button, const db::RowSet &rows);

// The database choice on screen: its option, whether a backup can be
// picked, and the database the reports read.
void showDatabaseChoice(const ReportDatabaseChoice &choice, const std::array<QRadioButton *, 2> &opsDBType,
                        QPushButton *cmdSelectDB, QLabel *lblCurrentDB);

// A tick or untick in the field list passed to the columns; true when the
// grid must be shown again. An item outside the list is ignored.
bool fieldTicked(QListWidget *lstFields, ReportColumns &columns, int item, bool loaded, grid::GridLayout &layout);

// A window's design twips on screen. Each window draws its frames a little
// larger than 15 twips a pixel, by its own factors, so that the controls
// inside get the room today's fonts and styles ask for, in every language.
struct WindowScale
{
    double x = 1.0;
    double y = 1.0;
    int twx(int twips) const;
    int twy(int twips) const;
    // A frame named for the captions table, placed by the design's twips.
    QGroupBox *frame(QWidget *parent, const char *name, int left, int top, int width, int height) const;
};

// A frame's layout with thin margins and spacing: the design's frames are
// small for today's controls.
template <typename L>
L *tightLayout(QWidget *frame)
{
    auto *l = new L(frame);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    return l;
}

// The filter controls of a report window, named for the captions table: a
// label, a box (an "all" box ticked, as every window opens), a lookup list
// wide enough for a short name.
QLabel *filterLabel(const char *name, const QString &caption, QWidget *parent);
QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent);
QCheckBox *allBox(const char *name, const QString &caption, QWidget *parent);
QComboBox *lookupCombo(const char *name, QWidget *parent, int shortestName = 8);
// The text colour (a Windows BGR value); greyWhenDisabled keeps the
// style's grey on a disabled control instead of the colour.
void setTextColour(QWidget *w, std::uint32_t bgr, bool greyWhenDisabled = false);
// The dark red of the count and the zone notes.
void setDarkRed(QWidget *w);
// "lblRecordCount": the count, large, bold and dark red; zero at first.
QLabel *countLabel(QWidget *parent);
// "lblReadAcrossDeletion": under a report's grid, dark red, the line that
// says the rows were read across a deletion of old records, in the
// operator's language; shown while the rows are such rows (it follows
// every new set of them), hidden otherwise.
QLabel *readAcrossDeletionLabel(QWidget *parent, const db::RowSet &rows, const MessageService &messages);
// A date picker in the language's date form; an hour picker to the second.
QDateEdit *datePicker(const char *name, QWidget *parent);
QTimeEdit *hourPicker(const char *name, QWidget *parent);
// The opening period: today, from 08:15 to 18:00.
void showOpeningPeriod(QDateEdit *start, QDateEdit *end, QTimeEdit *hourStart, QTimeEdit *hourEnd);

// The pickers of a date frame of a caption beside each picker: "all
// dates", "two dates" with start and end, "two hours" with start and end;
// the captions named as given (start date, end date, start hour, end hour).
struct PeriodPickers
{
    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
};
PeriodPickers periodRows(QWidget *frame, const std::array<const char *, 4> &captionNames);

// The direction frame: its "all" box over the entry and exit options,
// entry chosen.
std::array<QRadioButton *, 2> directionOptions(QWidget *frame, const QString &allCaption, const QString &entry,
                                               const QString &exit);

// The stations frame: "Tüm Paneller" over the panel list beside the "all
// doors" box over the four door boxes.
QListWidget *stationControls(QWidget *frame, const QString &allReadersCaption, std::array<QCheckBox *, 4> &chkReaders,
                             bool readersTicked);

// The database frame's row: the two options (the current one chosen, each
// click reported by its index), the backup button (off) and the database
// the reports read, which gives way to the button when long.
struct DatabaseControls
{
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
};
DatabaseControls databaseControls(QGroupBox *frame, const std::function<void(int)> &optionClicked);

// The stored and the live picture of the row on show, side by side in
// square boxes of the given side (pixels), placed at geometry.
void pictureBoxes(QWidget *window, const QRect &geometry, int side, QLabel *&picMonitor, QLabel *&picMonitorLive);

// "grdReports": whole rows chosen, nothing edited, short rows.
QTableView *reportGrid(QWidget *window, const QRect &geometry);
// The grid on its first row (when it has one).
void standOnFirstRow(QTableView *grid);
// Each move of the grid's current row reported to moved; new rows (a
// report, a sort) stand on their first row and are reported too.
void followCurrentRow(QWidget *window, QTableView *grid, const std::function<void()> &moved);
// The grid's background: the result kind's colour, or the window's own.
void setGridColour(QWidget *window, QTableView *grid, const std::optional<std::uint32_t> &bgr);
// The grid fills the window below its top, leaving a strip of bottom pixels
// and, when given, of right pixels; the frame's decoration counts as the
// window's (the page the grid stands on, where the window scrolls it, is
// at least as large). A size the grid cannot take (below its least size, in
// a small window) leaves it as it was; false then.
bool growGrid(const QWidget *window, QTableView *grid, int bottom, std::optional<int> right);
// The pictures of the grid's current row (none without one).
void showRowPictures(const QTableView *grid, const db::RowSet &rows,
                     const std::function<monitoring::PictureFolders()> &folders, QLabel *photo, QLabel *snapshot);

// The panel list: the items unticked, the first current.
void fillPanelList(QListWidget *lstPanel, const QStringList &items);
// The column list's items appended, ticked, without reporting the ticks.
void addFieldItems(QListWidget *lstFields, const QStringList &fields);
// The list's tick states in its order.
QList<bool> fieldTicks(const QListWidget *lstFields);
QStringList tickedItems(const QListWidget *list);
std::array<bool, 4> boxTicks(const std::array<QCheckBox *, 4> &boxes);
// The sort box holding the entries, none chosen.
void showSortEntries(QComboBox *cmbSearchCriter, const QStringList &entries);
// Whether the window's box of that name is there and ticked.
bool isTicked(const QWidget *window, const char *name);
// The first chosen option's index; none: 0.
bool optionChecked(const QRadioButton *option);
template <std::size_t N>
int chosenOption(const std::array<QRadioButton *, N> &options)
{
    for (std::size_t i = 0; i < N; ++i)
        if (optionChecked(options[i]))
            return int(i);
    return 0;
}

// The window's "all" boxes and the rules: a click runs the box's rule, and
// the rule's outcome reaches the controls by object name.
void bindAllBoxes(QWidget *window, AllBoxRules &rules);

// The export's input of a window with a column list and a zone choice:
// the report's rows and field names, the list's ticks, the zone.
template <typename Report>
ExportInput columnExportInput(Report &report, const QListWidget *lstFields, const QWidget *window)
{
    ExportInput in;
    in.rows = &report.mReportRS();
    in.fieldNames = report.mFieldNames();
    in.ticked = [ticks = fieldTicks(lstFields)](int i) { return ticks.value(i, false); };
    in.allZones = isTicked(window, "chkAllZones");
    in.zoneName = report.mZoneName();
    in.translate = [&report](const QString &t) { return report.translate(t); };
    return in;
}

// What every passage window reads alike into its report's choices: the
// panels and doors, the period and the direction.
template <typename Choices>
void readPassageChoices(Choices &c, const QWidget *window, const QListWidget *lstPanel,
                        const std::array<QCheckBox *, 4> &chkReaders, const PeriodPickers &period,
                        const std::array<QRadioButton *, 2> &opsType)
{
    c.chkAllStations = isTicked(window, "chkAllStations");
    c.tickedPanelItems = tickedItems(lstPanel);
    c.chkAllReaders = isTicked(window, "chkAllReaders");
    c.chkReaders = boxTicks(chkReaders);
    c.chkAllDates = isTicked(window, "chkAllDates");
    c.chkTwoDate = isTicked(window, "chkTwoDate");
    c.chkTwoHour = isTicked(window, "chkTwoHour");
    c.dateStart = period.dateStart->date();
    c.dateEnd = period.dateEnd->date();
    c.dtHourStart = period.dtHourStart->time();
    c.dtHourEnd = period.dtHourEnd->time();
    c.chkAllTypes = isTicked(window, "chkAllTypes");
    c.opsType = opsType[1]->isChecked() ? 1 : 0;
}

// The print preview's own captions in the station's language, and a print
// or PDF it could not write told through the message service.
print::PreviewOptions previewOptions(MessageService &messages, const Translator *translator);

} // namespace vt::reports
