// The three windows stay thin: they show what the logic decided. These
// tests drive them the way an operator does and check what the window
// itself is responsible for (names, boxes, closing, the grid).

#include "test_operators_fixture.h"

#include "settings/configrecord.h"
#include "settings/frmparameter.h"
#include "settings/frmpassword.h"
#include "settings/frmsetpassword.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace vt;

namespace {

// The English of the language database, opened from a copy of its own.
class EnglishTexts
{
public:
    // Copies the language database into a temporary folder before opening it, so the tests never
    // open the shared file itself. The && skips open() when the copy fails, and opened() then
    // reports false.
    EnglishTexts()
    {
        m_config.Language = 1;
        m_opened = QFile::copy(QStringLiteral(VT_LANG_DB), m_dir.filePath(QString::fromLatin1(Translator::kFileName)))
            && m_translator.open(m_dir.path());
    }
    bool opened() const { return m_opened; }
    Translator &translator() { return m_translator; }

private:
    QTemporaryDir m_dir;
    ConfigRecord m_config;
    // Built over m_config, which is declared just above and so already exists.
    Translator m_translator{m_config};
    bool m_opened = false;
};

class WindowsTest : public vt::test::OperatorsFixture
{
protected:
    void SetUp() override
    {
        OperatorsFixture::SetUp();
        // After the base fixture's own setup, the administrator password becomes 4711 and slot 1
        // gets a name, password 12 and type 0. The tests below log in with these values.
        ASSERT_TRUE(accounts->setAdministratorPassword(4711).ok());
        ASSERT_TRUE(accounts->writeSlot(1, QStringLiteral("ali"), 12, 0).ok());
        // Made only after the accounts hold these rows; the optional lets the bundle be built here
        // in SetUp rather than when the fixture is constructed.
        services.emplace(OperatorServices{session, *accounts, admin, messages, translator});
    }

    template <typename T>
    static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromUtf8(name));
        // EXPECT rather than ASSERT: a missing widget is recorded as a failure under its name and
        // the caller gets null, which the presence loops ignore.
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    ConfigRecord config;
    Translator translator{config};
    std::optional<OperatorServices> services;
};

TEST_F(WindowsTest, LogInDialogKeepsItselfOpenUntilALogInSucceeds)
{
    session.loggedInAs(QStringLiteral("ali"), true);
    frmPassword dlg(*services);
    EXPECT_EQ(session.supervisor(), 0); // creating it withdrew the rights
    for (const char *name : {"lblUserName", "txtUserName", "lblPassword", "txtPassword", "cmdOK", "cmdClose",
                             "lblAccounts"})
        child<QWidget>(&dlg, name);
    EXPECT_EQ(dlg.passwordBox()->echoMode(), QLineEdit::Password);
    dlg.show();

    dlg.userNameBox()->setText(QStringLiteral("david"));
    // A wrong password keeps the dialog open, selects the password so the next typing replaces it,
    // and tells exactly one message.
    dlg.passwordBox()->setText(QStringLiteral("4712"));
    child<QPushButton>(&dlg, "cmdOK")->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.passwordBox()->selectedText(), QStringLiteral("4712"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Geçersiz şifre.")});

    // Enter in the password box is the OK button.
    dlg.passwordBox()->setText(QStringLiteral("4711"));
    emit dlg.passwordBox()->returnPressed();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(session.supervisor(), 1);
    EXPECT_TRUE(dlg.passwordBox()->text().isEmpty());
}

TEST_F(WindowsTest, TheGateShowsTheRealDialogPrefilledWithTheLastName)
{
    // The stored last name has spaces on both sides; the prefilled check below shows they are
    // trimmed.
    session.loggedInAs(QStringLiteral("  ali "), false);
    SupervisorGate gate(session, messages, [this] { frmPassword::showModal(*services); });
    QString prefilled;
    // RequireSupervisor opens the dialog modally and waits. The answer is therefore queued on a
    // zero timer, and it runs inside the dialog's own event loop, where the active modal widget is
    // the dialog.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        prefilled = dlg->userNameBox()->text();
        // The administrator's name typed in capitals still logs in, and that typed form becomes
        // the last user name.
        dlg->userNameBox()->setText(QStringLiteral("DAVID"));
        dlg->passwordBox()->setText(QStringLiteral("4711"));
        child<QPushButton>(dlg, "cmdOK")->click();
    });
    EXPECT_TRUE(gate.RequireSupervisor(true));
    EXPECT_EQ(prefilled, QStringLiteral("ali"));
    EXPECT_EQ(session.lastUserName(), QStringLiteral("DAVID"));

    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<frmPassword *>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        child<QPushButton>(dlg, "cmdClose")->click();
    });
    messages.clear();
    // Closing the dialog refuses the request with one message, and the last user name stays as the
    // earlier log-in left it.
    EXPECT_FALSE(gate.RequireSupervisor(true));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")});
    EXPECT_EQ(session.lastUserName(), QStringLiteral("DAVID"));
}

TEST_F(WindowsTest, ANewDatabaseGoesStraightToTheAdministratorPassword)
{
    // Both password columns set to NULL is how these tests make a database without an
    // administrator password.
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE ProgInit SET AdminPasswordHash = NULL, AdminPassword = NULL")).ok());
    frmPassword dlg(*services);
    int editors = 0;
    bool setInEditor = false;
    // The runner stands in for the accounts editor window. It counts openings and, once
    // setInEditor is set, stores 2468 as the editor would.
    dlg.setAccountsEditorRunner([&](QWidget *) {
        ++editors;
        if (setInEditor) {
            ASSERT_TRUE(accounts->setAdministratorPassword(2468).ok());
        }
    });
    dlg.show();
    // The editor opens after show() returns, so the test waits for it instead of checking at once.
    ASSERT_TRUE(vt::test::waitUntil([&] { return editors == 1; }));
    EXPECT_TRUE(messages.shown().isEmpty()) << "the editor says itself what to do";
    // Closed without a password: nothing to log in with yet.
    EXPECT_TRUE(dlg.userNameBox()->text().isEmpty());
    EXPECT_EQ(dlg.focusWidget(), dlg.userNameBox());

    // Trying to log in meanwhile says why and opens the editor again; this
    // time the password is set, and the administrator's name is filled in.
    setInEditor = true;
    // Any name and password will do here. With no administrator password stored, OK tells why and
    // runs the editor again instead of checking them.
    dlg.userNameBox()->setText(QStringLiteral("  "));
    dlg.passwordBox()->setText(QStringLiteral("0"));
    child<QPushButton>(&dlg, "cmdOK")->click();
    EXPECT_EQ(editors, 2);
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Yönetici şifresi henüz belirlenmedi. Lütfen önce yönetici şifresini belirleyiniz.")});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(session.loggedIn(), 0);
    // Once a password exists, the name box gets the administrator's name and focus moves to the
    // password box.
    EXPECT_EQ(dlg.userNameBox()->text(), QStringLiteral("david"));
    EXPECT_EQ(dlg.focusWidget(), dlg.passwordBox());

    dlg.passwordBox()->setText(QStringLiteral("2468"));
    emit dlg.passwordBox()->returnPressed();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(session.supervisor(), 1);
}

// The dialog opens the editor of the first administrator password, which
// asks for no current one, only when a read finds no password. A read that
// fails is told, the editor stays shut and the dialog waits for a log-in,
// which goes through once the row reads again.
TEST_F(WindowsTest, AnAdministratorPasswordThatCannotBeReadKeepsTheLogIn)
{
    using Fault = vt::test::UnreadableAccounts::Fault;
    struct Case
    {
        std::optional<Fault> fault; // none: the file is free
        bool passwordStored;
    };
    // The damaged table last: it stays a view nothing writes.
    const Case cases[] = {{std::nullopt, false}, {Fault::FileHeld, true}, {Fault::BrokenTable, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault ? vt::test::faultName(*c.fault) : "the file is free, no password stored");
        // Each pass sets the stored password state itself, since the previous pass may have left
        // it either way.
        if (c.passwordStored) {
            ASSERT_TRUE(accounts->setAdministratorPassword(4711).ok());
        } else {
            ASSERT_TRUE(db->exec(QStringLiteral("UPDATE ProgInit SET AdminPasswordHash = NULL, AdminPassword = NULL")).ok());
        }
        // Stays empty in the fault-free case; otherwise the fault is made before the dialog
        // exists, so the dialog's first read meets it.
        std::optional<vt::test::UnreadableAccounts> unreadable;
        if (c.fault) {
            unreadable.emplace(*c.fault, *db);
            ASSERT_TRUE(unreadable->made());
        }
        messages.clear();
        frmPassword dlg(*services);
        int editors = 0;
        dlg.setAccountsEditorRunner([&](QWidget *) { ++editors; });
        dlg.show();
        // Whatever the dialog does first after showing itself: it tells, or
        // it opens the editor. The deadline only keeps a fault from hanging.
        ASSERT_TRUE(vt::test::waitUntil([&] { return editors > 0 || !messages.shown().isEmpty(); }, 60000));
        // With no fault and no stored password, the editor opens once and nothing is told, and the
        // pass ends there.
        if (!c.fault) {
            EXPECT_EQ(editors, 1);
            EXPECT_TRUE(messages.shown().isEmpty());
            continue;
        }
        EXPECT_EQ(editors, 0);
        ASSERT_EQ(messages.shown().size(), 1);
        // The told keys must equal those the fault helper gives for a log-in read of this fault.
        EXPECT_EQ(messages.shown().first().keys, unreadable->toldKeys(vt::test::UnreadableAccounts::Reader::LogIn));
        EXPECT_TRUE(dlg.isVisible());

        // A log-in meanwhile is told the same, and the dialog stays.
        messages.clear();
        dlg.userNameBox()->setText(QStringLiteral("david"));
        dlg.passwordBox()->setText(QStringLiteral("4711"));
        child<QPushButton>(&dlg, "cmdOK")->click();
        EXPECT_EQ(editors, 0);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().keys, unreadable->toldKeys(vt::test::UnreadableAccounts::Reader::LogIn));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(session.loggedIn(), 0);

        // Once the fault is ended the row reads again, and the same typed name and password log in
        // with no message and no editor.
        unreadable->end();
        messages.clear();
        emit dlg.passwordBox()->returnPressed();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(session.supervisor(), 1);
        EXPECT_EQ(editors, 0);
    }
}

TEST_F(WindowsTest, TheAccountsEditorOfANewDatabaseStartsInTheNewAdministratorPassword)
{
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE ProgInit SET AdminPasswordHash = NULL, AdminPassword = NULL")).ok());
    frmSetPassword dlg(*services);
    auto box = [&](const char *name) { return child<QLineEdit>(&dlg, name); };
    auto *hint = child<QLabel>(&dlg, "lblFirstAdmin");
    // Without an administrator password, the editor starts with focus in the new password box, the
    // old one disabled, and the hint shown.
    dlg.show();
    EXPECT_EQ(dlg.focusWidget(), box("txtNewAdmin"));
    EXPECT_FALSE(box("txtOldAdmin")->isEnabled());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(),
              QStringLiteral("Yönetici şifresi henüz belirlenmedi. Lütfen önce yönetici şifresini belirleyiniz."));
    // Every password box says that it takes numbers only.
    for (const char *name : {"txtOldAdmin", "txtNewAdmin", "txtNewRAdmin", "txtOld", "txtNew", "txtNewR",
                             "txtAdminPassword"})
        EXPECT_EQ(box(name)->placeholderText(), QStringLiteral("Sadece rakam")) << name;

    box("txtNewAdmin")->setText(QStringLiteral("2468"));
    box("txtNewRAdmin")->setText(QStringLiteral("2468"));
    child<QPushButton>(&dlg, "cmdChangeAdminPassword")->click();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yönetici şifresi değiştirildi!"));
    // Setting the first password hides the hint and enables the old password box for later
    // changes; the new password then logs in.
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(box("txtOldAdmin")->isEnabled());
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("2468")).succeeded());
}

TEST_F(WindowsTest, TheAccountsLabelLooksAndWorksLikeALink)
{
    frmPassword dlg(*services);
    int editors = 0;
    dlg.setAccountsEditorRunner([&](QWidget *) { ++editors; });
    auto *link = child<QLabel>(&dlg, "lblAccounts");
    dlg.show();
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), link->palette().color(QPalette::Link));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);

    // Sends synthetic mouse events straight to the label. The buttons-held state contains the
    // button only on a press; a release reports none still down.
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent e(type, at, link->mapToGlobal(at), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(link, &e);
    };
    const QPoint inside = link->rect().center();
    // A point past the label's right edge, for a release after the pointer has left it.
    const QPoint outside(link->width() + 20, inside.y());
    struct Case
    {
        const char *name;
        bool press;
        QPoint releaseAt;
        Qt::MouseButton button;
        int opens;
    };
    // Only a left press followed by a left release inside the label opens the editor; every other
    // case opens nothing.
    for (const Case &c : {Case{"click", true, inside, Qt::LeftButton, 1},
                          Case{"dragged off before release", true, outside, Qt::LeftButton, 0},
                          Case{"release without a press", false, inside, Qt::LeftButton, 0},
                          Case{"right button", true, inside, Qt::RightButton, 0}}) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the count covers only that case's events.
        editors = 0;
        if (c.press)
            mouse(QEvent::MouseButtonPress, inside, c.button);
        mouse(QEvent::MouseButtonRelease, c.releaseAt, c.button);
        EXPECT_EQ(editors, c.opens);
    }
}

TEST_F(WindowsTest, AccountsEditorClearsPasswordBoxesAfterAChange)
{
    frmSetPassword dlg(*services);
    for (const char *name : {"frAdmin", "txtOldAdmin", "txtNewAdmin", "txtNewRAdmin", "cmdChangeAdminPassword",
                             "TabUsers", "frUser", "opsUserType(0)", "opsUserType(1)", "txtUser", "txtOld", "txtNew",
                             "txtNewR", "txtAdminPassword", "cmdChangePassword", "cmdClose"})
        child<QWidget>(&dlg, name);
    auto box = [&](const char *name) { return child<QLineEdit>(&dlg, name); };
    dlg.show();

    // The first tab shows slot 1, written in SetUp with type 0.
    EXPECT_EQ(child<QGroupBox>(&dlg, "frUser")->title(), QStringLiteral("Kullanıcı 1"));
    EXPECT_EQ(box("txtUser")->text(), QStringLiteral("ali"));
    EXPECT_TRUE(child<QRadioButton>(&dlg, "opsUserType(0)")->isChecked());

    // A refusal keeps the boxes and selects the wrong one.
    box("txtOld")->setText(QStringLiteral("13"));
    box("txtNew")->setText(QStringLiteral("20"));
    box("txtNewR")->setText(QStringLiteral("20"));
    box("txtAdminPassword")->setText(QStringLiteral("4711"));
    // 13 is not slot 1's password 12, so the change is refused.
    child<QPushButton>(&dlg, "cmdChangePassword")->click();
    EXPECT_EQ(box("txtOld")->selectedText(), QStringLiteral("13"));
    EXPECT_EQ(box("txtNew")->text(), QStringLiteral("20"));

    box("txtOld")->setText(QStringLiteral("12"));
    child<QRadioButton>(&dlg, "opsUserType(1)")->setChecked(true);
    child<QPushButton>(&dlg, "cmdChangePassword")->click();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Kullanıcı 1 şifresi değiştirildi!"));
    for (const char *name : {"txtOld", "txtNew", "txtNewR", "txtAdminPassword"})
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
    // After the change, slot 1, now type 1, logs in with 20, and the session then shows supervisor
    // rights.
    EXPECT_TRUE(logIn(QStringLiteral("ali"), QStringLiteral("20")).succeeded());
    EXPECT_EQ(session.supervisor(), 1);

    // An empty slot needs no current password.
    child<QTabBar>(&dlg, "TabUsers")->setCurrentIndex(4);
    EXPECT_EQ(child<QGroupBox>(&dlg, "frUser")->title(), QStringLiteral("Kullanıcı 5"));
    EXPECT_FALSE(box("txtOld")->isEnabled());
    EXPECT_TRUE(box("txtUser")->text().isEmpty());

    box("txtOldAdmin")->setText(QStringLiteral("4711"));
    box("txtNewAdmin")->setText(QStringLiteral("99"));
    box("txtNewRAdmin")->setText(QStringLiteral("99"));
    // The administrator change is made while an empty slot is shown; afterwards only the three
    // administrator boxes are checked for being emptied.
    child<QPushButton>(&dlg, "cmdChangeAdminPassword")->click();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Yönetici şifresi değiştirildi!"));
    for (const char *name : {"txtOldAdmin", "txtNewAdmin", "txtNewRAdmin"})
        EXPECT_TRUE(box(name)->text().isEmpty()) << name;
}

// A save refused because another station holds the file says so, in the
// operator's words and language; nothing is written, and the boxes stay
// for another try.
TEST_F(WindowsTest, TheAccountsEditorSaysWhenAnotherStationHoldsTheFile)
{
    EnglishTexts english;
    ASSERT_TRUE(english.opened());

    frmSetPassword dlg(*services);
    auto box = [&](const char *name) { return child<QLineEdit>(&dlg, name); };
    dlg.show();
    // Attached after the dialog is shown and detached at the end, so the final log-in checks run
    // with the service's translator removed.
    messages.setTranslator(&english.translator());
    // Each case fills one button's boxes with values that would otherwise succeed, so the held
    // file is the only cause of refusal.
    const struct
    {
        const char *button;
        QList<std::pair<const char *, const char *>> boxes;
    } cases[] = {
        {"cmdChangeAdminPassword", {{"txtOldAdmin", "4711"}, {"txtNewAdmin", "99"}, {"txtNewRAdmin", "99"}}},
        {"cmdChangePassword",
         {{"txtOld", "12"}, {"txtNew", "20"}, {"txtNewR", "20"}, {"txtAdminPassword", "4711"}}},
    };
    const QStringList keys{QStringLiteral("Şifre kaydedilemedi!"),
                           QStringLiteral("Veritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        for (const auto &[name, text] : c.boxes)
            box(name)->setText(QString::fromLatin1(text));
        {
            // The file's busy time, shortened: the editor's save waits it
            // out and is refused.
            const db::BusyWaitLimit shortWait(*db, 100);
            // The peer runs a statement that changes nothing but holds the database file for
            // writing while it is held.
            vt::test::FileHeldByPeer peer(path, QStringLiteral("UPDATE ProgInit SET [BackupDay] = [BackupDay]"),
                                          vt::test::PeerLock::Writing);
            ASSERT_TRUE(peer.held());
            messages.clear();
            child<QPushButton>(&dlg, c.button)->click();
            ASSERT_TRUE(peer.release());
        }
        // Both helpers end with the inner block, so the checks below run with the file free again.
        ASSERT_EQ(messages.shown().size(), 1);
        // One message carries both keys, and its English text joins the two translated lines with
        // a newline.
        EXPECT_EQ(messages.shown().first().keys.join(u'|').toStdString(), keys.join(u'|').toStdString());
        EXPECT_EQ(messages.shown().first().text.toStdString(),
                  "The password could not be saved!\nAnother station is using the database. Please try again!");
        for (const auto &[name, text] : c.boxes)
            EXPECT_EQ(box(name)->text(), QString::fromLatin1(text)) << name;
    }
    messages.setTranslator(nullptr);
    // The old passwords still log in, so neither refused save wrote anything.
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    EXPECT_TRUE(logIn(QStringLiteral("ali"), QStringLiteral("12")).succeeded());
}

class PickWindowTest : public ::testing::Test
{
protected:
    PickWindowTest()
    {
        // Four rows in no sorted order, including an apostrophe and Turkish letters; the two
        // column names are the ones the dialog is told to hand back.
        model.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("Adi")});
        const std::pair<int, const char *> rows[] = {{5, "Ayşe"}, {12, "Ahmet"}, {3, "O'Neil"}, {120, "Aydın"}};
        for (const auto &[id, name] : rows)
            model.appendRow({new QStandardItem(QString::number(id)), new QStandardItem(QString::fromUtf8(name))});
        for (int r = 0; r < model.rowCount(); ++r)
            model.item(r, 0)->setData(model.item(r, 0)->text().toInt(), Qt::EditRole);
        dlg.setRecordset(&model);
        // ReturnITEMName and ReturnITEMName2 name the columns whose values the dialog returns in
        // ReturnITEMValue and ReturnITEMValue2.
        dlg.list().ReturnITEMName = QStringLiteral("ID");
        dlg.list().ReturnITEMName2 = QStringLiteral("Adi");
        dlg.show();
    }

    void chooseField(int index)
    {
        dlg.fieldBox()->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand.
        emit dlg.fieldBox()->activated(index);
    }

    template <typename T>
    T *child(const char *name)
    {
        T *c = dlg.findChild<T *>(QString::fromUtf8(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }

    // -1 stands for "no valid current index", which the tests use to mean nothing was found.
    int gridRow() const { return dlg.grid()->currentIndex().isValid() ? dlg.grid()->currentIndex().row() : -1; }

    // Declared before dlg, which takes messages and translator, so both exist when the dialog is
    // built.
    QStandardItemModel model;
    ScriptedMessages messages;
    ConfigRecord config;
    Translator translator{config};
    frmParameter dlg{messages, translator};
};

TEST_F(PickWindowTest, TypingFiltersTheGridAndEnterFindsTheRow)
{
    EXPECT_EQ(dlg.fieldBox()->count(), 2);
    EXPECT_TRUE(dlg.fieldBox()->currentText().isEmpty());
    dlg.searchBox()->setText(QStringLiteral("A"));
    EXPECT_EQ(dlg.grid()->model()->rowCount(), 4); // no field chosen yet

    chooseField(1);
    // Choosing the Adi field sorts the grid by it, so row 0 holds the alphabetically first name.
    EXPECT_EQ(dlg.grid()->model()->index(0, 1).data().toString(), QStringLiteral("Ahmet")); // sorted
    dlg.searchBox()->setText(QStringLiteral("Ay"));
    EXPECT_EQ(dlg.grid()->model()->rowCount(), 2);
    dlg.searchBox()->setText(QStringLiteral("Aydın"));
    emit dlg.searchBox()->returnPressed();
    // Enter makes the only row left by the full name current, which is row 0.
    EXPECT_EQ(gridRow(), 0);
    EXPECT_TRUE(dlg.isVisible()); // Enter finds, it does not choose

    dlg.searchBox()->setText(QString());
    chooseField(0);
    // Row 120 also starts with 12, yet exactly one row is expected under the ID field.
    dlg.searchBox()->setText(QStringLiteral("12"));
    ASSERT_EQ(dlg.grid()->model()->rowCount(), 1);
    child<QPushButton>("cmdSelect")->click();
    EXPECT_FALSE(dlg.isVisible());
    // OK 1 marks a choice, and the two return values come from the ID and Adi cells of the chosen
    // row.
    EXPECT_EQ(dlg.list().OK, 1);
    EXPECT_EQ(dlg.list().ReturnITEMValue.toInt(), 12);
    EXPECT_EQ(dlg.list().ReturnITEMValue2.toString(), QStringLiteral("Ahmet"));
}

TEST_F(PickWindowTest, ClosingInAnyWayIsNoChoice)
{
    dlg.grid()->setCurrentIndex(dlg.grid()->model()->index(1, 0));
    dlg.reject(); // the window's close box or Escape
    // OK 2 marks no choice even though a row was current, and no value is set.
    EXPECT_EQ(dlg.list().OK, 2);
    EXPECT_FALSE(dlg.list().ReturnITEMValue.isValid());
}

TEST_F(PickWindowTest, SelectWithNoCurrentRowChoosesNothing)
{
    chooseField(1);
    // No name matches "Zz", so the filter leaves no rows and no current index.
    dlg.searchBox()->setText(QStringLiteral("Zz"));
    EXPECT_EQ(gridRow(), -1);
    child<QPushButton>("cmdSelect")->click();
    EXPECT_EQ(dlg.list().OK, 2);
    EXPECT_FALSE(dlg.list().ReturnITEMValue.isValid());
}

// In the operator's language the grid's captions and the field box's
// entries are translated; the field searched and the values handed back go
// by the stored names.
TEST(PickWindowLanguage, CaptionsInTheOperatorsLanguageFieldsByTheirStoredNames)
{
    EnglishTexts english;
    ASSERT_TRUE(english.opened());
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("Global Bolge No"), QStringLiteral("Global Bolge Adi")});
    // Added out of order, with integer edit values in the number column.
    for (const auto &[no, name] : {std::pair{2, "Otopark"}, std::pair{1, "Bina"}}) {
        auto *number = new QStandardItem(QString::number(no));
        number->setData(no, Qt::EditRole);
        model.appendRow({number, new QStandardItem(QString::fromLatin1(name))});
    }
    ScriptedMessages messages;
    frmParameter dlg(messages, english.translator());
    dlg.setRecordset(&model);
    dlg.list().ReturnITEMName = QStringLiteral("Global Bolge No");
    dlg.list().ReturnITEMName2 = QStringLiteral("Global Bolge Adi");
    dlg.show();

    const QStringList captions{QStringLiteral("Global Zone No"), QStringLiteral("Global Zone Name")};
    QStringList headers, entries;
    for (int c = 0; c < dlg.grid()->model()->columnCount(); ++c)
        headers << dlg.grid()->model()->headerData(c, Qt::Horizontal).toString();
    for (int i = 0; i < dlg.fieldBox()->count(); ++i)
        entries << dlg.fieldBox()->itemText(i);
    EXPECT_EQ(headers, captions);
    EXPECT_EQ(entries, captions);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Global Bolge Adi"))
        << "the caller's rows are only read";

    dlg.fieldBox()->setCurrentIndex(1);
    emit dlg.fieldBox()->activated(1);
    EXPECT_EQ(dlg.grid()->model()->index(0, 1).data().toString(), QStringLiteral("Bina")) << "sorted by the name";
    dlg.searchBox()->setText(QStringLiteral("Oto"));
    ASSERT_EQ(dlg.grid()->model()->rowCount(), 1);
    dlg.findChild<QPushButton *>(QStringLiteral("cmdSelect"))->click();
    EXPECT_EQ(dlg.list().OK, 1);
    // The chosen row's stored number 2 is returned, though the other row, number 1, sorts first by
    // name.
    EXPECT_EQ(dlg.list().ReturnITEMValue.toInt(), 2);
    EXPECT_EQ(dlg.list().ReturnITEMValue2.toString(), QStringLiteral("Otopark"));
}

TEST_F(PickWindowTest, DoubleClickOnARowChoosesIt)
{
    // No field has been chosen, so the grid keeps the model's order, and row 2 is the name with
    // the apostrophe.
    const QModelIndex index = dlg.grid()->model()->index(2, 1);
    dlg.grid()->setCurrentIndex(index);
    // Emitting doubleClicked stands in for the mouse and chooses the row without the Select
    // button.
    emit dlg.grid()->doubleClicked(index);
    EXPECT_EQ(dlg.list().OK, 1);
    EXPECT_EQ(dlg.list().ReturnITEMValue2.toString(), QStringLiteral("O'Neil"));
}

} // namespace
