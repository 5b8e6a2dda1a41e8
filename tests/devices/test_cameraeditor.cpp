// The camera editor through its window offscreen, over a real database:
// the number checks and proposals, the limit, the refusals, the flags as
// the live intake reads them, the find, and what reaches the table when.

#include "devices/cameraeditor.h"
#include "devices/cameralookup.h"
#include "devices/frmcameras.h"

#include "database/schema.h"
#include "settings/messageservice.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::devices;

namespace {

// Message keys as shown() records them. kRange is for a number that is empty, not numeric or
// outside 1-255. kLimit is for Yeni with 255 cameras stored. kPast255 is for a proposal that would
// pass 255. texts() shows kRange with '!' added.
const QString kRange = QStringLiteral("Kamera No, 1-255 arasında bir sayı olmalıdır");
const QString kLimit = QStringLiteral("Sistemde en fazla 255 kamera tanımlanabilir");
const QString kPast255 = QStringLiteral("Kamera No 255'den yüksek olamaz");

// Each test gets a fresh database in which two panel settings rows are configured: ID 1 named Lobi
// and ID 12 named Depo. The panel chooser and the Panel Adi column draw on these.
class CameraEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = schema::createMainDatabase(dir.filePath(QStringLiteral("VT480_DB200.db")));
        ASSERT_TRUE(created.ok()) << created.error().toStdString();
        db = std::move(created.value());
        exec("UPDATE PanelSettings SET [Seri No] = 4097, [Panel ID] = 1, [Panel Adi] = 'Lobi' WHERE [Sira No] = 1");
        exec("UPDATE PanelSettings SET [Seri No] = 4098, [Panel ID] = 12, [Panel Adi] = 'Depo' WHERE [Sira No] = 2");
    }

    void open() { open(db); }
    // The window is built on *editor, so it is dropped before the editor and rebuilt after it.
    // This lets a test reopen on another database.
    void open(db::Database &on)
    {
        window.reset();
        editor.reset();
        CameraEditorServices services{on, messages, nullptr, {}};
        // The pick hook records title, key field and the offered columns as one string. It returns
        // pickAnswer, where an empty optional stands for a picker closed without a choice.
        services.pick = [this](db::RowSet &rows, const QString &title, const QString &field) {
            picks << title + QLatin1Char('|') + field + QLatin1Char('|') + rows.columns().join(u',');
            return pickAnswer;
        };
        editor = std::make_unique<CameraEditor>(services);
        window = std::make_unique<frmCameras>(*editor, nullptr);
        // Showing the window and making it active lets the hasFocus() checks work offscreen.
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }
    void exec(const QString &sql)
    {
        const db::Status s = db.exec(sql);
        ASSERT_TRUE(s.ok()) << sql.toStdString() << ": " << s.error().toStdString();
    }
    // Cameras numbered 1..n, each on panel 1 door 1.
    void cameras(int n)
    {
        // A recursive CTE yields the numbers 1..n, named 'Kamera n'; every other column takes the
        // table's default.
        exec(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < %1) "
                            "INSERT INTO Cameras ([Kamera No], [Kamera Adi]) SELECT n, 'Kamera ' || n FROM k")
                 .arg(n));
    }
    // Reads the stored numbers in ascending order. A failed select gives an empty list.
    QList<int> numbers()
    {
        QList<int> out;
        auto q = db.select(QStringLiteral("SELECT [Kamera No] FROM Cameras ORDER BY [Kamera No]"));
        while (q && q->next())
            out << q->value(0).toInt();
        return out;
    }
    QVariant column(int number, const QString &name)
    {
        // The column name is spliced in as an identifier and only the number is bound. No such
        // camera gives an invalid QVariant.
        auto v = db.scalar(QStringLiteral("SELECT [%1] FROM Cameras WHERE [Kamera No] = :n").arg(name),
                           {{QStringLiteral(":n"), number}});
        return v ? v.value() : QVariant();
    }

    // From the tests' use: box 11 is the number, 10 the name, 0 the IP, 1 the TCP port, 4 the
    // password and 5 the admin user.
    QLineEdit *field(int i) const { return window->textField(i); }
    template <typename T>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }
    void click(const char *name)
    {
        auto *b = control<QPushButton>(name);
        ASSERT_TRUE(b) << name;
        b->click();
    }
    void type(int i, const QString &text)
    {
        // Replaces the whole contents, as a user typing over a selection would, rather than
        // calling setText.
        field(i)->selectAll();
        field(i)->insert(text);
    }
    void chooseRow(int row)
    {
        QTableView *g = window->grid();
        // Makes the row current and selected, as a click would, which is the change the editor
        // follows when it switches cameras.
        g->selectionModel()->setCurrentIndex(g->model()->index(row, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList shownKeys() const
    {
        QStringList keys;
        for (const auto &s : messages.shown())
            keys << s.keys.join(QLatin1Char('+'));
        return keys;
    }
    bool browsing() const
    {
        // Browsing means no record being added (adding reads -1, browsing 0) and the browse-only
        // buttons and the grid enabled.
        return editor->NewRecordCamera() == 0 && control<QPushButton>("cmdDelete")->isEnabled()
            && control<QPushButton>("cmdFind")->isEnabled() && control<QPushButton>("cmdRefreshPG")->isEnabled()
            && window->grid()->isEnabled();
    }
    // The grid's visible headings, left to right.
    QStringList visibleHeadings() const
    {
        QStringList out;
        QAbstractItemModel *m = window->grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (!window->grid()->isColumnHidden(c))
                out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    QString gridCell(int row, const QString &heading) const
    {
        QAbstractItemModel *m = window->grid()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == heading)
                return m->index(row, c).data().toString();
        // A missing heading returns a marker that can never equal a real cell, so the comparison
        // fails visibly.
        return QStringLiteral("<no column>");
    }

    // Members are destroyed in reverse order: window before editor, and the temporary directory
    // last.
    QTemporaryDir dir;
    db::Database db;
    ScriptedMessages messages;
    QStringList picks;
    std::optional<QVariant> pickAnswer;
    std::unique_ptr<CameraEditor> editor;
    std::unique_ptr<frmCameras> window;
};

TEST_F(CameraEditorTest, TheGridShowsTheListedColumnsAndAPanelWithoutSettingsShowsNoName)
{
    // Rows go in out of number order. Camera 2 is on panel 40, which has no named settings row,
    // and camera 4 is on panel 0.
    exec("INSERT INTO Cameras ([Kamera No], [Kamera Adi], [IP Adres], [TCP Port], [UDP Port], [Panel ID], [Kapi ID], "
         "[Kamera Password]) VALUES (3, 'Kapı', '127.0.0.5', 8000, 8001, 12, 2, 'gizli'), "
         "(1, 'Lobi kamerası', '127.0.0.4', 80, 81, 1, 1, 'gizli'), (2, 'Boşta', '127.0.0.6', 1, 2, 40, 3, ''), "
         "(4, 'Sıfır', '127.0.0.7', 1, 2, 0, 1, '')");
    open();
    EXPECT_EQ(visibleHeadings(), (QStringList{"Kamera No", "Kamera Adi", "IP Adres", "TCP Port", "UDP Port",
                                              "Panel Adi", "Kapi ID"}));
    // One row per camera, by number, even for a panel number that several
    // empty settings rows hold.
    ASSERT_EQ(window->grid()->model()->rowCount(), 4);
    // Rows follow the numbers: row 0 is camera 1 on panel 1 (Lobi), row 1 is camera 2 on panel 40
    // (blank), and row 2 is camera 3 on panel 12 (Depo).
    EXPECT_EQ(gridCell(0, QStringLiteral("Panel Adi")), QStringLiteral("Lobi"));
    EXPECT_EQ(gridCell(1, QStringLiteral("Panel Adi")), QString());
    EXPECT_EQ(gridCell(2, QStringLiteral("Panel Adi")), QStringLiteral("Depo"));
    EXPECT_EQ(gridCell(3, QStringLiteral("Kamera No")), QStringLiteral("4"));
    // The first camera shows; its password is masked.
    EXPECT_EQ(field(11)->text(), QStringLiteral("1"));
    EXPECT_EQ(field(10)->text(), QStringLiteral("Lobi kamerası"));
    EXPECT_EQ(field(4)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QComboBox>("cmbPanelName")->currentText(), QStringLiteral("Lobi"));
    EXPECT_EQ(control<QComboBox>("cmbReaders")->currentText(), QStringLiteral("1"));
    // The panel chooser offers the configured panels only.
    EXPECT_EQ(control<QComboBox>("cmbPanelName")->count(), 2);
    // The reader chooser offers four entries, while the panel chooser offers only the two
    // configured panels.
    EXPECT_EQ(control<QComboBox>("cmbReaders")->count(), 4);
    EXPECT_TRUE(browsing());
}

TEST_F(CameraEditorTest, SonNoPlusOneProposesTheHighestNumberPlusOne)
{
    struct Case
    {
        const char *what;
        int highest;          // 0: an empty table
        bool adding;
        QString expected;     // the number box afterwards
        QStringList messages;
    };
    const Case cases[] = {
        {"an empty table", 0, true, "1", {}},
        {"highest 254", 254, true, "255", {}},
        {"highest 255: the typed text kept", 255, true, "77", {kPast255}},
        {"browsing: nothing", 5, false, "5", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Cameras");
        if (c.highest > 0)
            exec(QStringLiteral("INSERT INTO Cameras ([Kamera No]) VALUES (%1)").arg(c.highest));
        open();
        messages.clear();
        if (c.adding) {
            click("cmdAdd");
            type(11, QStringLiteral("77"));
        }
        // Focus is moved away first, so the test can see it returned to the number box.
        field(0)->setFocus();
        click("cmdLastID");
        EXPECT_EQ(field(11)->text(), c.expected);
        EXPECT_EQ(shownKeys(), c.messages);
        if (c.adding) {
            EXPECT_TRUE(field(11)->hasFocus());
        }
        // Proposing a number never writes: the table keeps its one row or stays empty.
        EXPECT_EQ(numbers().size(), c.highest > 0 ? 1 : 0);
    }
}

TEST_F(CameraEditorTest, KaydetChecksTheCameraNumber)
{
    struct Case
    {
        const char *typed;
        std::optional<int> stored;
    };
    // Empty, 0, 256, letters and spaces are refused. 1 and 255 are the inclusive bounds, and " 12
    // " is trimmed before it is stored.
    const Case cases[] = {{"", {}}, {"0", {}}, {"256", {}}, {"abc", {}}, {"  ", {}}, {"1", 1}, {"255", 255},
                          {" 12 ", 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM Cameras");
        open();
        click("cmdAdd");
        type(11, QString::fromUtf8(c.typed));
        type(10, QStringLiteral("Yeni kamera"));
        field(0)->setFocus();
        messages.clear();
        click("cmdUpdate");
        if (c.stored) {
            EXPECT_TRUE(messages.shown().isEmpty());
            EXPECT_EQ(numbers(), QList<int>{*c.stored});
            // The number is stored as an integer, not as the typed text.
            EXPECT_EQ(column(*c.stored, QStringLiteral("Kamera No")).typeId(), QMetaType::LongLong);
            EXPECT_TRUE(browsing());
            EXPECT_EQ(field(11)->text(), QString::number(*c.stored));
        } else {
            EXPECT_EQ(shownKeys(), QStringList{kRange});
            EXPECT_EQ(messages.texts(), QStringList{kRange + QLatin1Char('!')});
            EXPECT_TRUE(numbers().isEmpty());
            // A refusal keeps the editor adding (-1), with the typed name kept and focus back on
            // the number.
            EXPECT_EQ(editor->NewRecordCamera(), -1);
            EXPECT_TRUE(field(11)->hasFocus());
            EXPECT_EQ(field(10)->text(), QStringLiteral("Yeni kamera"));
        }
    }
}

TEST_F(CameraEditorTest, TheLimitGuardsYeniOnly)
{
    cameras(254);
    open();
    click("cmdAdd");
    // With 254 stored the limit is not reached, so Yeni starts adding.
    EXPECT_EQ(editor->NewRecordCamera(), -1);
    // The 255th camera being added: "Vazgeç" cancels.
    click("cmdAdd");
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_TRUE(browsing());
    EXPECT_EQ(control<QPushButton>("cmdAdd")->text(), QStringLiteral("Yeni"));
    // Stored as the 255th, after which "Yeni" shows the limit.
    click("cmdAdd");
    type(11, QStringLiteral("255"));
    click("cmdUpdate");
    EXPECT_EQ(numbers().size(), 255);
    click("cmdAdd");
    // At 255 stored, Yeni shows kLimit and opens no new row.
    EXPECT_EQ(shownKeys(), QStringList{kLimit});
    EXPECT_TRUE(browsing());
    EXPECT_FALSE(editor->cameras().atNewRow());
}

TEST_F(CameraEditorTest, ARepeatedNumberIsToldAndTheTypedCameraStays)
{
    cameras(3);
    open();
    click("cmdAdd");
    type(11, QStringLiteral("2"));
    type(10, QStringLiteral("İkinci iki"));
    click("cmdUpdate");
    // A duplicate number keeps the editor adding: the button still reads Vazgeç, the grid is
    // disabled, and the typed name stays until the number is corrected.
    EXPECT_EQ(shownKeys(),
              QStringList{QStringLiteral("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!")});
    EXPECT_EQ(editor->NewRecordCamera(), -1);
    EXPECT_EQ(control<QPushButton>("cmdAdd")->text(), QStringLiteral("Vazgeç"));
    EXPECT_FALSE(window->grid()->isEnabled());
    EXPECT_EQ(field(10)->text(), QStringLiteral("İkinci iki"));
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    // Corrected, it is stored.
    type(11, QStringLiteral("9"));
    click("cmdUpdate");
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 9}));
    EXPECT_EQ(column(9, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("İkinci iki"));
    EXPECT_TRUE(browsing());

    // A renumbering of a stored camera onto another's number: the same.
    chooseRow(0);
    // Row 0 is camera 1, renumbered onto the existing 3. The refusal leaves the typed 3 in the box
    // and the table as it was.
    type(11, QStringLiteral("3"));
    messages.clear();
    click("cmdUpdate");
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(field(11)->text(), QStringLiteral("3"));
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3, 9}));
}

TEST_F(CameraEditorTest, DeletingGoesByNumberAndMovesBack)
{
    struct Case
    {
        const char *what;
        int row;
        bool answer;
        QList<int> left;
        QString shownAfter;
    };
    const Case cases[] = {
        {"a middle camera: the next", 1, true, {1, 3}, "3"},
        {"the last camera: the new last", 2, true, {1, 2}, "2"},
        {"answered No", 2, false, {1, 2, 3}, "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Cameras");
        cameras(3);
        open();
        chooseRow(c.row);
        // Scripts the reply to the delete confirmation that follows.
        messages.answerNext(c.answer);
        click("cmdDelete");
        // The key is the question without '?'; the shown text adds it.
        EXPECT_EQ(shownKeys(), QStringList{QStringLiteral("Bu kamerayı silmek istiyor musunuz")});
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Bu kamerayı silmek istiyor musunuz?")});
        messages.clear();
        EXPECT_EQ(numbers(), c.left);
        EXPECT_EQ(field(11)->text(), c.shownAfter);
        EXPECT_TRUE(browsing());
    }
}

// "Sil" takes its own camera, with its own pending edit, and keeps the
// edits left on the other cameras: the grid still shows them and "Kaydet"
// stores them.
TEST_F(CameraEditorTest, SilKeepsTheEditsPendingOnOtherCameras)
{
    struct Case
    {
        const char *what;
        int row;
        QList<int> left;
        QStringList namesAfter;   // in the grid, and stored after "Kaydet"
        QString shownAfter;
    };
    // Cameras 1 and 3 are renamed before the deletion, 2 and 4 are not.
    const Case cases[] = {
        {"a camera between two edits", 1, {1, 3, 4}, {"Bir", "Üç", "Kamera 4"}, "Üç"},
        {"an edited camera: its own edit goes", 2, {1, 2, 4}, {"Bir", "Kamera 2", "Kamera 4"}, "Kamera 4"},
        {"the last camera", 3, {1, 2, 3}, {"Bir", "Kamera 2", "Üç"}, "Üç"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Cameras");
        cameras(4);
        open();
        // Camera 1 (row 0) is renamed and camera 3 (row 2) is renamed; both edits stay pending,
        // unwritten.
        type(10, QStringLiteral("Bir"));
        chooseRow(2);
        type(10, QStringLiteral("Üç"));
        chooseRow(c.row);
        messages.clear();
        messages.answerNext(true);
        click("cmdDelete");
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Bu kamerayı silmek istiyor musunuz?")});
        EXPECT_EQ(numbers(), c.left);
        QStringList grid;
        for (int r = 0; r < window->grid()->model()->rowCount(); ++r)
            grid << gridCell(r, QStringLiteral("Kamera Adi"));
        EXPECT_EQ(grid, c.namesAfter);
        EXPECT_EQ(field(10)->text(), c.shownAfter);
        EXPECT_TRUE(browsing());
        messages.clear();
        // Kaydet while browsing writes every pending edit, so the stored names must match the
        // grid.
        click("cmdUpdate");
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        QStringList stored;
        for (int number : c.left)
            stored << column(number, QStringLiteral("Kamera Adi")).toString();
        EXPECT_EQ(stored, c.namesAfter);
    }
}

TEST_F(CameraEditorTest, ACameraIsStoredWithItsChoicesAndItsFlagsAsTheLiveIntakeReadsThem)
{
    open();
    click("cmdAdd");
    type(11, QStringLiteral("7"));
    type(10, QStringLiteral("Otopark"));
    type(0, QStringLiteral("127.0.0.9"));
    type(1, QStringLiteral("8000"));
    type(4, QStringLiteral("s3cret"));
    type(5, QStringLiteral("izleyici"));
    // Index 1 of the type chooser stores type 2, index 1 of the panel chooser stores panel 12
    // (Depo), and reader index 2 stores door 3.
    control<QComboBox>("cmbCameraTypes")->setCurrentIndex(1);
    control<QComboBox>("cmbPanelName")->setCurrentIndex(1);
    control<QComboBox>("cmbReaders")->setCurrentIndex(2);
    const QStringList ticked{"chkPictureOnAccess", "chkPictureOnDenied", "chkVideoOnUnknown"};
    // cameraFlagChecks pairs each flag column with its check box, so every flag is both set and
    // verified.
    for (const auto &[col, check] : cameraFlagChecks())
        if (ticked.contains(check))
            control<QCheckBox>(check.toLatin1().constData())->click();
    click("cmdUpdate");
    ASSERT_EQ(numbers(), QList<int>{7});
    EXPECT_EQ(column(7, QStringLiteral("Kamera Tipi")).toInt(), 2);
    EXPECT_EQ(column(7, QStringLiteral("Panel ID")).toInt(), 12);
    EXPECT_EQ(column(7, QStringLiteral("Kapi ID")).toInt(), 3);
    EXPECT_EQ(column(7, QStringLiteral("Kamera Password")).toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(column(7, QStringLiteral("Kamera Admin")).toString(), QStringLiteral("izleyici"));
    for (const auto &[col, check] : cameraFlagChecks())
        EXPECT_EQ(column(7, col).toInt(), ticked.contains(check) ? -1 : 0) << col.toStdString();

    // A box cleared again stores 0.
    control<QCheckBox>("chkPictureOnAccess")->click();
    click("cmdUpdate");
    EXPECT_EQ(column(7, QStringLiteral("Geciste Resim Kayit")).toInt(), 0);
    EXPECT_EQ(column(7, QStringLiteral("Engellenen Resim Kayit")).toInt(), -1);
}

TEST_F(CameraEditorTest, TwoCamerasOnOneDoorAreBothStoredAndTheLowerWatchesIt)
{
    open();
    // Camera 20 is stored before 8, so the lower number cannot win merely by being first. Reader
    // index 1 puts both on door 2 of panel 1.
    for (const char *number : {"20", "8"}) {
        click("cmdAdd");
        type(11, QString::fromLatin1(number));
        control<QComboBox>("cmbPanelName")->setCurrentIndex(0);
        control<QComboBox>("cmbReaders")->setCurrentIndex(1);
        click("cmdUpdate");
    }
    EXPECT_EQ(numbers(), (QList<int>{8, 20}));
    // CheckCamera gives the lowest camera number on a panel's door, and 0 for a door with none.
    EXPECT_EQ(CheckCamera(db, 1, 2), 8);
    EXPECT_EQ(CheckCamera(db, 1, 1), 0);
}

TEST_F(CameraEditorTest, AnEditLeftForAnotherCameraWaitsForKaydet)
{
    cameras(3);
    open();
    ASSERT_EQ(gridCell(0, QStringLiteral("Panel Adi")), QStringLiteral("Lobi"));
    // Camera 1 gets a new name and panel 12. Both stay pending when another row is chosen, and the
    // table still holds the old name.
    type(10, QStringLiteral("Değişti"));
    control<QComboBox>("cmbPanelName")->setCurrentIndex(1);
    chooseRow(1);
    EXPECT_EQ(field(10)->text(), QStringLiteral("Kamera 2"));
    EXPECT_EQ(column(1, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Kamera 1"));
    // The grid shows what waits, not what is stored: the name, and the
    // chosen panel by its name.
    EXPECT_EQ(gridCell(0, QStringLiteral("Kamera Adi")), QStringLiteral("Değişti"));
    EXPECT_EQ(gridCell(0, QStringLiteral("Panel Adi")), QStringLiteral("Depo"));
    EXPECT_EQ(gridCell(1, QStringLiteral("Kamera Adi")), QStringLiteral("Kamera 2"));
    EXPECT_EQ(gridCell(1, QStringLiteral("Panel Adi")), QStringLiteral("Lobi"));
    // Back on its camera the typed name is there again.
    chooseRow(0);
    EXPECT_EQ(field(10)->text(), QStringLiteral("Değişti"));
    chooseRow(2);
    type(10, QStringLiteral("Üçüncü"));
    // One Kaydet stores the pending edits of cameras 1 and 3 and leaves camera 2 untouched.
    click("cmdUpdate");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
    EXPECT_EQ(column(1, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Değişti"));
    EXPECT_EQ(column(1, QStringLiteral("Panel ID")).toInt(), 12);
    EXPECT_EQ(column(2, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Kamera 2"));
    EXPECT_EQ(column(3, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Üçüncü"));
    EXPECT_EQ(gridCell(0, QStringLiteral("Panel Adi")), QStringLiteral("Depo"));
    EXPECT_TRUE(browsing());
}

TEST_F(CameraEditorTest, KaydetChecksTheNumberOfEveryCameraLeftPending)
{
    cameras(3);
    open();
    // A bad number typed on the first camera, which is then left.
    type(11, QStringLiteral("0"));
    chooseRow(1);
    type(10, QStringLiteral("İkinci"));
    field(0)->setFocus();
    click("cmdUpdate");
    // Kaydet checks every pending camera, refuses all of them, and writes nothing, not even camera
    // 2's valid edit.
    EXPECT_EQ(messages.texts(), QStringList{kRange + QLatin1Char('!')});
    // The refused camera is shown to be corrected; nothing was written.
    EXPECT_EQ(window->grid()->currentIndex().row(), 0);
    EXPECT_EQ(field(11)->text(), QStringLiteral("0"));
    EXPECT_TRUE(field(11)->hasFocus());
    EXPECT_EQ(column(2, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Kamera 2"));
    type(11, QStringLiteral(" 5 "));
    messages.clear();
    click("cmdUpdate");
    EXPECT_TRUE(messages.shown().isEmpty());
    // Camera 1 became 5 and camera 2 took its new name in the same save.
    EXPECT_EQ(numbers(), (QList<int>{2, 3, 5}));
    EXPECT_EQ(column(5, QStringLiteral("Kamera No")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(column(2, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("İkinci"));

    // While a new camera is pending the list stays on it: the message names
    // the camera to correct.
    chooseRow(0);
    // Row 0 is now camera 2, since the grid is ordered 2, 3, 5. It is given 300 and then a new
    // camera, 7, is started.
    type(11, QStringLiteral("300"));
    click("cmdAdd");
    type(11, QStringLiteral("7"));
    messages.clear();
    click("cmdUpdate");
    // While adding, the grid cannot move to the bad camera, so the message names it by its number
    // in parentheses.
    EXPECT_EQ(messages.texts(), QStringList{kRange + QStringLiteral("! (2)")});
    EXPECT_EQ(editor->NewRecordCamera(), -1);
    EXPECT_EQ(field(11)->text(), QStringLiteral("7"));
    EXPECT_EQ(numbers(), (QList<int>{2, 3, 5}));
}

TEST_F(CameraEditorTest, VazgecAndClosingDiscardWhatIsPendingAndClosingSaysSo)
{
    const QString discarded = QStringLiteral("Kaydedilmemiş değişiklikler iptal edildi!");
    struct Case
    {
        const char *what;
        std::function<void()> work;
        bool vazgec;        // "Vazgeç" before closing
        QStringList told;   // by closing
    };
    const Case cases[] = {
        {"nothing typed: closed without a word", [] {}, false, {}},
        {"a camera looked at, nothing typed",
         [this] {
             chooseRow(1);
             chooseRow(0);
         },
         false, {}},
        {"an edit left for another camera",
         [this] {
             type(10, QStringLiteral("Değişti"));
             control<QCheckBox>("chkPictureOnDenied")->click();
             chooseRow(1);
         },
         false, {discarded}},
        {"a new camera",
         [this] {
             click("cmdAdd");
             type(11, QStringLiteral("50"));
         },
         false, {discarded}},
        {"an edit left, then a new camera, then Vazgeç",
         [this] {
             type(10, QStringLiteral("Değişti"));
             chooseRow(1);
             click("cmdAdd");
             type(11, QStringLiteral("50"));
         },
         true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM Cameras");
        cameras(2);
        open();
        c.work();
        if (c.vazgec) {
            // While adding, cmdAdd acts as Vazgeç.
            click("cmdAdd");
            EXPECT_TRUE(browsing());
            EXPECT_FALSE(editor->cameras().hasPending());
            chooseRow(0);
            EXPECT_EQ(field(10)->text(), QStringLiteral("Kamera 1"));
        }
        messages.clear();
        click("cmdClose");
        EXPECT_EQ(shownKeys(), c.told);
        // Whatever the case, closing writes nothing: numbers, name and the denied flag stay as
        // stored.
        EXPECT_EQ(numbers(), (QList<int>{1, 2}));
        EXPECT_EQ(column(1, QStringLiteral("Kamera Adi")).toString(), QStringLiteral("Kamera 1"));
        EXPECT_EQ(column(1, QStringLiteral("Engellenen Resim Kayit")).toInt(), 0);
    }
}

TEST_F(CameraEditorTest, AraMovesToTheChosenCamera)
{
    cameras(3);
    open();
    pickAnswer = QVariant(3);
    click("cmdFind");
    ASSERT_EQ(picks.size(), 1);
    // The picker is asked for 'Kamera Arama' keyed on the camera number and offers number, name,
    // IP and type name.
    EXPECT_EQ(picks[0], QStringLiteral("Kamera Arama|Kamera No|Kamera No,Kamera Adi,IP Adres,Kamera Tip Adi"));
    EXPECT_EQ(field(11)->text(), QStringLiteral("3"));
    EXPECT_EQ(window->grid()->currentIndex().row(), 2);
    // Closed without a choice, or a number no longer listed: it stays.
    pickAnswer.reset();
    click("cmdFind");
    EXPECT_EQ(field(11)->text(), QStringLiteral("3"));
    exec("DELETE FROM Cameras WHERE [Kamera No] = 1");
    pickAnswer = QVariant(42);
    click("cmdFind");
    EXPECT_EQ(field(11)->text(), QStringLiteral("3"));
    // While adding, "Ara" is off.
    click("cmdAdd");
    EXPECT_FALSE(control<QPushButton>("cmdFind")->isEnabled());
}

TEST_F(CameraEditorTest, ARefusedDeleteIsTold)
{
    cameras(2);
    // The trigger aborts every delete, so the confirmed delete fails at the database.
    exec("CREATE TRIGGER keep_cameras BEFORE DELETE ON Cameras BEGIN SELECT RAISE(ABORT, 'kept'); END");
    open();
    messages.answerNext(true);
    click("cmdDelete");
    // Two messages: the confirmation, then the refusal, whose first key is the failure text.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[1].keys.value(0), QStringLiteral("Kayıt silinemedi:"));
    EXPECT_EQ(numbers(), (QList<int>{1, 2}));
    EXPECT_TRUE(browsing());
}

TEST_F(CameraEditorTest, ALockedOrReadOnlyDatabaseRefusesTheSaveWithItsReason)
{
    cameras(1);
    struct Case
    {
        const char *what;
        bool readOnly;
        QString told;
    };
    const Case cases[] = {
        {"another station writes", false,
         QStringLiteral("Kayıt kaydedilemedi, veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!")},
        {"read-only", true, QStringLiteral("Kayıt kaydedilemedi, veritabanına yazılamıyor!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        db::OpenOptions quick;
        quick.busyTimeoutMs = 50;
        auto station = c.readOnly ? db::Database::openReadOnly(db.path(), {QStringLiteral("Cameras")})
                                  : db::Database::open(db.path(), quick);
        ASSERT_TRUE(station.ok()) << station.error().toStdString();
        open(station.value());
        if (!c.readOnly)
            exec("BEGIN IMMEDIATE");
        click("cmdAdd");
        type(11, QStringLiteral("5"));
        type(10, QStringLiteral("Bekleyen"));
        messages.clear();
        click("cmdUpdate");
        EXPECT_EQ(shownKeys(), QStringList{c.told});
        // A refused save keeps the editor adding, with the typed name kept, so the same camera can
        // be saved again.
        EXPECT_EQ(editor->NewRecordCamera(), -1);
        EXPECT_EQ(field(10)->text(), QStringLiteral("Bekleyen"));
        if (!c.readOnly) {
            exec("ROLLBACK");
            // Once the other station is done, the same camera is stored.
            click("cmdUpdate");
            EXPECT_EQ(numbers(), (QList<int>{1, 5}));
            exec("DELETE FROM Cameras WHERE [Kamera No] = 5");
        }
        // The window and editor are dropped while station, which they were built on, is still
        // alive.
        window.reset();
        editor.reset();
    }
}

} // namespace
