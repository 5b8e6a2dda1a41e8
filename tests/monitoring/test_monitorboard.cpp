/*
 * These tests cover a monitoring board: a grid with two title rows and, below them, one row for
 * each panel number, holding its name, three columns per door (name, state, camera) and a message
 * column. The fixture builds a board over its own panel table, station access and line and door
 * state arrays. Because the board reads those live, later changes to them show on the next build
 * or paint. It also gets a camera reader that counts its calls and can be made to fail, and a
 * translator that only prefixes text. Each test configures slots, builds with InitFlexMonitor,
 * then drives UpdateStatusData, UpdateMesajData and SelectMonitorPanel and inspects cells.
 */
#include "devices/cameraicon.h"
#include "monitoring/monitorboard.h"
#include "panels/panelstation.h"

#include <QMap>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Lets gtest print a QString in quotes when an expectation on one fails, instead of as raw bytes.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

using namespace vt;
using namespace vt::monitoring;

namespace {

// Counts the board's repaint signals.
struct Counter
{
    explicit Counter(MonitorBoard *board)
    {
        // The lambda holds no context object, so the count is only meaningful while this Counter
        // is alive; the tests keep it in the test body, before the board goes.
        QObject::connect(board, &MonitorBoard::cellsChanged, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

class Board : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(devices::seedCameraIcon(dir.path()));
        for (int p = 1; p <= 64; ++p)
            for (int d = 1; d <= 4; ++d) {
                line[size_t(p)][size_t(d)] = 2;
                door[size_t(p)][size_t(d)] = 3;
            }
        // SetUp must seed the camera icon before the board exists, because makeBoard hands its
        // file to the board and camera cells otherwise have no picture to show.
        makeBoard();
    }

    void makeBoard()
    {
        // The board is given the fixture's table, station and state arrays, not copies, so a test
        // can change station or line/door and just rebuild. board is declared last, so it is
        // destroyed before the members it reads.
        board = std::make_unique<MonitorBoard>(
            panels, station, line, door,
            [this]() -> db::Result<devices::DoorCameras> {
                ++cameraQueries;
                // Any non-empty cameraReadFails makes every read fail as BusyOrLocked with that
                // text; the query is still counted, so tests can check that a build stops after
                // one try.
                if (!cameraReadFails.isEmpty())
                    return db::Result<devices::DoorCameras>::failure(cameraReadFails, db::ErrorKind::BusyOrLocked);
                devices::DoorCameras read;
                // Keys are decoded as panel = key / 10 and door = key % 10, e.g. 204 gives panel
                // 20, door 4; this holds only for doors 1 to 9.
                for (auto c = cameras.cbegin(); c != cameras.cend(); ++c)
                    read.add(c.key() / 10, c.key() % 10, c.value());
                return read;
            },
            [this](const QString &t) { return prefix + t; });
        board->setCameraIconFile(devices::cameraIconFile(dir.path()));
    }

    // A usable panel in slot with its number, name and door names.
    void configure(int slot, int panelId, const QString &name = {}, const QStringList &doors = {})
    {
        PanelRecord &p = panels.slot(slot);
        p.panelId = panelId;
        // Only a slot with an address counts as usable; the panel-number test blanks this field to
        // make slot 9 unusable.
        p.ipText = fixedText(QStringLiteral("127.0.0.%1").arg(slot), PanelRecord::kIpTextWidth);
        p.connectPort = 1001;
        p.serialHigh = 0x12;
        p.serialLow = slot;
        p.panelAdi = fixedText(name.isEmpty() ? QStringLiteral("Panel %1").arg(slot) : name, 16);
        for (int d = 0; d < 4; ++d)
            p.kapiAdi[size_t(d)] = fixedText(doors.value(d, QStringLiteral("S%1 Kapi %2").arg(slot).arg(d + 1)), 16);
    }

    QString text(int row, int column) const { return board->cell(row, column).text; }

    // Every cell as text, to see that nothing changed; pictures: whether
    // each cell's picture counts.
    QStringList dump(bool pictures = true) const
    {
        QStringList out;
        for (int r = 0; r < MonitorBoard::kRows; ++r)
            for (int c = 0; c < MonitorBoard::kColumns; ++c) {
                const BoardCell &x = board->cell(r, c);
                // One string per cell, row-major, joining text, background, bold, centred, point
                // size and whether the picture is null. With pictures false that last field is -1,
                // so vanished camera marks do not count as a change.
                out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                           .arg(x.text)
                           .arg(int(x.background))
                           .arg(x.bold)
                           .arg(x.centred)
                           .arg(x.pointSize)
                           .arg(pictures ? int(x.picture.isNull()) : -1);
            }
        return out;
    }

    // Rows that hold any text or picture.
    QList<int> filledRows() const
    {
        QList<int> rows;
        // Starts at row 2 so the two title rows, always filled, are never reported.
        for (int r = 2; r < MonitorBoard::kRows; ++r)
            for (int c = 0; c < MonitorBoard::kColumns; ++c)
                if (!text(r, c).isEmpty() || !board->cell(r, c).picture.isNull()) {
                    rows << r;
                    break;
                }
        return rows;
    }

    QTemporaryDir dir;
    PanelTable panels;
    panels::StationAccess station = panels::StationAccess::serverStation();
    DoorStates line{};
    DoorStates door{};
    // With keys of panel * 10 + door, 32 means panel 3, door 2.
    QMap<int, int> cameras;   // panel * 10 + door -> camera number
    int cameraQueries = 0;
    QString cameraReadFails;   // not empty: the cameras' read fails so
    QString prefix = QStringLiteral("EN:");
    std::unique_ptr<MonitorBoard> board;
};

} // namespace

TEST_F(Board, AConfiguredPanelShowsItsTrimmedNamesAndTheCameraOfItsDoor)
{
    configure(3, 3, QStringLiteral("Giris   "), {QStringLiteral(" Ana Kapi "), QStringLiteral("Otopark"),
                                                QStringLiteral("Arka"), QStringLiteral("Yangin")});
    cameras[3 * 10 + 2] = 4;
    // Panel 3 in slot 3 lands on row 4: a panel's row is its number plus the two title rows.
    // Padded names come back trimmed.
    board->InitFlexMonitor();

    EXPECT_EQ(filledRows(), QList<int>{4});
    EXPECT_EQ(text(4, 0), "3");
    EXPECT_EQ(text(4, 1), "Giris");
    EXPECT_EQ(board->cell(4, 0).background, BoardColour::InactiveCaption);
    EXPECT_EQ(board->cell(4, 1).background, BoardColour::InactiveCaption);
    const QStringList doors{"Ana Kapi", "Otopark", "Arka", "Yangin"};
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(text(4, MonitorBoard::nameColumn(d)), doors.at(d - 1));
        EXPECT_EQ(board->cell(4, MonitorBoard::nameColumn(d)).background, BoardColour::Default);
        EXPECT_EQ(text(4, MonitorBoard::stateColumn(d)), "");
        // Only door 2 has camera 4 (key 32), so only its camera cell carries the icon.
        EXPECT_EQ(board->cell(4, MonitorBoard::cameraColumn(d)).picture.isNull(), d != 2) << d;
    }
    EXPECT_EQ(text(4, MonitorBoard::kMessageColumn), "");
    // The board reads the camera table once per build, not once per panel or door.
    EXPECT_EQ(cameraQueries, 1) << "one read of the cameras for the whole board";
}

// The cameras cannot be read (another station holds the file): the board
// is built whole and keeps what it showed, only without camera marks, after
// one read; the failure goes back to the caller to tell. The next build
// reads them again.
TEST_F(Board, ABuildWhoseCameraReadFailsShowsEverythingElseAfterOneRead)
{
    // Twenty panels fill rows 2 to 21; cameras sit on panel 1 door 1 and panel 20 door 4, the
    // first and last rows.
    for (int slot = 1; slot <= 20; ++slot)
        configure(slot, slot);
    cameras[1 * 10 + 1] = 1;
    cameras[20 * 10 + 4] = 2;
    board->InitFlexMonitor();
    board->UpdateStatusData(2);
    board->SelectMonitorPanel(3);
    board->UpdateMesajData(QStringLiteral("Dolu"), 4);
    // Taken before the failing builds, without pictures, so the keeping rebuild can be compared
    // apart from its lost camera marks.
    const QStringList shown = dump(false);
    ASSERT_FALSE(board->cell(2, MonitorBoard::cameraColumn(1)).picture.isNull());

    const struct
    {
        const char *name;
        std::function<db::Status()> build;
        bool keepsState;
    } builds[] = {
        {"a rebuild (language, camera editor)", [this] { return board->rebuildKeepingState(); }, true},
        {"a first build", [this] { return board->InitFlexMonitor(); }, false},
    };
    // Both kinds of build must read once, fail with the reader's kind, still lay out all 20 rows
    // and show no camera. Only the keeping rebuild must also reproduce the statuses, message and
    // selection shown earlier.
    for (const auto &b : builds) {
        SCOPED_TRACE(b.name);
        cameraReadFails = QStringLiteral("database is locked");
        cameraQueries = 0;
        const db::Status built = b.build();
        EXPECT_EQ(cameraQueries, 1) << "the build stops reading at the first failure";
        EXPECT_FALSE(built.ok());
        EXPECT_EQ(built.kind(), db::ErrorKind::BusyOrLocked);
        EXPECT_EQ(filledRows().size(), 20);
        for (int row = 2; row < MonitorBoard::kRows; ++row)
            for (int d = 1; d <= 4; ++d)
                EXPECT_TRUE(board->cell(row, MonitorBoard::cameraColumn(d)).picture.isNull()) << row << " " << d;
        if (b.keepsState) {
            EXPECT_EQ(dump(false), shown) << "all but the camera marks as before";
        }

        // With the reader healthy again, a keeping rebuild re-reads the cameras; the board keeps
        // no memory of the failure.
        cameraReadFails.clear();
        EXPECT_TRUE(board->rebuildKeepingState().ok());
        EXPECT_FALSE(board->cell(2, MonitorBoard::cameraColumn(1)).picture.isNull()) << "read again";
        EXPECT_FALSE(board->cell(21, MonitorBoard::cameraColumn(4)).picture.isNull());
    }
}

TEST_F(Board, TheHeaderTranslatesItsTitlesAroundTheFixedPieces)
{
    board->InitFlexMonitor();
    for (int row = 0; row <= 1; ++row) {
        // "No" has no prefix: it is a fixed piece never passed to the translator, unlike the
        // titles beside it.
        EXPECT_EQ(text(row, 0), "No");
        EXPECT_EQ(text(row, 1), "EN:Panel Adı");
        EXPECT_EQ(text(row, 14), "EN:MESAJ");
        EXPECT_EQ(board->cell(row, 14).pointSize, 7);
        for (int c = 0; c < MonitorBoard::kColumns; ++c) {
            EXPECT_TRUE(board->cell(row, c).bold);
            EXPECT_TRUE(board->cell(row, c).centred);
        }
    }
    // Columns 2 to 13, the four doors' three columns each, all carry the same row-0 title.
    for (int c = 2; c <= 13; ++c)
        EXPECT_EQ(text(0, c), "EN:BAĞLANTI / KAPI DURUMLARI / KAMERALAR");
    // Each door's row-1 title joins two translated pieces around fixed spaces and the device
    // number; door 1 starts at column 2, door 4 at column 13.
    EXPECT_EQ(text(1, 2), "   EN:Cihaz 1    EN:Hat/Kapı Durumu");
    EXPECT_EQ(text(1, 13), "   EN:Cihaz 4    EN:Hat/Kapı Durumu");

    int width = 0;
    for (int c = 0; c < MonitorBoard::kColumns; ++c)
        width += MonitorBoard::columnWidthTwips(c);
    // The fourteen widths add up to 8400 twips. Columns 5, 6 and 7 are door 2's three columns, as
    // row 1's title at column 5 shows.
    EXPECT_EQ(width, 8400);
    EXPECT_EQ(MonitorBoard::columnWidthTwips(5), 1000);
    EXPECT_EQ(MonitorBoard::columnWidthTwips(6), 225);
    EXPECT_EQ(MonitorBoard::columnWidthTwips(7), 350);

    // A language change rebuilds the titles; the fixed pieces stay.
    prefix = QStringLiteral("RU:");
    board->InitFlexMonitor();
    EXPECT_EQ(text(0, 0), "No");
    EXPECT_EQ(text(1, 5), "   RU:Cihaz 2    RU:Hat/Kapı Durumu");
}

TEST_F(Board, AClientShowsOnlyItsWatchedPanelsButTakesEveryMessage)
{
    configure(4, 4);
    configure(5, 5);
    // A client sees only the slots it watches; here slot 5 (panel 5), so only row 6.
    station = panels::StationAccess::clientStation({5});
    board->InitFlexMonitor();
    EXPECT_EQ(filledRows(), QList<int>{6});

    Counter changed(board.get());
    const QStringList before = dump();
    board->UpdateStatusData(4);
    // A status update for an unwatched panel is dropped without a repaint signal and without
    // touching any cell.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dump(), before);

    // Messages are not filtered by watch: panel 4's message still lands on row 5, the only filled
    // cell on an otherwise unbuilt row, and repaints once.
    board->UpdateMesajData(QStringLiteral("Dolu"), 4);
    EXPECT_EQ(text(5, 14), "Dolu");
    EXPECT_EQ(board->cell(5, 14).background, BoardColour::LightRed);
    EXPECT_EQ(changed.count(), 1);

    board->UpdateStatusData(5);
    EXPECT_EQ(text(6, 2), "S5 Kapi 1 - Off");
}

TEST_F(Board, DoorCellsShowLineAndDoorStates)
{
    configure(1, 1, {}, {QString(), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    board->InitFlexMonitor();
    const struct
    {
        int line;
        const char *name;
        BoardColour colour;
    } lines[] = {{0, " - On", BoardColour::LightGreen},   {1, "B - Off", BoardColour::ButtonFace},
                 {0, "C - On", BoardColour::LightGreen},  {4, "D - Off", BoardColour::ButtonFace}};
    const struct
    {
        int state;
        const char *text;
        bool centred;
        BoardColour colour;
    } states[] = {{1, "EN:A", false, BoardColour::LightGreen}, {2, "EN:K", false, BoardColour::LightRed},
                  {3, "-", true, BoardColour::ButtonFace},     {0, "-", true, BoardColour::ButtonFace}};
    for (int d = 1; d <= 4; ++d) {
        line[1][size_t(d)] = lines[d - 1].line;
        door[1][size_t(d)] = states[d - 1].state;
    }
    Counter changed(board.get());
    board->UpdateStatusData(1);
    EXPECT_EQ(changed.count(), 1) << "one repaint for the whole panel";
    for (int d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        const BoardCell &name = board->cell(2, MonitorBoard::nameColumn(d));
        EXPECT_EQ(name.text, QString::fromUtf8(lines[d - 1].name));
        EXPECT_EQ(name.background, lines[d - 1].colour);
        EXPECT_TRUE(name.centred);
        const BoardCell &state = board->cell(2, MonitorBoard::stateColumn(d));
        EXPECT_EQ(state.text, QString::fromUtf8(states[d - 1].text));
        EXPECT_EQ(state.centred, states[d - 1].centred);
        EXPECT_EQ(state.background, states[d - 1].colour);
    }
    // An unknown state such as 9 is painted like 0 and 3.
    door[1][1] = 9;
    board->UpdateStatusData(1);
    EXPECT_EQ(text(2, 3), "-");
}

TEST_F(Board, MessagesAndTheSelectionMark)
{
    configure(1, 1);
    configure(6, 6);
    board->InitFlexMonitor();
    board->UpdateMesajData(QStringLiteral("Yangın"), 1);
    EXPECT_EQ(board->cell(2, 14).background, BoardColour::LightRed);
    // An empty message clears both the text and the red background.
    board->UpdateMesajData(QString(), 1);
    EXPECT_EQ(text(2, 14), "");
    EXPECT_EQ(board->cell(2, 14).background, BoardColour::ButtonFace);

    // Selecting row 7 after row 2 leaves row 2's first two cells back to their plain caption look
    // and moves the red, bold mark to row 7; the current cell becomes row 7, column 1.
    board->SelectMonitorPanel(2);
    board->SelectMonitorPanel(7);
    for (int c = 0; c <= 1; ++c) {
        EXPECT_EQ(board->cell(2, c).background, BoardColour::InactiveCaption);
        EXPECT_FALSE(board->cell(2, c).bold);
        EXPECT_EQ(board->cell(7, c).background, BoardColour::LightRed);
        EXPECT_TRUE(board->cell(7, c).bold);
    }
    EXPECT_EQ(board->currentRow(), 7);
    EXPECT_EQ(board->currentColumn(), 1);

    // Door and message paints leave the mark alone; a rebuild removes it.
    board->UpdateStatusData(6);
    board->UpdateMesajData(QStringLiteral("Dolu"), 6);
    EXPECT_TRUE(board->cell(7, 0).bold);
    EXPECT_EQ(board->cell(7, 1).background, BoardColour::LightRed);
    board->InitFlexMonitor();
    EXPECT_FALSE(board->cell(7, 0).bold);
    EXPECT_EQ(text(7, 14), "");
}

// The rebuild of a language change keeps every state the board showed:
// the painted doors ("- Off" of panels not reported yet, a door reported
// open), the messages, the selected row and the current cell; only the
// titles change. A panel never painted stays unpainted.
TEST_F(Board, ALanguageChangeKeepsWhatTheBoardShowed)
{
    configure(1, 1);
    configure(2, 2);
    configure(6, 6);
    line[1][2] = 0;
    door[1][2] = 1;
    board->InitFlexMonitor();
    board->SelectMonitorPanel(2);
    board->UpdateStatusData(1);
    board->UpdateStatusData(6);
    board->UpdateMesajData(QStringLiteral("Dolu"), 6);
    board->setCurrentCell(7, 5);
    const QStringList before = dump();

    prefix = QStringLiteral("RU:");
    board->rebuildKeepingState();
    EXPECT_EQ(text(1, 5), "   RU:Cihaz 2    RU:Hat/Kapı Durumu");
    // The panel rows read as before, their translated texts in the new language.
    const int headerCells = MonitorBoard::kHeaderRows * MonitorBoard::kColumns;
    // Past the title cells every cell string must match the one before, with only the translation
    // prefix swapped, covering colours, bold and pictures too.
    EXPECT_EQ(dump().mid(headerCells), before.mid(headerCells).replaceInStrings(QStringLiteral("EN:"), QStringLiteral("RU:")));
    EXPECT_EQ(text(2, MonitorBoard::stateColumn(2)), "RU:A");
    EXPECT_EQ(text(2, MonitorBoard::nameColumn(1)), "S1 Kapi 1 - Off");
    EXPECT_EQ(text(2, MonitorBoard::nameColumn(2)), "S1 Kapi 2 - On");
    // Panel 2 was configured but never sent a status, so its door names carry no " - On"/" - Off"
    // suffix even after the rebuild.
    EXPECT_EQ(text(3, MonitorBoard::nameColumn(1)), "S2 Kapi 1") << "never painted";
    EXPECT_EQ(board->cell(2, 1).background, BoardColour::LightRed);
    EXPECT_EQ(text(7, 14), "Dolu");
    EXPECT_EQ(board->currentRow(), 7);
    EXPECT_EQ(board->currentColumn(), 5);

    // A plain rebuild still starts over.
    board->InitFlexMonitor();
    board->rebuildKeepingState();
    EXPECT_EQ(text(2, MonitorBoard::nameColumn(1)), "S1 Kapi 1");
    EXPECT_EQ(board->cell(2, 1).background, BoardColour::InactiveCaption);
}

TEST_F(Board, EachPanelNumberHasOneRowWhateverSlotHoldsIt)
{
    configure(2, 9, QStringLiteral("Dokuz"), {QStringLiteral("D9-1"), QStringLiteral("D9-2")});
    configure(5, 5, QStringLiteral("Bes"), {QStringLiteral("Bes-1")});
    // Slot 7 repeats panel number 5; the board keeps slot 5's panel and ignores slot 7.
    configure(7, 5, QStringLiteral("Ikinci Bes"), {QStringLiteral("Yanlis")});
    configure(8, 70, QStringLiteral("Yetmis"));   // no row for 70
    // Slot 9 is not configured (no address) but names panel 9.
    configure(9, 9, QStringLiteral("Bos"));
    // With its address blank, slot 9 is not usable, so panel 9's row comes from slot 2 even though
    // slot 9 carries the same number.
    panels.slot(9).ipText = fixedText(QString(), PanelRecord::kIpTextWidth);

    board->InitFlexMonitor();
    EXPECT_EQ(filledRows(), (QList<int>{6, 10}));
    EXPECT_EQ(text(10, 0), "9");
    EXPECT_EQ(text(10, 1), "Dokuz");
    EXPECT_EQ(text(6, 1), "Bes") << "the lower slot stands";
    EXPECT_EQ(text(3, 0), "") << "slot 2's number is not a row";
    EXPECT_EQ(board->slotOfPanel(9), 2);
    EXPECT_EQ(board->slotOfPanel(5), 5);
    // 0 means no usable slot holds that panel number; slot 2 holds panel 9, not panel 2.
    EXPECT_EQ(board->slotOfPanel(2), 0);

    line[9][1] = 0;
    line[5][1] = 0;
    board->UpdateStatusData(9);
    board->UpdateStatusData(5);
    EXPECT_EQ(text(10, 2), "D9-1 - On");
    EXPECT_EQ(text(6, 2), "Bes-1 - On");
    const QStringList before = dump();
    // The argument is a panel number, not a slot: no row exists for panel 2, so nothing changes.
    board->UpdateStatusData(2);   // slot 2, but no panel numbered 2
    EXPECT_EQ(dump(), before);

    // A client's watch flag is the flag of the slot that holds the panel.
    station = panels::StationAccess::clientStation({2});
    board->InitFlexMonitor();
    EXPECT_EQ(filledRows(), QList<int>{10});
    station = panels::StationAccess::clientStation({9});
    board->InitFlexMonitor();
    EXPECT_TRUE(filledRows().isEmpty());
}

TEST_F(Board, NumbersOutsideTheBoardChangeNothing)
{
    configure(1, 1);
    configure(64, 64);
    board->InitFlexMonitor();
    board->SelectMonitorPanel(2);
    const QStringList before = dump();
    Counter changed(board.get());
    // Status and message calls take panel numbers 1 to 64. Each number here falls outside that
    // range, so none may paint or signal.
    for (int n : {0, 65, 300, -1, 32767}) {
        SCOPED_TRACE(n);
        board->UpdateStatusData(n);
        board->UpdateMesajData(QStringLiteral("Yangın"), n);
    }
    // Rows 0 and 1 are titles and 66 is past panel 64's row, so these selections are ignored and
    // row 2 stays current.
    for (int row : {0, 1, 66, 300, -2})
        board->SelectMonitorPanel(row);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(board->currentRow(), 2);

    // Panel 64 and row 65 are the last valid values and must still work.
    board->UpdateMesajData(QStringLiteral("Dolu"), 64);
    board->SelectMonitorPanel(65);
    EXPECT_EQ(text(65, 14), "Dolu");
    EXPECT_TRUE(board->cell(65, 1).bold);
}
