// Log-in, administrator gate, countdown, stored password form and the
// accounts editor, against a real database file.

#include "test_operators_fixture.h"

#include "settings/operatorseditor.h"
#include "settings/passwordhash.h"
#include "settings/stationsettings.h"
#include "settings/supervisorgate.h"
#include "steadywriter.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPasswordDigestor>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

using namespace vt;
using vt::test::OperatorsFixture;

namespace {

// Shown for a wrong password or a name that matches no account; tests compare messages.texts()
// with it exactly, so one character of difference fails every refused case.
const QString kInvalid = QStringLiteral("Geçersiz şifre.");
// kInvalid with a second sentence joined to it without a space; it is what a typed password that
// is no number brings, empty text and numbers a double cannot hold included.
const QString kNotNumeric = QStringLiteral("Geçersiz şifre.Sadece sayısal ifade giriniz!");
// What the accounts editor tells when another station holds the write lock and the hash columns
// cannot be added, so the password is not saved.
constexpr const char *kNotSavedHeld =
    "Şifre kaydedilemedi!\nVeritabanı başka bir istasyonda kullanılıyor. Tekrar deneyiniz!";

// --- log-in ---------------------------------------------------------------------

class LoginTest : public OperatorsFixture
{
protected:
    // Seeds the administrator's password 4711 and five slots: 1 and 3 share a name with different
    // passwords, 2 and 4 share name and password but differ in type, and 5 uses a letter-case form
    // of the administrator's name that is no log-in form.
    void SetUp() override
    {
        // The fixture's own set-up runs first, since accounts is used in the next lines.
        OperatorsFixture::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body.
        ASSERT_TRUE(accounts->setAdministratorPassword(4711).ok());
        // Type 1 is the one that gives supervisor rights in the table below (slot 1, type 1, gives
        // supervisor 1; slot 3, type 0, gives 0).
        struct Account { int slot; const char *name; qint32 password; int type; };
        // Slots are written in order of their number; the lower-slot-wins rows of the table rely
        // on slots 2 and 4 both holding "veli" with 14.
        for (const Account &a : {Account{1, "ali", 12, 1}, Account{2, "veli", 14, 0}, Account{3, "ali", 99, 0},
                                 Account{4, "veli", 14, 1}, Account{5, "DaviD", 55, 1}})
            ASSERT_TRUE(accounts->writeSlot(a.slot, QString::fromUtf8(a.name), a.password, a.type).ok());
    }
};

// One row of the log-in table: what is typed and what the session must show afterwards.
struct LoginCase
{
    // The name as typed, blanks included; the expected lastUser shows it stored trimmed.
    const char *name;
    // The password as typed; it is parsed as a number and rounded half to even before any slot is
    // compared.
    const char *password;
    // Which way the log-in went; Account rows also check the slot.
    LoginOutcome outcome;
    int slot;           // for Account
    int supervisor;     // gSupervisor afterwards
    int timer;          // gSupervisorTimer afterwards
    const char *lastUser;
};

// Each row starts from a fresh session whose last user is "önceki", so a row that keeps "önceki"
// shows a refused log-in leaves the last user name untouched.
TEST_F(LoginTest, TableOfLogIns)
{
    using O = LoginOutcome;
    // Rounding worked through: "12.5" is 12, slot 1; "13.5" is 14, which slots 2 and 4 share, so
    // slot 2 wins; "11.5" is 12; "12.6" is 13, no slot's password. "99999999999" is a number but
    // above the largest 32-bit value, so it is refused rather than NotNumeric.
    const LoginCase cases[] = {
        // The administrator's name in its three forms only.
        {"david", "4711", O::Administrator, 0, 1, 600, "david"},
        {"David", "4711", O::Administrator, 0, 1, 600, "David"},
        {"DAVID", "4711", O::Administrator, 0, 1, 600, "DAVID"},
        {"dAVID", "4711", O::Refused, 0, 0, 0, "önceki"},
        {"david", "4712", O::Refused, 0, 0, 0, "önceki"},
        // Another letter-case form is an ordinary account name.
        {"DaviD", "55", O::Account, 5, 1, 600, "DaviD"},
        {"DaviD", "4711", O::Refused, 0, 0, 0, "önceki"},
        // Slots in order: same name, each password its own slot; same
        // password, the lower slot wins.
        {"ali", "12", O::Account, 1, 1, 600, "ali"},
        {"ali", "99", O::Account, 3, 0, 0, "ali"},
        {"veli", "14", O::Account, 2, 0, 0, "veli"},
        {"  ali  ", "12", O::Account, 1, 1, 600, "ali"},
        {"Ali", "12", O::Refused, 0, 0, 0, "önceki"},
        // Whole-number value, half to even.
        {"ali", "12.5", O::Account, 1, 1, 600, "ali"},
        {"veli", "13.5", O::Account, 2, 0, 0, "veli"},
        {"ali", "11.5", O::Account, 1, 1, 600, "ali"},
        {"ali", "12.6", O::Refused, 0, 0, 0, "önceki"},
        {"ali", " 12 ", O::Account, 1, 1, 600, "ali"},
        // Not numbers: the name is not even looked at.
        {"ali", "12a", O::NotNumeric, 0, 0, 0, "önceki"},
        {"david", "", O::NotNumeric, 0, 0, 0, "önceki"},
        {"ali", "abc", O::NotNumeric, 0, 0, 0, "önceki"},
        // Beyond 32 bits nobody's password.
        {"david", "99999999999", O::Refused, 0, 0, 0, "önceki"},
        {"nobody", "12", O::Refused, 0, 0, 0, "önceki"},
    };
    // Every row repeats the whole reset so no row sees rights, a countdown or a last user left by
    // the one before.
    for (const LoginCase &c : cases) {
        // Names the failing row by what was typed.
        SCOPED_TRACE(std::string(c.name) + " / " + c.password);
        // A default session holds no rights and no countdown.
        session = OperatorSession();
        // The seed file lives in the fixture's temporary directory and only serves to give the
        // session a known last user.
        StationSettings seeded(dir.filePath(QStringLiteral("seed.ini")));
        seeded.setValue(StationSettings::Key::LastUser, QStringLiteral("önceki"));
        // Loads "önceki" into the session as the previous user.
        session.loadLastUser(seeded);
        // Clears earlier rows' messages so the expected texts below are this row's only.
        messages.clear();

        // Runs one log-in with the typed name and password, as the dialog would.
        const LoginResult r = logIn(QString::fromUtf8(c.name), QString::fromUtf8(c.password));

        // Outcome first; the session checks below follow from it.
        EXPECT_EQ(r.outcome, c.outcome);
        // The slot is only checked for ordinary accounts; administrator and refused rows carry 0
        // there.
        if (c.outcome == O::Account) {
            EXPECT_EQ(r.slot, c.slot);
        }
        // Supervisor rights come from the administrator or a type 1 account, monitor-only accounts
        // get 0.
        EXPECT_EQ(session.supervisor(), c.supervisor);
        // The countdown is started at 600 exactly when rights are given, otherwise left at 0.
        EXPECT_EQ(session.supervisorTimer(), c.timer);
        // loggedIn is 1 for any succeeded log-in, monitor-only ones included, and 0 otherwise.
        EXPECT_EQ(session.loggedIn(), r.succeeded() ? 1 : 0);
        // A success stores the trimmed name as typed (letter case kept), a failure keeps "önceki".
        EXPECT_EQ(session.lastUserName(), QString::fromUtf8(c.lastUser));
        // Each outcome brings exactly one message or none: NotNumeric and Refused each their own
        // text, successes nothing.
        if (c.outcome == O::NotNumeric)
            EXPECT_EQ(messages.texts(), QStringList{kNotNumeric});
        else if (c.outcome == O::Refused)
            EXPECT_EQ(messages.texts(), QStringList{kInvalid});
        else
            EXPECT_TRUE(messages.texts().isEmpty());
    }
}

// After an administrator log-in and one tick the countdown reads 599; building a new LoginCheck
// takes the rights and the log-in away but leaves the countdown at 599.
TEST_F(LoginTest, CreatingTheDialogWithdrawsRightsButKeepsTheCountdown)
{
    // Starts the countdown at 600 with supervisor rights.
    ASSERT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    // One tick: 600 becomes 599.
    session.clockTick();
    // Only the construction matters here; nothing is checked through the object.
    LoginCheck reopened(session, *accounts, admin, messages);
    EXPECT_EQ(session.supervisor(), 0);
    EXPECT_EQ(session.loggedIn(), 0);
    EXPECT_EQ(session.supervisorTimer(), 599);
}

// Ticks 1 to 600 bring the countdown from 600 down to 0 while rights stay; the 601st tick finds 0
// and only then withdraws them.
TEST_F(LoginTest, RightsEndAtThe601stTick)
{
    ASSERT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    // ASSERT inside the loop stops at the first tick that loses rights early and names it.
    for (int tick = 1; tick <= 600; ++tick) {
        session.clockTick();
        ASSERT_EQ(session.supervisor(), 1) << "tick " << tick;
    }
    // After exactly 600 ticks the countdown is at 0, rights still held.
    EXPECT_EQ(session.supervisorTimer(), 0);
    // The 601st tick.
    session.clockTick();
    EXPECT_EQ(session.supervisor(), 0);
    EXPECT_EQ(session.loggedIn(), 1); // still logged in, monitoring only
}

// A password changed in the editor is checked by the very next log-in, with no restart or reload
// between.
TEST_F(LoginTest, ANewAdministratorPasswordIsInForceAtOnce)
{
    // Built on the same accounts object the log-in reads.
    AccountsEditor editor(*accounts, admin, messages);
    // Current 4711, new and repeat 8080; changed must be true for the checks below to mean
    // anything.
    ASSERT_TRUE(editor.changeAdministratorPassword(QStringLiteral("4711"), QStringLiteral("8080"),
                                                   QStringLiteral("8080")).changed);
    // The old password no longer logs in.
    EXPECT_FALSE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("8080")).succeeded());
}

// The last user name is written to the settings file under Settings/LastUser and read back by a
// new session.
TEST(OperatorSessionTest, LastUserRoundTripsThroughTheSettingsFile)
{
    // A fresh directory, so the file does not exist at first.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vt.ini"));
    // One session lives across both scopes below.
    OperatorSession s;
    {
        // Scoped so this StationSettings is gone before the next one opens the same file.
        StationSettings empty(file);
        s.loadLastUser(empty);
        // A missing file or key gives an empty name, not an error.
        EXPECT_EQ(s.lastUserName(), QString());
    }
    // Second argument false: logged in without supervisor rights; only the name matters here.
    s.loggedInAs(QStringLiteral("Ayşe"), false);
    {
        StationSettings out(file);
        // Writes the session's last user into the settings object.
        s.saveLastUser(out);
        // sync forces the write to disk before the raw QSettings reads the file.
        ASSERT_TRUE(out.sync());
    }
    // The file keeps the name where the registry kept it.
    QSettings raw(file, QSettings::IniFormat);
    // Reads the file with plain QSettings in INI form to pin down the exact group and key.
    EXPECT_EQ(raw.value(QStringLiteral("Settings/LastUser")).toString(), QStringLiteral("Ayşe"));
    // A second, fresh session proves the name comes from the file, not from s.
    OperatorSession t;
    StationSettings in(file);
    t.loadLastUser(in);
    EXPECT_EQ(t.lastUserName(), QStringLiteral("Ayşe"));
}

// With no setting the administrator's name is "david", logged in as all-lower, first-capital or
// all-capital; a custom name in the settings file replaces both its log-in forms and the reserved
// account names.
TEST(AdministratorNameTest, IsASettingWithTheOldDefault)
{
    QTemporaryDir dir;
    // A new file, so the administrator name setting is absent.
    StationSettings settings(dir.filePath(QStringLiteral("vt.ini")));
    // Loaded from the settings; with no value the built-in name is used.
    const AdministratorName byDefault = AdministratorName::load(settings);
    // Exactly these three forms and in this order.
    EXPECT_EQ(byDefault.loginForms(), (QStringList{QStringLiteral("david"), QStringLiteral("David"),
                                                   QStringLiteral("DAVID")}));
    // "DAVIR" is refused as an account name under the default administrator name; EditorTest's
    // table shows the editor refusing it.
    EXPECT_TRUE(byDefault.isReservedAccountName(QStringLiteral("DAVIR")));
    // A mixed-case form that is no log-in form stays open as an account name.
    EXPECT_FALSE(byDefault.isReservedAccountName(QStringLiteral("DaviD")));

    // Replaces the administrator name in the settings.
    settings.setValue(StationSettings::Key::AdministratorName, QStringLiteral("yonetici"));
    // A fresh load picks up the new name; the earlier object is not refreshed.
    const AdministratorName custom = AdministratorName::load(settings);
    // First-capital and all-capital forms of the custom name log in like the default's.
    EXPECT_TRUE(custom.isLoginForm(QStringLiteral("Yonetici")));
    EXPECT_TRUE(custom.isLoginForm(QStringLiteral("YONETICI")));
    // The default name is no longer a log-in form once another is set.
    EXPECT_FALSE(custom.isLoginForm(QStringLiteral("david")));
    // The reservation of "DAVIR" went with the default name.
    EXPECT_FALSE(custom.isReservedAccountName(QStringLiteral("DAVIR")));
}

// --- first start ------------------------------------------------------------------

TEST_F(OperatorsFixture, ANewDatabaseLetsNobodyInUntilAnAdministratorPasswordIsSet)
{
    // A fresh database has no administrator password row value, which LoginCheck reports as
    // Missing.
    LoginCheck check(session, *accounts, admin, messages);
    // Missing is read at construction; no log-in has been tried yet.
    EXPECT_EQ(check.administratorPassword(), AdministratorPassword::Missing);
    // Neither an empty nor a guessed password passes.
    for (const char *guess : {"0", "", "1234"}) {
        // Cleared each round so the count below is this attempt's.
        messages.clear();
        // The administrator name is checked against a password that is not there, so no guess can
        // pass.
        EXPECT_EQ(check.check(QStringLiteral("david"), QString::fromLatin1(guess)).outcome,
                  LoginOutcome::NoAdministratorPassword);
        // Each attempt tells once, no more.
        EXPECT_EQ(messages.shown().size(), 1);
    }
    // No attempt logged anyone in.
    EXPECT_EQ(session.loggedIn(), 0);

    // The first password needs no current one.
    AccountsEditor editor(*accounts, admin, messages);
    // The editor agrees no password is set, so it will not ask for the current one.
    EXPECT_FALSE(editor.administratorPasswordSet());
    // Empty current text is accepted only because no password exists yet.
    EXPECT_TRUE(editor.changeAdministratorPassword(QString(), QStringLiteral("2468"), QStringLiteral("2468")).changed);
    // The same LoginCheck sees the new password without being rebuilt.
    EXPECT_EQ(check.administratorPassword(), AdministratorPassword::Set);
    // A different letter-case form of the name logs in with the new password.
    EXPECT_TRUE(check.check(QStringLiteral("David"), QStringLiteral("2468")).succeeded());
    // From then on the current one is asked for.
    messages.clear();
    // Now the empty current text is refused.
    EXPECT_FALSE(editor.changeAdministratorPassword(QString(), QStringLiteral("1"), QStringLiteral("1")).changed);
    // An empty current box is reported as not numeric rather than as a wrong password.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Yönetici şifresi olarak sadece sayısal değer giriniz")});
}

// A read of the administrator's password that fails is no missing
// password: the log-in tells it and lets nobody in, and the accounts editor
// tells it and sets no password without the current one. Once the row reads
// again, all is as before. The log-in reads it whoever logs in, so what it
// tells names nobody's password; the editor's change names the
// administrator's.
TEST_F(OperatorsFixture, AnAdministratorPasswordThatCannotBeReadIsToldAndIsNoMissingOne)
{
    using Fault = test::UnreadableAccounts::Fault;
    using Reader = test::UnreadableAccounts::Reader;
    // Both a hash for the administrator and one account are stored before the fault starts, so the
    // row holds something to read.
    ASSERT_TRUE(accounts->setAdministratorPassword(4711).ok());
    ASSERT_TRUE(accounts->writeSlot(2, QStringLiteral("veli"), 73914, 0).ok());
    // A snapshot of the whole ProgInit row, compared after the fault ends.
    const QVariantList stored = row();
    // Two different ways the read fails: the file held by another process and a damaged table.
    for (const Fault fault : {Fault::FileHeld, Fault::BrokenTable}) {
        // Names the fault in failure output.
        SCOPED_TRACE(test::faultName(fault));
        // Makes the accounts unreadable for the life of this object or until end() is called.
        test::UnreadableAccounts unreadable(fault, *db);
        // If the fault could not be set up, nothing below would test it.
        ASSERT_TRUE(unreadable.made());
        // Checks that exactly one message was shown, with the keys the given reader is expected to
        // show, followed by a reason, then clears the messages for the next step.
        const auto toldOnce = [&](Reader reader) {
            EXPECT_EQ(messages.shown().size(), 1);
            // Stops here after a failed count so first() is never called on an empty list.
            if (messages.shown().isEmpty())
                return;
            // The keys differ by reader: the log-in's name nobody's password, the editor's name
            // the administrator's.
            const QStringList keys = unreadable.toldKeys(reader);
            // On mismatch prints every shown text joined by '|'.
            EXPECT_EQ(messages.shown().first().keys, keys) << messages.texts().join(u'|').toStdString();
            // The reason follows: SQLite's own words where there are no others.
            EXPECT_GT(messages.shown().first().text.size(), keys.first().size() + 1);
            // Leaves the list empty for the next toldOnce.
            messages.clear();
        };

        // Nothing from earlier rounds may count as this round's message.
        messages.clear();
        // Building the check reads the administrator password at once and tells the failure then.
        LoginCheck check(session, *accounts, admin, messages);
        // Unreadable, not Missing: a failed read must not open the first-start path.
        EXPECT_EQ(check.administratorPassword(), AdministratorPassword::Unreadable);
        toldOnce(Reader::LogIn);
        // Right and wrong passwords, empty text, and an ordinary account's right password, all
        // refused the same way.
        const struct
        {
            const char *name;
            const char *typed;
        } logIns[] = {{"david", "4711"}, {"david", "0"}, {"david", ""}, {"veli", "73914"}};
        // Each attempt reads again and tells again.
        for (const auto &l : logIns) {
            SCOPED_TRACE(std::string(l.name) + "/" + l.typed);
            // Even the correct password of a readable account is Unreadable, since the
            // administrator's read comes first.
            EXPECT_EQ(check.check(QString::fromLatin1(l.name), QString::fromLatin1(l.typed)).outcome,
                      LoginOutcome::Unreadable);
            toldOnce(Reader::LogIn);
        }
        // No attempt left anyone logged in or with rights.
        EXPECT_EQ(session.loggedIn(), 0);
        EXPECT_EQ(session.supervisor(), 0);

        // The editor built during the fault.
        AccountsEditor editor(*accounts, admin, messages);
        // A failed read counts as a set password, so the editor still demands the current one.
        EXPECT_TRUE(editor.administratorPasswordSet()) << "the current password is still asked for";
        // An empty current password changes nothing during the fault.
        EXPECT_FALSE(editor.changeAdministratorPassword(QString(), QStringLiteral("1"), QStringLiteral("1")).changed);
        // The editor's message names the administrator's password.
        toldOnce(Reader::AccountsEditor);

        // Ends the fault; the row must read again.
        unreadable.end();
        // The fault left the stored row exactly as before.
        EXPECT_EQ(row(), stored);
        // The same check object now finds the password set.
        EXPECT_EQ(check.administratorPassword(), AdministratorPassword::Set);
        // The reread after the fault tells nothing.
        EXPECT_TRUE(messages.shown().isEmpty());
        // Still refused: with the password readable the current one is required.
        EXPECT_FALSE(editor.changeAdministratorPassword(QString(), QStringLiteral("1"), QStringLiteral("1")).changed);
        // The right passwords log in again, the administrator and the account both.
        EXPECT_TRUE(check.check(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
        EXPECT_TRUE(check.check(QStringLiteral("veli"), QStringLiteral("73914")).succeeded());
        // Withdraws the rights and log-in these succeeded log-ins gave, before the next fault's
        // round.
        session.loginDialogCreated();
        // Next round starts with no message.
        messages.clear();
    }
}

// --- the gate -----------------------------------------------------------------------

class GateTest : public LoginTest
{
protected:
    // What the operator does in the dialog the gate shows; empty = closes it.
    struct Attempt { QString name, password; };
    // nullopt stands for the operator closing the dialog without logging in.
    std::optional<Attempt> next;
    // How many times the gate opened the dialog.
    int dialogs = 0;

    // The gate calls this lambda whenever it wants a log-in; the lambda stands in for the dialog.
    SupervisorGate gate{session, messages, [this] {
        // Counted before anything else, so a dialog that does nothing still counts.
        ++dialogs;
        // Building the LoginCheck, as opening the real dialog does, withdraws the session's rights
        // before any attempt.
        LoginCheck dialog(session, *accounts, admin, messages);
        // With no attempt set the dialog is closed untouched, leaving the rights withdrawn.
        if (next)
            dialog.check(next->name, next->password);
    }};

    // Gives the session administrator rights and a countdown of 600.
    void holdRights()
    {
        // ASSERT inside a void helper only returns from the helper; the test goes on.
        ASSERT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
        // Drops any message the log-in brought so tests see only the gate's.
        messages.clear();
    }
};

// Current rights let the gate pass on its own: no dialog and no message.
TEST_F(GateTest, AnOperatorWithRightsPassesWithoutADialog)
{
    holdRights();
    // false: the gate asks only when rights are lacking.
    EXPECT_TRUE(gate.RequireSupervisor(false));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// With no rights the gate opens the dialog once and passes only if the log-in inside it gives
// supervisor rights; otherwise it shows the refusal text.
TEST_F(GateTest, WithoutRightsTheDialogDecides)
{
    // attempt: what is typed in the dialog; passes: the gate's answer; supervisor and lastUser:
    // the session afterwards.
    struct Case { std::optional<Attempt> attempt; bool passes; int supervisor; const char *lastUser; };
    const Case cases[] = {
        {Attempt{QStringLiteral("DAVID"), QStringLiteral("4711")}, true, 1, "DAVID"},
        // Monitor-only log-in succeeds but the gate still refuses.
        {Attempt{QStringLiteral("veli"), QStringLiteral("14")}, false, 0, "veli"},
        // Closed without logging in.
        {std::nullopt, false, 0, "önceki"},
    };
    // Each case starts from a logged-in, rightless session named "önceki".
    for (const Case &c : cases) {
        // Fresh session: no rights, countdown 0.
        session = OperatorSession();
        // false: logged in without rights, so the gate must ask.
        session.loggedInAs(QStringLiteral("önceki"), false);
        messages.clear();
        // Per-case count of dialogs.
        dialogs = 0;
        // The attempt the dialog lambda will make.
        next = c.attempt;
        // The gate's own answer.
        EXPECT_EQ(gate.RequireSupervisor(false), c.passes);
        // Exactly one dialog in every case, success or not.
        EXPECT_EQ(dialogs, 1);
        // Only the administrator's log-in gives rights.
        EXPECT_EQ(session.supervisor(), c.supervisor);
        // A monitor-only log-in through the gate still records its name as last user.
        EXPECT_EQ(session.lastUserName(), QString::fromUtf8(c.lastUser));
        const QStringList refusal{QStringLiteral("Yetki hatası, Yönetici şifresi gerekli!")};
        // Refusal is told only when the gate fails.
        EXPECT_EQ(messages.texts(), c.passes ? QStringList() : refusal);
    }
}

// With alwaysAsk true the gate opens the dialog even when rights are held; closing it leaves the
// rights withdrawn, so the next plain call must ask again.
TEST_F(GateTest, AlwaysAskShowsTheDialogAndClosingItWithdrawsTheRights)
{
    holdRights();
    // The dialog will be closed without a log-in.
    next.reset();
    // Rights were held, yet the forced dialog decides, and it was closed.
    EXPECT_FALSE(gate.RequireSupervisor(true));
    // One dialog.
    EXPECT_EQ(dialogs, 1);
    // The dialog's construction took the rights and nothing gave them back.
    EXPECT_EQ(session.supervisor(), 0);
    EXPECT_FALSE(gate.RequireSupervisor(false)); // asked again next time
    // A second dialog, opened by the plain call.
    EXPECT_EQ(dialogs, 2);
}

// After 500 ticks the countdown is at 100; a fresh log-in through the gate puts it back to 600.
TEST_F(GateTest, ALogInThroughTheGateRestartsTheCountdown)
{
    holdRights();
    // 600 minus 500 leaves 100.
    for (int i = 0; i < 500; ++i)
        session.clockTick();
    // The dialog will log in as the administrator again.
    next = Attempt{QStringLiteral("david"), QStringLiteral("4711")};
    // Forced dialog, successful log-in: the gate passes.
    EXPECT_TRUE(gate.RequireSupervisor(true));
    // The countdown starts over rather than continuing from 100.
    EXPECT_EQ(session.supervisorTimer(), 600);
}

// After 600 ticks the countdown is 0 but rights hold; only the next tick, finding 0, ends them.
TEST_F(GateTest, RightsRunOutAtTheTickThatFindsZero)
{
    holdRights();
    // Countdown from 600 to 0.
    for (int i = 0; i < 600; ++i)
        session.clockTick();
    // Still rights at 0, so no dialog.
    EXPECT_TRUE(gate.RequireSupervisor(false));
    EXPECT_EQ(dialogs, 0);
    // This tick finds 0 and withdraws the rights.
    session.clockTick();
    // The dialog will be closed.
    next.reset();
    // Now the gate must ask, and the closed dialog refuses.
    EXPECT_FALSE(gate.RequireSupervisor(false));
    EXPECT_EQ(dialogs, 1);
}

// --- stored form --------------------------------------------------------------------

TEST(PasswordHashTest, VerifiesOnlyTheSameSecretAndRefusesDamagedText)
{
    // The stored form begins with the scheme and the iteration count, each field separated by '$'.
    const QString a = PasswordHash::make(QStringLiteral("4711"), 50);
    // A second hash of the same secret and count.
    const QString b = PasswordHash::make(QStringLiteral("4711"), 50);
    // Scheme name and count as the first two fields.
    EXPECT_TRUE(a.startsWith(QStringLiteral("pbkdf2-sha256$50$")));
    // Two hashes of one secret differ, so each carries its own salt.
    EXPECT_NE(a, b); // salted
    // Each verifies with the secret it came from.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("4711"), a));
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("4711"), b));
    // A neighbouring number fails.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("4712"), a));
    // The secret is compared as text: a leading zero is another secret, though the same number.
    EXPECT_FALSE(PasswordHash::verify(QStringLiteral("04711"), a));

    // Fields: 0 scheme, 1 count, 2 salt, 3 key.
    const QStringList parts = a.split(u'$');
    // Each entry breaks one part of a good hash: empty, a bare number, an unknown scheme, a zero
    // count, a very large count, no key field, a salt that is no base64, an empty key.
    const QStringList damaged{
        QString(),
        QStringLiteral("4711"),
        QStringLiteral("md5$50$") + parts.at(2) + u'$' + parts.at(3),
        QStringLiteral("pbkdf2-sha256$0$") + parts.at(2) + u'$' + parts.at(3),
        QStringLiteral("pbkdf2-sha256$999999999$") + parts.at(2) + u'$' + parts.at(3),
        QStringLiteral("pbkdf2-sha256$50$") + parts.at(2),
        QStringLiteral("pbkdf2-sha256$50$!!$") + parts.at(3),
        QStringLiteral("pbkdf2-sha256$50$") + parts.at(2) + QStringLiteral("$"),
    };
    // Neither verify nor isHash may accept any damaged form.
    for (const QString &stored : damaged) {
        // The stored text is printed on failure.
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("4711"), stored)) << stored.toStdString();
        // isHash rejects the same texts verify does.
        EXPECT_FALSE(PasswordHash::isHash(stored)) << stored.toStdString();
    }
}

namespace {

// Builds the stored text in the layout make() writes, salt and key base64-encoded, so known keys
// can be fed to verify.
QString storedForm(int iterations, const QByteArray &salt, const QByteArray &key)
{
    // Count as a decimal number, then salt and key.
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

// The form the program's earlier hashing code (Qt's digestor) wrote.
QString digestorHash(const QString &secret, int iterations)
{
    // A fixed salt, so the same secret and count always give the same stored text.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    // Derives a 32-byte PBKDF2-SHA256 key from the UTF-8 bytes of the secret.
    return storedForm(iterations, salt,
                      QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                                         iterations, 32));
}

} // namespace

// Known PBKDF2-HMAC-SHA256 results must verify, and hashes made by QPasswordDigestor in the same
// layout must verify and be flagged for rehashing by count and salt length.
TEST(PasswordHashTest, PublishedVectorsAndEarlierHashesVerify)
{
    // PBKDF2-HMAC-SHA256 of "password" with the salt "salt".
    struct Case { int iterations; const char *key; };
    // Three iteration counts with their 32-byte derived keys, as hex.
    const Case vectors[] = {
        {1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
    };
    // Each vector is turned into stored form and verified.
    for (const Case &c : vectors) {
        // The four-byte salt "salt" as the vectors use it.
        const QString stored = storedForm(c.iterations, "salt", QByteArray::fromHex(c.key));
        // The matching password verifies at each count.
        EXPECT_TRUE(PasswordHash::verify(QStringLiteral("password"), stored)) << c.iterations;
        // A one-letter change fails at each count.
        EXPECT_FALSE(PasswordHash::verify(QStringLiteral("passwort"), stored)) << c.iterations;
    }

    // 120000 / 100 is 1200 iterations.
    const QString earlier = digestorHash(QStringLiteral("4711"), 120000 / 100);
    // verify accepts the digestor's output.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("4711"), earlier));
    // With no count given it is compared with the default, 600000 by the check below, so 1200
    // needs a rehash.
    EXPECT_TRUE(PasswordHash::needsRehash(earlier));
    // Against a required count of 1200 the count is right and the 16-byte salt is enough.
    EXPECT_FALSE(PasswordHash::needsRehash(earlier, 1200));
    // A right count with a four-byte salt still needs rehashing.
    EXPECT_TRUE(PasswordHash::needsRehash(storedForm(1200, "salt", QByteArray(32, 'k')), 1200)) << "a short salt";
    // Pins the default count that needsRehash uses with no count given.
    EXPECT_EQ(PasswordHash::kDefaultIterations, 600000);
    // make writes the count it was given.
    EXPECT_TRUE(PasswordHash::make(QStringLiteral("1"), 3).startsWith(QStringLiteral("pbkdf2-sha256$3$")));
    // A fresh hash of the required count needs nothing.
    EXPECT_FALSE(PasswordHash::needsRehash(PasswordHash::make(QStringLiteral("1"), 3), 3));
    // Text that is no hash is not flagged for rehashing.
    EXPECT_FALSE(PasswordHash::needsRehash(QStringLiteral("not a hash"), 3));
}

// A stored hash whose count differs from kTestIterations is rewritten at the next successful
// log-in of its owner only, and once rewritten it is left alone.
TEST_F(OperatorsFixture, AHashOfAnotherCountIsMadeAgainAtTheNextLogIn)
{
    // what: the trace label; admin and slot: the stored forms of 4711 and 73914.
    struct Case { const char *what; QString admin; QString slot; };
    // Digestor hashes at 1000 iterations and make() hashes at 20: both another count.
    const Case cases[] = {
        {"earlier hashing code", digestorHash(QStringLiteral("4711"), 1000), digestorHash(QStringLiteral("73914"), 1000)},
        {"a lower count", PasswordHash::make(QStringLiteral("4711"), 20), PasswordHash::make(QStringLiteral("73914"), 20)},
    };
    // The prefix a rewritten hash must start with.
    const QString ours = QStringLiteral("pbkdf2-sha256$%1$").arg(kTestIterations);
    // Each case writes its own hashes, so cases do not depend on one another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Slot 2 becomes "veli", monitor-only, with the case's hash; the administrator gets the
        // case's hash.
        exec(QStringLiteral("UPDATE ProgInit SET AdminPasswordHash = :a, [User Name 2] = 'veli', "
                            "[Password Hash 2] = :s, [User Type 2] = 0"),
             {{QStringLiteral(":a"), c.admin}, {QStringLiteral(":s"), c.slot}});

        // Checking a password for the accounts editor, or a failed log-in,
        // leaves the stored form as it is.
        EXPECT_TRUE(accounts->checkAdministratorPassword(4711, false));
        // A wrong password for the slot writes nothing.
        EXPECT_FALSE(logIn(QStringLiteral("veli"), QStringLiteral("73915")).succeeded());
        // The administrator's stored text is unchanged after both checks.
        EXPECT_EQ(column(QStringLiteral("AdminPasswordHash")).toString(), c.admin);
        // And so is the slot's.
        EXPECT_EQ(column(QStringLiteral("Password Hash 2")).toString(), c.slot);

        // The administrator's successful log-in rewrites its own hash.
        ASSERT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
        // Kept to compare after later log-ins.
        const QString admin = column(QStringLiteral("AdminPasswordHash")).toString();
        // Rewritten at the current count.
        EXPECT_TRUE(admin.startsWith(ours)) << admin.toStdString();
        // The slot still holds its old form.
        EXPECT_EQ(column(QStringLiteral("Password Hash 2")).toString(), c.slot) << "each waits for its own log-in";

        // The slot's own successful log-in rewrites it.
        ASSERT_TRUE(logIn(QStringLiteral("veli"), QStringLiteral("73914")).succeeded());
        const QString slot = column(QStringLiteral("Password Hash 2")).toString();
        // Rewritten at the current count too.
        EXPECT_TRUE(slot.startsWith(ours)) << slot.toStdString();

        // Made once: the next log-in finds the current count and keeps it.
        EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
        // Both log in again with the current hashes.
        EXPECT_TRUE(logIn(QStringLiteral("veli"), QStringLiteral("73914")).succeeded());
        // The same text: no new salt, so nothing was written this time.
        EXPECT_EQ(column(QStringLiteral("AdminPasswordHash")).toString(), admin);
        EXPECT_EQ(column(QStringLiteral("Password Hash 2")).toString(), slot);
    }
}

// Every value of every table, and the raw bytes of the file, searched for
// the typed passwords.
void expectNoClearPassword(const QString &path, const QList<qint32> &passwords)
{
    // Raw bytes of the database and its -wal and -journal files, if present.
    QByteArray bytes;
    // A sidecar that does not exist is skipped quietly.
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-journal")}) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll();
    }
    // Each password's decimal text must not appear in any byte.
    for (qint32 p : passwords)
        EXPECT_FALSE(bytes.contains(QByteArray::number(p))) << "the file holds the text " << p;

    // A named connection of its own, so the program's default connection is not disturbed.
    const QString name = QStringLiteral("scan-clear-passwords");
    {
        // SQLite driver, connection named as above.
        QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        conn.setDatabaseName(path);
        // Read-only, so the scan cannot change the file.
        conn.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        // ASSERT here returns from this helper only.
        ASSERT_TRUE(conn.open());
        // Every table the file holds, not only ProgInit.
        for (const QString &table : conn.tables()) {
            QSqlQuery q(conn);
            // Table name in brackets, as names with spaces need.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM [%1]").arg(table)));
            while (q.next()) {
                // Every column of every row.
                for (int i = 0; i < q.record().count(); ++i) {
                    const QVariant v = q.value(i);
                    // NULL is no value to search.
                    if (v.isNull())
                        continue;
                    // Each password against the value's text; contains also covers an exact match.
                    for (qint32 p : passwords) {
                        EXPECT_FALSE(v.toString() == QString::number(p) || v.toString().contains(QString::number(p)))
                            << table.toStdString() << "." << q.record().fieldName(i).toStdString() << " holds " << p;
                    }
                }
            }
        }
    }
    // Drops the named connection after its handles are out of scope.
    QSqlDatabase::removeDatabase(name);
}

// After setting passwords through the editor and logging in, only hashes are stored and no
// password's digits appear anywhere in the file.
TEST_F(OperatorsFixture, NoClearPasswordIsLeftInTheFileAfterAccountsWereSet)
{
    AccountsEditor editor(*accounts, admin, messages);
    // The first administrator password needs no current one.
    ASSERT_TRUE(editor.changeAdministratorPassword({}, QStringLiteral("583921"), QStringLiteral("583921")).changed);
    // Account 1 takes its first password with the administrator's consent.
    ASSERT_TRUE(editor.changeAccount(1, QStringLiteral("ayse"), {}, QStringLiteral("736194"),
                                     QStringLiteral("736194"), QStringLiteral("583921"), 1).changed);
    // Account 2 likewise, type 0.
    ASSERT_TRUE(editor.changeAccount(2, QStringLiteral("mehmet"), {}, QStringLiteral("914263"),
                                     QStringLiteral("914263"), QStringLiteral("583921"), 0).changed);
    // Changed again: the earlier hash is replaced, nothing clear appears.
    ASSERT_TRUE(editor.changeAccount(2, QStringLiteral("mehmet"), QStringLiteral("914263"),
                                     QStringLiteral("825364"), QStringLiteral("825364"),
                                     QStringLiteral("583921"), 0).changed);
    // A log-in, so its writes are in the file as well.
    ASSERT_TRUE(logIn(QStringLiteral("mehmet"), QStringLiteral("825364")).succeeded());

    // The clear column of the administrator stays NULL.
    EXPECT_TRUE(column(QStringLiteral("AdminPassword")).isNull());
    EXPECT_TRUE(column(QStringLiteral("Password 1")).isNull());
    // The administrator's password is stored as a hash.
    EXPECT_TRUE(PasswordHash::isHash(column(QStringLiteral("AdminPasswordHash")).toString()));
    EXPECT_TRUE(PasswordHash::isHash(column(QStringLiteral("Password Hash 2")).toString()));

    // Both the accounts object and the database are released before the scan opens the file
    // itself.
    accounts.reset();
    db.reset();
    // All four passwords typed in this test are searched for.
    expectNoClearPassword(path, {583921, 736194, 914263, 825364});
}

// A clear password from an older file is turned into a hash, and its clear value nulled, by that
// owner's first successful log-in; a failed one leaves it.
TEST_F(OperatorsFixture, AClearPasswordOfAnOlderFileIsHashedAndErasedAtItsFirstLogIn)
{
    // Clear values for the administrator and slot 2, hash columns left as they are.
    exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = 4711, [User Name 2] = 'veli', [Password 2] = 73914, "
                        "[User Type 2] = 0"));

    // The administrator logs in against the clear value.
    ASSERT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    // Its clear value is erased.
    EXPECT_TRUE(column(QStringLiteral("AdminPassword")).isNull());
    // Replaced by a hash.
    EXPECT_TRUE(PasswordHash::isHash(column(QStringLiteral("AdminPasswordHash")).toString()));
    // Other clear values wait for their own log-in.
    EXPECT_EQ(column(QStringLiteral("Password 2")).toInt(), 73914);

    // A wrong password leaves the clear value where it is.
    EXPECT_FALSE(logIn(QStringLiteral("veli"), QStringLiteral("73915")).succeeded());
    // Still the clear number.
    EXPECT_EQ(column(QStringLiteral("Password 2")).toInt(), 73914);
    // The right one converts it.
    ASSERT_TRUE(logIn(QStringLiteral("veli"), QStringLiteral("73914")).succeeded());
    // Now erased too.
    EXPECT_TRUE(column(QStringLiteral("Password 2")).isNull());

    // Both still log in, now through the hashes.
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("4711")).succeeded());
    EXPECT_TRUE(logIn(QStringLiteral("veli"), QStringLiteral("73914")).succeeded());

    // Released so the scan reads the file alone.
    accounts.reset();
    db.reset();
    // The account's password, converted in this test, is searched for.
    expectNoClearPassword(path, {73914});
}

// A clear value another tool left in the file is the number the old
// runtime reads from it, matched exactly with the typed whole number: a
// text in a legacy spelling is its number, never 0, a fraction matches no
// password, and what is no number matches none. A refused log-in changes
// nothing in the row; an accepted one leaves only the hash.
TEST_F(OperatorsFixture, AStoredClearValueIsTheNumberItSpellsAndMatchesOnlyThatNumber)
{
    // Each case stores one value in the clear column, then lists typed passwords that must log in
    // and ones that must be refused.
    const struct
    {
        // Label for the trace.
        const char *what;
        // Stored as is: integer, double or text, so its SQLite type varies.
        QVariant stored;
        QList<const char *> logIn;    // typed passwords that log in
        QList<const char *> refused;  // and ones that do not
    } cases[] = {
        {"a number", 1234, {"1234"}, {"0", "1235"}},
        {"its text", QStringLiteral("1234"), {"1234"}, {"0", "1233"}},
        {"a hexadecimal text", QStringLiteral("&H4D2"), {"1234"}, {"0", "4"}},
        {"another hexadecimal text", QStringLiteral("&H162E"), {"5678"}, {"0", "162"}},
        {"an octal text", QStringLiteral("&O2322"), {"1234"}, {"0", "2322"}},
        {"a D exponent", QStringLiteral("1D3"), {"1000"}, {"0", "1", "3"}},
        {"blanks around it", QStringLiteral(" 12 "), {"12"}, {"0", "13"}},
        // 1.5 read as a whole number would be 2.
        {"a fraction", 1.5, {}, {"2", "1", "0", "1.5"}},
        {"a fraction's text", QStringLiteral("1.5"), {}, {"2", "1", "0"}},
        {"no number", QStringLiteral("12a"), {}, {"0", "12"}},
        {"a number beyond a double", QStringLiteral("1E400"), {}, {"0"}},
    };
    // Every case for the administrator's column and again for slot 2's.
    for (const bool administrator : {true, false}) {
        // The name that logs in against that column.
        const QString name = administrator ? QStringLiteral("david") : QStringLiteral("veli");
        // Column names come from OperatorAccounts, so they match what the program reads.
        const QString clearColumn = administrator ? QString::fromLatin1(OperatorAccounts::kAdminPasswordColumn)
                                                  : OperatorAccounts::passwordColumn(2);
        const QString hashColumn = administrator ? QString::fromLatin1(OperatorAccounts::kAdminPasswordHashColumn)
                                                 : OperatorAccounts::passwordHashColumn(2);
        // Each stored value in turn.
        for (const auto &c : cases) {
            // Sets slot 2 to "veli", gives the administrator a hash of 4711, then puts the case's
            // value into the column under test and nulls its hash; for the administrator this
            // second update overwrites the hash just made.
            const auto store = [&] {
                exec(QStringLiteral("UPDATE ProgInit SET [User Name 2] = 'veli', [User Type 2] = 0, "
                                    "AdminPassword = NULL, AdminPasswordHash = :admin"),
                     {{QStringLiteral(":admin"), PasswordHash::make(QStringLiteral("4711"), kTestIterations)}});
                exec(QStringLiteral("UPDATE ProgInit SET [%1] = :clear, [%2] = NULL").arg(clearColumn, hashColumn),
                     {{QStringLiteral(":clear"), c.stored}});
            };
            // The case's value in place before any attempt.
            store();
            // quote() shows the value with its type, for the trace.
            const auto stored = db->scalar(QStringLiteral("SELECT quote([%1]) FROM ProgInit").arg(clearColumn));
            // Prints "?" when the quote could not be read.
            SCOPED_TRACE(std::string(administrator ? "administrator, " : "account, ") + c.what + ", stored as "
                         + (stored.ok() ? stored.value().toString().toStdString() : "?"));
            // Refused passwords first, while the clear value is still there.
            for (const char *typed : c.refused) {
                SCOPED_TRACE(std::string("typed ") + typed);
                // The whole row, so any write would show.
                const QVariantList before = row();
                messages.clear();
                // Withdraws the previous log-in, so each attempt starts from none.
                session.loginDialogCreated();
                // Every refusal is a plain Refused, even "0" against a value that is no number.
                EXPECT_EQ(logIn(name, QString::fromLatin1(typed)).outcome, LoginOutcome::Refused);
                // Told as a wrong password.
                EXPECT_EQ(messages.texts(), QStringList{kInvalid});
                EXPECT_EQ(row(), before) << "a refused log-in wrote";
            }
            // Then each accepted password.
            for (const char *typed : c.logIn) {
                SCOPED_TRACE(std::string("typed ") + typed);
                messages.clear();
                session.loginDialogCreated();
                // Logs in against the clear value.
                EXPECT_TRUE(logIn(name, QString::fromLatin1(typed)).succeeded());
                // A success tells nothing.
                EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
                // The clear value is erased by the success.
                EXPECT_TRUE(column(clearColumn).isNull());
                // The hash written verifies the typed text.
                EXPECT_TRUE(PasswordHash::verify(QString::fromLatin1(typed), column(hashColumn).toString()));
                // Puts the clear value back, so the next typed password meets it again.
                store();
            }
        }
    }
}

// The accounts editor takes such a value as the current password the same
// way: the right number changes it, 0 does not.
TEST_F(OperatorsFixture, TheAccountsEditorReadsALegacySpellingOfTheCurrentPassword)
{
    // The administrator's and slot 2's clear values in a legacy spelling; the other test takes
    // them as 1234 and 5678.
    exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = '&H4D2', [User Name 2] = 'veli', "
                        "[Password 2] = '&H162E', [User Type 2] = 0"));
    // The editor reads the same clear values.
    AccountsEditor editor(*accounts, admin, messages);
    // Current "0" is not the stored number.
    EXPECT_FALSE(editor.changeAdministratorPassword(QStringLiteral("0"), QStringLiteral("2468"),
                                                    QStringLiteral("2468")).changed);
    // The current account password "0" is refused though the administrator box is right.
    EXPECT_FALSE(editor.changeAccount(2, QStringLiteral("veli"), QStringLiteral("0"), QStringLiteral("50607"),
                                      QStringLiteral("50607"), QStringLiteral("1234"), 0).changed);
    // The right current account password, but "0" in the administrator box: refused.
    EXPECT_FALSE(editor.changeAccount(2, QStringLiteral("veli"), QStringLiteral("5678"), QStringLiteral("50607"),
                                      QStringLiteral("50607"), QStringLiteral("0"), 0).changed);
    // No refusal wrote anything; both texts are as stored.
    EXPECT_EQ(column(QStringLiteral("AdminPassword")).toString(), QStringLiteral("&H4D2"));
    EXPECT_EQ(column(QStringLiteral("Password 2")).toString(), QStringLiteral("&H162E"));

    // Only the two successes below must remain in the list.
    messages.clear();
    // Right current password and consent.
    EXPECT_TRUE(editor.changeAccount(2, QStringLiteral("veli"), QStringLiteral("5678"), QStringLiteral("50607"),
                                     QStringLiteral("50607"), QStringLiteral("1234"), 0).changed);
    // The administrator's current value is read the same way.
    EXPECT_TRUE(editor.changeAdministratorPassword(QStringLiteral("1234"), QStringLiteral("2468"),
                                                   QStringLiteral("2468")).changed);
    // Both changes told, in the order made.
    EXPECT_EQ(messages.texts(), (QStringList{QStringLiteral("Kullanıcı 2 şifresi değiştirildi!"),
                                             QStringLiteral("Yönetici şifresi değiştirildi!")}));
    // The new passwords log in.
    EXPECT_TRUE(logIn(QStringLiteral("veli"), QStringLiteral("50607")).succeeded());
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("2468")).succeeded());
}

// --- a log-in beside another station ------------------------------------------

// The old password of the administrator (4711) or of account 2, "veli"
// (73914), and the one another station's accounts editor saves instead.
struct Upkeep
{
    // Label for the trace.
    const char *what;
    // Whose password: the administrator's or slot 2's.
    bool administrator;
    QVariant clear;   // the stored clear value, or Null
    QString hash;     // the stored hash, or empty for Null

    // The name that logs in for this case.
    const char *name() const { return administrator ? "david" : "veli"; }
    // The password stored before the other station's change.
    const char *oldPassword() const { return administrator ? "4711" : "73914"; }
    // What the other station saves.
    const char *newPassword() const { return administrator ? "2468" : "50607"; }
    // The column that holds the clear value.
    QString clearColumn() const
    {
        return administrator ? QString::fromLatin1(OperatorAccounts::kAdminPasswordColumn)
                             : OperatorAccounts::passwordColumn(2);
    }
    // The column that holds the hash.
    QString hashColumn() const
    {
        return administrator ? QString::fromLatin1(OperatorAccounts::kAdminPasswordHashColumn)
                             : OperatorAccounts::passwordHashColumn(2);
    }
};

// Tests a log-in that must write a hash while another process uses the same database file.
class LogInBesideAnotherStation : public OperatorsFixture
{
protected:
    // Account 2 is "veli"; the password of c is stored as c says, the
    // administrator's of an account case as a hash of today's count.
    void store(const Upkeep &c)
    {
        // Gives the administrator a current-count hash of 4711 and slot 2 the name "veli", then
        // writes c's own columns; for an administrator case the second update replaces that hash.
        exec(QStringLiteral("UPDATE ProgInit SET [User Name 2] = 'veli', [User Type 2] = 0, "
                            "AdminPassword = NULL, AdminPasswordHash = :admin"),
             {{QStringLiteral(":admin"), PasswordHash::make(QStringLiteral("4711"), kTestIterations)}});
        // An empty hash is stored as NULL, not as empty text.
        exec(QStringLiteral("UPDATE ProgInit SET [%1] = :clear, [%2] = :hash").arg(c.clearColumn(), c.hashColumn()),
             {{QStringLiteral(":clear"), c.clear},
              {QStringLiteral(":hash"), c.hash.isEmpty() ? QVariant() : QVariant(c.hash)}});
    }

    // Both columns of c's password, each as SQLite quotes it (its type
    // shows: 73914 and '73914' differ).
    std::string quoted(const Upkeep &c) const
    {
        // Clear and hash columns, each quoted, joined by a space.
        auto v = db->scalar(QStringLiteral("SELECT quote([%1]) || ' ' || quote([%2]) FROM ProgInit")
                                .arg(c.clearColumn(), c.hashColumn()));
        // An unreadable row gives its error text instead of failing.
        return (v.ok() ? v->toString() : QStringLiteral("unreadable: ") + v.error()).toStdString();
    }

    // Another station's accounts editor changes c's password from the old to
    // the new one; what it told.
    QStringList saveOnAnotherStation(const Upkeep &c)
    {
        // Arguments: database path and iteration count, then what to change.
        QStringList change{path, QString::number(kTestIterations)};
        // Administrator: "admin", old and new passwords.
        if (c.administrator)
            change << QStringLiteral("admin") << QString::fromLatin1(c.oldPassword())
                   << QString::fromLatin1(c.newPassword());
        else
            change << QStringLiteral("account") << QStringLiteral("2") << QStringLiteral("veli")
                   << QString::fromLatin1(c.oldPassword()) << QString::fromLatin1(c.newPassword())
                   << QStringLiteral("4711");
        // A separate process, so its writes come through another connection as another station's
        // would.
        QProcess editor;
        editor.start(QStringLiteral(VT_ACCOUNTSEDITOR), change);
        // Waits at most 60 seconds.
        if (!editor.waitForFinished(60000)) {
            // A hung editor fails the test; it is then killed and reaped.
            ADD_FAILURE() << "the other station's editor did not end";
            editor.kill();
            editor.waitForFinished();
            return {};
        }
        // Its standard error explains a non-zero exit.
        EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();
        // Each non-empty line of its standard output is one thing it told.
        return QString::fromUtf8(editor.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }
};

// Another station's editor saves a new password while a log-in makes the
// hash of the old one it has just matched: the log-in goes through on the
// value it matched, says nothing, and leaves both columns as the editor
// saved them. From then on the new password logs in and the old one is
// refused, as the editor told.
TEST_F(LogInBesideAnotherStation, ASaveMadeDuringALogInsHashStands)
{
    // Clear values and hashes of another count: each has something to write at log-in.
    const Upkeep cases[] = {
        {"an account's clear password", false, 73914, {}},
        {"the administrator's clear password", true, 4711, {}},
        {"an account's hash of another count", false, {}, PasswordHash::make(QStringLiteral("73914"), 20)},
        {"the administrator's hash of another count", true, {}, PasswordHash::make(QStringLiteral("4711"), 20)},
    };
    // Every case sets the row up again.
    for (const Upkeep &c : cases) {
        SCOPED_TRACE(c.what);
        // c's old password in place.
        store(c);
        int saves = 0;
        QStringList told;
        std::string saved;
        // The hook runs inside the log-in, after it has matched the stored value and before it
        // writes the new form; here it runs the other station's save.
        test::OperatorAccountsSeam::beforeUpkeep(*accounts, [&] {
            // Counts how many times the hook ran.
            ++saves;
            // The save happens in the gap the hook opens.
            told = saveOnAnotherStation(c);
            // The row as the other station left it.
            saved = quoted(c);
        });
        messages.clear();
        // Logs in with the old password, which matched before the save.
        const bool loggedIn = logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded();
        // Removes the hook so later log-ins run plain.
        test::OperatorAccountsSeam::beforeUpkeep(*accounts, {});

        // The hook ran once, so the log-in made one write attempt.
        ASSERT_EQ(saves, 1) << "the log-in wrote nothing after its read";
        // The other station reported its change.
        EXPECT_EQ(told.join(u'|').toStdString(),
                  c.administrator ? "Yönetici şifresi değiştirildi!" : "Kullanıcı 2 şifresi değiştirildi!");
        // The log-in stands although the stored password changed under it.
        EXPECT_TRUE(loggedIn) << "the log-in stands on the value it matched";
        // It told nothing.
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // The row is exactly as the other station saved it: the log-in's own write did not replace
        // it.
        EXPECT_EQ(quoted(c), saved);
        // The clear value is gone, as the editor saves.
        EXPECT_TRUE(column(c.clearColumn()).isNull());
        // The hash is of the new password.
        EXPECT_TRUE(PasswordHash::verify(QString::fromLatin1(c.newPassword()), column(c.hashColumn()).toString()));

        // From now on the old password is refused.
        EXPECT_FALSE(logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded());
        EXPECT_TRUE(logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.newPassword())).succeeded());
        // The hash is already at the current count, so this log-in wrote nothing.
        EXPECT_EQ(quoted(c), saved);
    }
}

// Where another station holds the write lock, a log-in that matched a clear
// value waits a second at most to write the hash, far short of the file's
// busy time: it goes through, the clear value stays, and the next log-in
// on a free file writes it.
TEST_F(LogInBesideAnotherStation, ALogInBesideAHeldFileWaitsASecondAtMostToWriteTheHash)
{
    // Only clear values, which a log-in must turn into hashes.
    const Upkeep cases[] = {
        {"an account", false, 73914, {}},
        {"the administrator", true, 4711, {}},
    };
    // Each case gets its own held file.
    for (const Upkeep &c : cases) {
        SCOPED_TRACE(c.what);
        store(c);
        // The row before the log-in, quoted.
        const std::string before = quoted(c);
        // Another process holds the write lock through an update that changes no value.
        test::FileHeldByPeer peer(path, QStringLiteral("UPDATE ProgInit SET [BackupDay] = [BackupDay]"),
                                  test::PeerLock::Writing);
        // The lock must be in place before the log-in.
        ASSERT_TRUE(peer.held());
        messages.clear();
        // Filled inside the scope below.
        bool loggedIn = false;
        int locksMet = 0;
        int waits = 0;
        QElapsedTimer took;
        qint64 tookMs = 0;
        {
            // The file's own busy time, counted.
            const db::BusyWaitLimit fileBusyTime(*db, db->busyTimeoutMs());
            // Timed around the log-in only.
            took.start();
            loggedIn = logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded();
            tookMs = took.elapsed();
            // Read before the limit object goes out of scope.
            locksMet = fileBusyTime.locksMet();
            waits = fileBusyTime.waits();
        }
        // Recorded in gtest's output as a property of the test.
        RecordProperty(std::string(c.administrator ? "administrator" : "account") + "_login_beside_held_lock_ms",
                       int(tookMs));
        // The log-in goes through despite the held lock.
        EXPECT_TRUE(loggedIn);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // At least one lock met: the write was tried.
        EXPECT_GE(locksMet, 1) << "the write of the hash was not tried";
        // At least one wait: it did not give up at once.
        EXPECT_GE(waits, 1) << "the write of the hash did not wait for the other station at all";
        // Shorter than half the busy time.
        EXPECT_LT(tookMs, db->busyTimeoutMs() / 2) << "the log-in waited for the file's busy time";
        // The clear value and NULL hash are still stored.
        EXPECT_EQ(quoted(c), before);
        // The other process lets the file go.
        ASSERT_TRUE(peer.release());

        // On the free file the log-in writes the hash.
        ASSERT_TRUE(logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded());
        // The clear value is erased now.
        EXPECT_TRUE(column(c.clearColumn()).isNull());
        EXPECT_TRUE(PasswordHash::verify(QString::fromLatin1(c.oldPassword()), column(c.hashColumn()).toString()));
    }
}

// Beside another station that commits a row every 10 ms, a log-in that
// matched a clear password writes its hash: its write waits out the other
// station's commit instead of giving up at the lock it meets. So that every
// log-in meets one, each writes just as the other station is in the middle
// of a commit: a read of a second connection of this station, which does
// not wait then, is refused. Where the other station still holds the file
// after the write's second (a busy machine), the log-in goes through all
// the same, tells nothing and leaves the row as it was, and a later log-in
// writes the hash.
TEST_F(LogInBesideAnotherStation, ALogInBesideSteadyCommitsWritesTheHash)
{
    // Half administrator, half account log-ins.
    constexpr int kLogIns = 10;
    // A separate process inserts a row every 10 ms through its own connection.
    test::SteadyWriter writer(QStringLiteral(VT_DBPEER), path, 10,
                              QStringLiteral("INSERT INTO AccessDatas ([Panel ID], [Kapi ID], [ID], [Tarih], [Kod]) "
                                             "VALUES (7, 1, 1, '2025-03-17 12:00:00', 1)"));
    // Log-ins only start once the other station is committing.
    ASSERT_TRUE(writer.waitWriting());
    // The open reads the file, so it waits as any connection does; only the
    // reads that look for a commit do not.
    auto peek = db::Database::open(path);
    ASSERT_TRUE(peek.ok()) << peek.error().toStdString();
    // Stays true unless a wait for a commit times out.
    bool metCommit = true;
    QElapsedTimer sinceCommitMet;
    // Before each log-in's write, polls until a no-wait read is refused as held by another
    // station, then starts the timer.
    test::OperatorAccountsSeam::beforeUpkeep(*accounts, [&] {
        // Busy wait 0 makes each read fail at once instead of waiting for the lock.
        const db::BusyWaitLimit noWait(*peek, 0);
        // Gives up looking after 30 seconds.
        const QDeadlineTimer deadline(30000);
        for (;;) {
            const auto read = peek->scalar(QStringLiteral("SELECT max(rowid) FROM AccessDatas"));
            // A failed read for a lock held by another station means a commit is in progress.
            if (!read.ok() && db::heldByAnotherStation(read.status()))
                break;
            if (deadline.hasExpired()) {
                // No commit met; reported at the end.
                metCommit = false;
                break;
            }
            // 100 µs between polls.
            QThread::usleep(100);
        }
        // Started when the commit was met, so the elapsed time measures how long the write waited
        // from there.
        sinceCommitMet.start();
    });
    // True when the clear column is NULL and the hash verifies the old password.
    const auto hashWritten = [&](const Upkeep &c) {
        return column(c.clearColumn()).isNull()
            && PasswordHash::verify(QString::fromLatin1(c.oldPassword()), column(c.hashColumn()).toString());
    };
    // Log-ins whose first attempt wrote the hash.
    int written = 0;
    // Descriptions of log-ins that left the clear value.
    QStringList kept;
    // One 120-second budget shared by all later log-ins.
    const QDeadlineTimer laterLogIns(120000);
    for (int i = 0; i < kLogIns; ++i) {
        // Even i is the administrator, odd i slot 2.
        const Upkeep c = i % 2 ? Upkeep{"an account", false, 73914, {}} : Upkeep{"the administrator", true, 4711, {}};
        SCOPED_TRACE(std::to_string(i) + ", " + c.what);
        // Puts the clear value back each time.
        store(c);
        // For comparing when the write did not happen.
        const std::string before = quoted(c);
        messages.clear();
        // Each log-in must succeed whatever its write did.
        EXPECT_TRUE(logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded());
        // Time from the commit met to the end of the log-in.
        const qint64 upkeepMs = sinceCommitMet.elapsed();
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        // Written at the first try: counted and done.
        if (hashWritten(c)) {
            ++written;
            continue;
        }
        EXPECT_EQ(quoted(c), before);
        // Under 1000 ms, the write gave up before its second; the test fails that.
        if (upkeepMs < 1000) {
            ADD_FAILURE() << "the write of the hash gave up after " << upkeepMs << " ms, before its second";
            continue;
        }
        // Counts further log-ins until one writes the hash.
        int later = 0;
        // Stops when the hash is written or the shared budget runs out.
        while (!hashWritten(c) && !laterLogIns.hasExpired()) {
            ++later;
            messages.clear();
            // Each further log-in also succeeds and tells nothing.
            EXPECT_TRUE(logIn(QString::fromLatin1(c.name()), QString::fromLatin1(c.oldPassword())).succeeded());
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
        }
        EXPECT_TRUE(hashWritten(c)) << "no later log-in wrote the hash";
        // Index, wait time and how many log-ins later it was written.
        kept << QStringLiteral("%1 (%2 ms; written at log-in %3 after it)").arg(i).arg(upkeepMs).arg(later);
    }
    // Removes the hook before stopping the writer.
    test::OperatorAccountsSeam::beforeUpkeep(*accounts, {});
    // Stops the other process and collects its counts.
    const test::SteadyWriter::Outcome wrote = writer.stop();
    // The other process must have run without error.
    ASSERT_TRUE(wrote.ok) << wrote.error.toStdString();
    // At least one poll met a commit.
    EXPECT_TRUE(metCommit) << "no commit of the other station met";
    // Written-first-time count, for the output.
    RecordProperty("hashes_written", QStringLiteral("%1 of %2").arg(written).arg(kLogIns).toStdString());
    RecordProperty("clear_values_kept", kept.join(QStringLiteral(", ")).toStdString());
    RecordProperty("other_station", QStringLiteral("%1 commits, %2 failed, longest %3 ms")
                                        .arg(wrote.commits).arg(wrote.failures).arg(wrote.longestMs)
                                        .toStdString());
    // The other process committed at least once.
    EXPECT_GT(wrote.commits, 0);
    // None of its commits failed.
    EXPECT_EQ(wrote.failures, 0) << wrote.error.toStdString();
}

// A ProgInit without hash columns gets AdminPasswordHash and Password Hash 1 to 10 from
// ensureColumns, which can run twice, and its clear values still log in.
TEST_F(OperatorsFixture, TheHashColumnsAreAddedToAnOlderFile)
{
    // A file from before the hash columns: drop them by rebuilding ProgInit.
    exec(QStringLiteral("CREATE TABLE Old AS SELECT [AdminPassword], [User Name 1], [Password 1], [User Type 1] "
                        "FROM ProgInit"));
    // Drops the full table after copying four columns.
    exec(QStringLiteral("DROP TABLE ProgInit"));
    // The copy takes ProgInit's name.
    exec(QStringLiteral("ALTER TABLE Old RENAME TO ProgInit"));
    // Clear values for the administrator and slot 1.
    exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = 5, [User Name 1] = 'ali', [Password 1] = 12"));
    // Confirms the hash column is gone.
    ASSERT_FALSE(db->columnNames(QStringLiteral("ProgInit")).contains(QStringLiteral("AdminPasswordHash")));

    // Adds the missing columns.
    ASSERT_TRUE(accounts->ensureColumns().ok());
    const QStringList columns = db->columnNames(QStringLiteral("ProgInit"));
    EXPECT_TRUE(columns.contains(QStringLiteral("AdminPasswordHash")));
    // One hash column per slot, 1 to 10.
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(columns.contains(QStringLiteral("Password Hash %1").arg(n)));
    // Running it again must not fail on columns that exist.
    ASSERT_TRUE(accounts->ensureColumns().ok()); // twice is harmless
    // The administrator logs in with the clear 5.
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("5")).succeeded());
}

// A file without the hash columns: the start could not add them (another
// station held the file, a read-only file), or an earlier build made it.
class WithoutHashColumns : public OperatorsFixture
{
protected:
    // Every test starts from a table with no hash column and clear values for the administrator
    // and slot 2.
    void SetUp() override
    {
        // The fixture's own set-up first, which gives the table its hash columns.
        OperatorsFixture::SetUp();
        // Drops them.
        dropHashColumns();
        // Administrator 4711, slot 2 "veli" with 73914, monitor-only.
        exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = 4711, [User Name 2] = 'veli', "
                            "[Password 2] = 73914, [User Type 2] = 0"));
    }

    // Drops every ProgInit column whose name contains "Hash".
    void dropHashColumns()
    {
        // The list is read once before any column is dropped.
        for (const QString &c : db->columnNames(QStringLiteral("ProgInit")))
            if (c.contains(QLatin1String("Hash")))
                exec(QStringLiteral("ALTER TABLE ProgInit DROP COLUMN [%1]").arg(c));
    }
    // ProgInit's columns whose name contains "Hash".
    QStringList hashColumns() const
    {
        return db->columnNames(QStringLiteral("ProgInit")).filter(QStringLiteral("Hash"));
    }
};

// Every log-in reads the clear values: the right password passes, a wrong
// one is refused, and each clear value stays where it is, for only the
// write of its hash erases it.
TEST_F(WithoutHashColumns, LogInsReadTheClearValuesAndKeepThem)
{
    using O = LoginOutcome;
    // name and password as typed, and the expected outcome.
    const struct
    {
        const char *name;
        const char *password;
        LoginOutcome outcome;
    } cases[] = {
        {"david", "4711", O::Administrator}, {"david", "4712", O::Refused}, {"veli", "73914", O::Account},
        {"veli", "73915", O::Refused},       {"ali", "0", O::Refused},
    };
    // The row before any log-in.
    const QVariantList stored = row();
    // Each attempt in turn.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        messages.clear();
        // Withdraws the previous log-in.
        session.loginDialogCreated();
        EXPECT_EQ(logIn(QString::fromUtf8(c.name), QString::fromUtf8(c.password)).outcome, c.outcome);
        // Only refusals tell something.
        EXPECT_EQ(messages.texts(), c.outcome == O::Refused ? QStringList{kInvalid} : QStringList{});
        // No attempt, right or wrong, changed the row.
        EXPECT_EQ(row(), stored);
    }
    // Slot 2 counts as having a password through its clear value.
    EXPECT_TRUE(accounts->slot(2).hasPassword);
    // Slot 1 has none, which is why "ali" with "0" is refused.
    EXPECT_FALSE(accounts->slot(1).hasPassword);
    // No log-in added the hash columns.
    EXPECT_TRUE(hashColumns().isEmpty());
}

// A password saved there adds the columns first and is stored as its hash,
// its clear value erased. Where the columns cannot be added (another
// station holds the write lock) nothing is written and the editor says
// so, the reason in the operator's words.
TEST_F(WithoutHashColumns, ASavedPasswordAddsTheColumnsFirst)
{
    // Each case saves one password with or without a held file and checks what is told and stored.
    const struct
    {
        const char *what;
        // The administrator cases set its first password: its clear value is NULL then.
        bool account;   // else the administrator's first password
        // Another process holds the write lock during the save.
        bool held;
        // The one text the editor must show.
        const char *told;
        const char *hashColumn;
        const char *clearColumn;
    } cases[] = {
        {"the administrator's", false, false, "Yönetici şifresi değiştirildi!", "AdminPasswordHash", "AdminPassword"},
        {"the administrator's, file held", false, true, kNotSavedHeld, "AdminPasswordHash", "AdminPassword"},
        {"an account's", true, false, "Kullanıcı 2 şifresi değiştirildi!", "Password Hash 2", "Password 2"},
        {"an account's, file held", true, true, kNotSavedHeld, "Password Hash 2", "Password 2"},
    };
    // Each case starts with no hash columns.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops columns added by the previous case.
        dropHashColumns();
        // Account cases get administrator 4711 for consent; administrator cases get NULL, so no
        // current password is asked.
        exec(QStringLiteral("UPDATE ProgInit SET AdminPassword = :admin, [Password 2] = 73914"),
             {{QStringLiteral(":admin"), c.account ? QVariant(4711) : QVariant()}});
        // Compared when the held case must write nothing.
        const QVariantList stored = row();
        // Waits only 100 ms for the lock during the held case.
        std::optional<db::BusyWaitLimit> shortWait;
        // Created only for held cases.
        std::unique_ptr<test::FileHeldByPeer> peer;
        if (c.held) {
            // Set before the lock is taken.
            shortWait.emplace(*db, 100);
            // The same no-op update as above holds the write lock.
            peer = std::make_unique<test::FileHeldByPeer>(
                path, QStringLiteral("UPDATE ProgInit SET [BackupDay] = [BackupDay]"), test::PeerLock::Writing);
            // The lock must be in place before the save.
            ASSERT_TRUE(peer->held());
        }
        messages.clear();
        // A new editor per case.
        AccountsEditor editor(*accounts, admin, messages);
        // Account: slot 2 from 73914 to 50607 with consent 4711. Administrator: first password
        // 2468.
        const bool changed =
            c.account ? editor.changeAccount(2, QStringLiteral("veli"), QStringLiteral("73914"),
                                             QStringLiteral("50607"), QStringLiteral("50607"),
                                             QStringLiteral("4711"), 0)
                            .changed
                      : editor.changeAdministratorPassword({}, QStringLiteral("2468"), QStringLiteral("2468")).changed;
        // Releases the lock before anything is checked.
        if (peer) {
            ASSERT_TRUE(peer->release());
        }
        // Back to the database's full busy time.
        shortWait.reset();
        // Saved exactly when the file was free.
        EXPECT_EQ(changed, !c.held);
        // The message: changed, or not saved because of the held file.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.told)});
        // Held: the row and the columns are as before.
        if (c.held) {
            EXPECT_EQ(row(), stored);
            EXPECT_TRUE(hashColumns().isEmpty());
            continue;
        }
        // Eleven: the administrator's plus one per slot.
        EXPECT_EQ(hashColumns().size(), 11);
        // The saved password is stored as a hash.
        EXPECT_TRUE(PasswordHash::isHash(column(QString::fromUtf8(c.hashColumn)).toString()));
        // And its clear value is erased.
        EXPECT_TRUE(column(QString::fromUtf8(c.clearColumn)).isNull());
        // The new password logs in.
        EXPECT_EQ(logIn(c.account ? QStringLiteral("veli") : QStringLiteral("david"),
                        c.account ? QStringLiteral("50607") : QStringLiteral("2468"))
                      .succeeded(),
                  true);
    }
}

// --- accounts editor ------------------------------------------------------------------

class EditorTest : public LoginTest
{
protected:
    // Also seeds the log-in accounts, so slot 1 is "ali" with 12.
    void SetUp() override
    {
        // LoginTest's set-up, which creates accounts.
        LoginTest::SetUp();
        // Built here because the editor needs accounts, which exists only after set-up.
        editorStore.emplace(*accounts, admin, messages);
    }

    // Empty until SetUp runs.
    std::optional<AccountsEditor> editorStore;
    // Valid only after SetUp.
    AccountsEditor &editor() { return *editorStore; }

    // Slot 1 is "ali" with password 12; the administrator's is 4711.
    AccountsEditor::Result change(const char *user, const char *old, const char *pw, const char *repeat,
                                  const char *adminPw, int slot = 1, int type = 1)
    {
        // The defaults: slot 1, type 1.
        return editor().changeAccount(slot, QString::fromUtf8(user), QString::fromUtf8(old), QString::fromUtf8(pw),
                                    QString::fromUtf8(repeat), QString::fromUtf8(adminPw), type);
    }
};

// Each refused change tells one message, names the box to focus, says whether its text is
// selected, and leaves the row unchanged.
TEST_F(EditorTest, RefusedAccountChangesWriteNothing)
{
    using B = AccountsEditor::Box;
    // message: the only text; box: which field; select: whether its text is selected.
    struct Case { const char *user, *old, *pw, *repeat, *adminPw; const char *message; B box; bool select; };
    // Checks in order: numbers first (a non-numeric current or an empty new password), then the
    // name, then current password, repetition and administrator consent.
    const Case cases[] = {
        {"ali", "x", "20", "20", "4711", "Şifre olarak sadece sayısal değer giriniz", B::None, false},
        {"ali", "12", "", "", "4711", "Şifre olarak sadece sayısal değer giriniz", B::None, false},
        {"   ", "12", "20", "20", "4711", "Lütfen geçerli bir kullanıcı adı giriniz", B::txtUser, false},
        {"david", "12", "20", "20", "4711", "Kullanıcı adı olarak 'David' girilemez", B::txtUser, false},
        {" David ", "12", "20", "20", "4711", "Kullanıcı adı olarak 'David' girilemez", B::txtUser, false},
        {"DAVIR", "12", "20", "20", "4711", "Kullanıcı adı olarak 'David' girilemez", B::txtUser, false},
        {"DAVID", "12", "20", "20", "4711", "Kullanıcı adı olarak 'David' girilemez", B::txtUser, false},
        {"ali", "13", "20", "20", "4711", "Mevcut kullanıcı şifresini doğru olarak giriniz!", B::txtOld, true},
        {"ali", "12", "20", "21", "4711", "Yeni kullanıcı şifresini tekrar doğru olarak giriniz!", B::txtNewR, true},
        {"ali", "12", "20", "20", "4712",
         "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!", B::txtAdminPassword, true},
        {"ali", "12", "20", "20", "",
         "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!", B::txtAdminPassword, true},
        // Typed values are compared as they are, not rounded as the log-in
        // rounds them: 11.5 is not 12, 20.4 is not 20, 4711.4 is not 4711.
        {"ali", "11.5", "20", "20", "4711", "Mevcut kullanıcı şifresini doğru olarak giriniz!", B::txtOld, true},
        {"ali", "12", "20", "20.4", "4711", "Yeni kullanıcı şifresini tekrar doğru olarak giriniz!", B::txtNewR, true},
        {"ali", "12", "20", "20", "4711.4",
         "Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!", B::txtAdminPassword, true},
    };
    // Taken once: no case may change the row.
    const QVariantList before = row();
    // All cases share one editor and one row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // Only this case's message remains.
        messages.clear();
        // Via the helper, slot 1, type 1.
        const AccountsEditor::Result r = change(c.user, c.old, c.pw, c.repeat, c.adminPw);
        // Nothing changed.
        EXPECT_FALSE(r.changed);
        // The box to focus.
        EXPECT_EQ(r.box, c.box);
        // Selected text only for wrong passwords, not for bad numbers or names.
        EXPECT_EQ(r.selectText, c.select);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        // The row matches the one read before the first case.
        EXPECT_EQ(row(), before);
    }
}

// One accepted change stores trimmed name, new password and type 0 together; the old name stops
// logging in and the new one logs in without rights.
TEST_F(EditorTest, AnAcceptedChangeSetsNamePasswordAndTypeTogether)
{
    // Slot 1 renamed "  Ali Veli " with password 21, type 0.
    const AccountsEditor::Result r = change("  Ali Veli ", "12", "21", "21", "4711", 1, 0);
    EXPECT_TRUE(r.changed);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Kullanıcı 1 şifresi değiştirildi!")});
    // Read back through the editor.
    const AccountsEditor::SlotView view = editor().showSlot(1);
    // Blanks around the name removed, inner one kept.
    EXPECT_EQ(view.name, QStringLiteral("Ali Veli"));
    // Type 0 shown as option 0.
    EXPECT_EQ(view.typeOption, 0);

    // The old name and password are gone.
    EXPECT_FALSE(logIn(QStringLiteral("ali"), QStringLiteral("12")).succeeded());
    ASSERT_TRUE(logIn(QStringLiteral("Ali Veli"), QStringLiteral("21")).succeeded());
    // Type 0 gives no rights.
    EXPECT_EQ(session.supervisor(), 0);
}

// Slot 7 has no password, so an empty current password is accepted, but only with the
// administrator's right password; afterwards the current one is required.
TEST_F(EditorTest, AnEmptySlotTakesItsFirstPasswordWithTheAdministratorsConsent)
{
    // An unused slot.
    ASSERT_FALSE(editor().showSlot(7).hasPassword);
    messages.clear();
    // Consent "1" is wrong: no change.
    EXPECT_FALSE(change("ayse", "", "31", "31", "1", 7).changed);
    // Right consent 4711.
    EXPECT_TRUE(change("ayse", "", "31", "31", "4711", 7).changed);
    // The last message is the change.
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Kullanıcı 7 şifresi değiştirildi!"));
    // The slot now holds a password.
    EXPECT_TRUE(editor().showSlot(7).hasPassword);
    ASSERT_TRUE(logIn(QStringLiteral("ayse"), QStringLiteral("31")).succeeded());
    // Default type 1 gives rights.
    EXPECT_EQ(session.supervisor(), 1);
    // From now on its current password is asked for.
    messages.clear();
    // An empty current password is refused now.
    EXPECT_FALSE(change("ayse", "", "32", "32", "4711", 7).changed);
    // Told as not numeric.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Şifre olarak sadece sayısal değer giriniz")});
}

// Only the reserved forms are refused; "dAvid" is stored and logs in.
TEST_F(EditorTest, OtherLetterCaseFormsAreAcceptedAsAccountNames)
{
    // Slot 8, empty before.
    EXPECT_TRUE(change("dAvid", "", "44", "44", "4711", 8).changed);
    EXPECT_TRUE(logIn(QStringLiteral("dAvid"), QStringLiteral("44")).succeeded());
}

// Type 7 in slot 6 shows as option 0 while the row stays as stored.
TEST_F(EditorTest, ShowingASlotWithAnOddTypeWritesNothing)
{
    // An odd type and a name, written straight to the table.
    exec(QStringLiteral("UPDATE ProgInit SET [User Type 6] = 7, [User Name 6] = 'x'"));
    // The row before the editor reads it.
    const QVariantList before = row();
    // The odd type shows as option 0.
    EXPECT_EQ(editor().showSlot(6).typeOption, 0);
    // The name is shown as stored.
    EXPECT_EQ(editor().showSlot(6).name, QStringLiteral("x"));
    // Showing wrote nothing.
    EXPECT_EQ(row(), before);
}

// Numbers are checked first, then the current password, then the repetition; the last case changes
// the password and the test logs in with it.
TEST_F(EditorTest, AdministratorPasswordChecksInOrder)
{
    using B = AccountsEditor::Box;
    // old, pw, repeat typed; message, box and changed expected.
    struct Case { const char *old, *pw, *repeat; const char *message; B box; bool changed; };
    // Every case but the last is refused, so each meets 4711 as current.
    const Case cases[] = {
        {"4711", "x", "x", "Yönetici şifresi olarak sadece sayısal değer giriniz", B::None, false},
        {"", "1", "1", "Yönetici şifresi olarak sadece sayısal değer giriniz", B::None, false},
        {"4710", "1", "1", "Mevcut yönetici şifresini doğru olarak giriniz!", B::txtOldAdmin, false},
        {"4711", "1", "2", "Yeni Yönetici şifresini tekrar doğru olarak giriniz!", B::txtNewRAdmin, false},
        {"4711.4", "1", "1", "Mevcut yönetici şifresini doğru olarak giriniz!", B::txtOldAdmin, false},
        {"4711", "1", "1.4", "Yeni Yönetici şifresini tekrar doğru olarak giriniz!", B::txtNewRAdmin, false},
        {"4711", "1", "1", "Yönetici şifresi değiştirildi!", B::None, true},
    };
    // One editor for all cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        // Taken before each case; only refused ones compare it.
        const QVariantList before = row();
        // Current, new and repeat, as typed.
        const AccountsEditor::Result r = editor().changeAdministratorPassword(
            QString::fromUtf8(c.old), QString::fromUtf8(c.pw), QString::fromUtf8(c.repeat));
        // Only the last case changes.
        EXPECT_EQ(r.changed, c.changed);
        EXPECT_EQ(r.box, c.box);
        // Exactly one message each.
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)});
        if (!c.changed) {
            // A refused change wrote nothing.
            EXPECT_EQ(row(), before);
        }
    }
    // The password changed to 1 logs in.
    EXPECT_TRUE(logIn(QStringLiteral("david"), QStringLiteral("1")).succeeded());
}

// With the administrator's password 0, an empty consent box is taken as 0 and an account change
// goes through.
TEST_F(EditorTest, AnEmptyAdministratorBoxReadsAsZero)
{
    // Changes the administrator's password to 0.
    ASSERT_TRUE(editor().changeAdministratorPassword(QStringLiteral("4711"), QStringLiteral("0"),
                                                   QStringLiteral("0")).changed);
    // Empty consent matches 0.
    EXPECT_TRUE(change("ali", "12", "20", "20", "").changed);
}

// "20.5" saved as a password is stored as 20, since the log-in's half to even rounding gives 20;
// "20" and "20.5" both log in.
TEST_F(EditorTest, AFractionIsKeptAsTheWholeNumberTheLogInCompares)
{
    // New password and repeat "20.5".
    ASSERT_TRUE(change("ali", "12", "20.5", "20.5", "4711").changed);
    // Plain 20 logs in.
    EXPECT_TRUE(logIn(QStringLiteral("ali"), QStringLiteral("20")).succeeded());
    // "20.5" rounds to 20 too.
    EXPECT_TRUE(logIn(QStringLiteral("ali"), QStringLiteral("20.5")).succeeded());
}

// A typed number a double cannot hold (too large, or too small to be told
// from 0) is no number, as such a stored value is, and never 0: in every
// box of the editor it is refused as a text that is not a number is (in
// the administrator box, as a wrong administrator password), and the
// log-in refuses it as no number. A spelling of 0 is 0 throughout.
TEST_F(EditorTest, ANumberADoubleCannotHoldIsNoNumberAndNeverZero)
{
    using B = AccountsEditor::Box;
    using R = AccountsEditor::Result;
    // The refusal for an account password box.
    const QString notNumeric = QStringLiteral("Şifre olarak sadece sayısal değer giriniz");
    // The refusal for an administrator password box.
    const QString adminNotNumeric = QStringLiteral("Yönetici şifresi olarak sadece sayısal değer giriniz");
    // The refusal for the consent box of an account change.
    const QString adminNeeded =
        QStringLiteral("Kullanıcı şifresini değiştirmek için Yönetici şifresinin de girilmesi gerekir!");
    // The administrator's password and slot 1's ("ali") are both 0; the
    // typed text goes into one box, every other box holds what passes.
    struct Box
    {
        // Label for the trace.
        const char *where;
        // Runs the change with the typed text in this box only.
        std::function<R(const QString &)> change;
        // The message expected when the text is no number.
        QString refusal;
        // The box to focus.
        B box;
    };
    // Each box with passing values elsewhere; current passwords are "0", matching the zeroed
    // passwords.
    const Box boxes[] = {
        {"new administrator password",
         [&](const QString &t) { return editor().changeAdministratorPassword(QStringLiteral("0"), t, t); },
         adminNotNumeric, B::None},
        {"its repetition",
         [&](const QString &t) {
             // New password 0, repeat the typed text.
             return editor().changeAdministratorPassword(QStringLiteral("0"), QStringLiteral("0"), t);
         },
         adminNotNumeric, B::None},
        {"current administrator password",
         [&](const QString &t) {
             // Current password the typed text, new 5.
             return editor().changeAdministratorPassword(t, QStringLiteral("5"), QStringLiteral("5"));
         },
         adminNotNumeric, B::None},
        {"new account password",
         [&](const QString &t) {
             // Slot 1 "ali", current 0, new and repeat the typed text, consent 0.
             return editor().changeAccount(1, QStringLiteral("ali"), QStringLiteral("0"), t, t, QStringLiteral("0"), 1);
         },
         notNumeric, B::None},
        {"current account password",
         [&](const QString &t) {
             // Current account password the typed text.
             return editor().changeAccount(1, QStringLiteral("ali"), t, QStringLiteral("5"), QStringLiteral("5"),
                                           QStringLiteral("0"), 1);
         },
         notNumeric, B::None},
        {"administrator box of an account change",
         [&](const QString &t) {
             // Consent the typed text; refused as a wrong administrator password, with its box
             // focused.
             return editor().changeAccount(1, QStringLiteral("ali"), QStringLiteral("0"), QStringLiteral("5"),
                                           QStringLiteral("5"), t, 1);
         },
         adminNeeded, B::txtAdminPassword},
    };
    struct Typed
    {
        // As typed, blanks and a D exponent included.
        const char *text;
        // true when the text is a spelling of 0.
        bool zero;   // a spelling of 0
    };
    // Overflowing or underflowing exponents are no number; a zero mantissa with any exponent is 0.
    const Typed typed[] = {
        {"1E400", false}, {"-1E400", false}, {"1E-400", false}, {" 1D-400 ", false}, {"0.5E-400", false},
        {"0E400", true},  {"0E-400", true},  {"-0D999", true},
    };
    // Resets both passwords to 0 before each attempt, since a zero spelling changes one.
    const auto zeroPasswords = [&] {
        // Administrator's password 0.
        ASSERT_TRUE(accounts->setAdministratorPassword(0).ok());
        // Slot 1 "ali" with 0, type 1.
        ASSERT_TRUE(accounts->writeSlot(1, QStringLiteral("ali"), 0, 1).ok());
    };
    // Each typed text goes through every box and then both log-ins.
    for (const Typed &t : typed) {
        const QString text = QString::fromLatin1(t.text);
        SCOPED_TRACE(std::string("typed \"") + t.text + "\"");
        for (const Box &b : boxes) {
            SCOPED_TRACE(b.where);
            // Undoes any change made by the previous box.
            zeroPasswords();
            messages.clear();
            // For the refused cases.
            const QVariantList before = row();
            // Runs this box's change.
            const R r = b.change(text);
            // Changed only for a spelling of 0.
            EXPECT_EQ(r.changed, t.zero);
            // A zero spelling passes; nothing else to check.
            if (t.zero)
                continue;
            // The box's own refusal text.
            EXPECT_EQ(messages.texts(), QStringList{b.refusal});
            EXPECT_EQ(r.box, b.box);
            // A refused change left the row.
            EXPECT_EQ(row(), before) << "a refused change wrote";
        }
        // The administrator and slot 1 each log in with the typed text.
        for (const char *name : {"david", "ali"}) {
            SCOPED_TRACE(std::string("log-in of ") + name);
            zeroPasswords();
            // A fresh session, so loggedIn shows this attempt only.
            session = OperatorSession();
            messages.clear();
            // Both passwords are 0 here.
            const LoginResult r = logIn(QString::fromLatin1(name), text);
            if (t.zero) {
                // A spelling of 0 matches the password 0.
                EXPECT_TRUE(r.succeeded());
                continue;
            }
            // Every other text is reported as no number, never as 0.
            EXPECT_EQ(r.outcome, LoginOutcome::NotNumeric);
            EXPECT_EQ(session.loggedIn(), 0);
            // Told with the not-numeric text.
            EXPECT_EQ(messages.texts(), QStringList{kNotNumeric});
        }
    }
}

} // namespace
