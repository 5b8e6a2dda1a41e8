#pragma once

// The operator accounts kept in the single ProgInit row: the administrator's
// password and ten account slots, each with a name, a password and a type
// (1 = "İzleme+Kontrol", administrator rights after log-in; 0 = "Sadece
// İzleme"). Every call reads or writes the row again, so a change made by
// the accounts editor is in force at the very next log-in.
//
// Passwords are whole numbers typed as text. They are stored only as salted
// hashes (passwordhash.h) of the number's plain decimal form, in the columns
// AdminPasswordHash and "Password Hash " + n. Older files keep the number in
// the clear in AdminPassword / "Password " + n; such a value still logs in,
// and is replaced by its hash and erased at the first successful log-in. A
// hash made with another iteration count is made again the same way.
//
// A file may lack the hash columns (the start could not add them: another
// station held the file, a read-only file). Every read then works from the
// clear column alone, a missing hash reading as none, and a clear value that
// logs in is left as it is: it is erased only by the write of its hash. A
// password saved on such a file adds the columns first.
//
// A log-in's own writes (the hash of a clear value, a re-hash, the erasing
// of a clear value left beside a hash) follow its read of the row, a hash's
// time later. Another station's accounts editor may have saved the same
// password meanwhile, and its save stands: such a write changes the row
// only where both password columns still hold what the log-in read, and it
// waits for a file another station holds a second at most (long enough for
// other stations' short commits, short beside the file's busy time). A
// write that finds the row changed or held is no failure: the log-in
// stands on the value it matched, and a later log-in tries again.
//
// A clear value is the number the old runtime reads from what is stored:
// a number as it is, a text as its number reading reads it ("&H4D2" is
// 1234). It matches only the very same whole number; a value that is no
// number matches nothing.

#include "database/database.h"
#include "settings/passwordhash.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <optional>

namespace vt {

namespace test {
struct OperatorAccountsSeam;
}

class StationSettings;

// The administrator's log-in name. It has no account slot; the log-in knows
// it in three letter-case forms ("david", "David", "DAVID" for the default).
// Kept in the station's settings (StationSettings::Key::AdministratorName).
class AdministratorName
{
public:
    static constexpr const char *kDefault = "david";

    explicit AdministratorName(const QString &name = QString::fromLatin1(kDefault));
    // The stored setting; the default when it is missing or blank.
    static AdministratorName load(const StationSettings &settings);

    const QString &name() const { return m_name; }
    // All lower case, first letter capital, all upper case.
    QStringList loginForms() const { return m_forms; }
    // Exact, case-sensitive comparison with the three forms.
    bool isLoginForm(const QString &name) const;
    // Names an account may not take: the three forms and one more upper-case
    // spelling that older installations refused as well.
    bool isReservedAccountName(const QString &name) const;

private:
    QString m_name;
    QStringList m_forms;
};

// The number a typed password spells, read as a stored one is
// (legacy::NumberOf: the whole text numeric, "&H4D2" 1234); nullopt for a
// text that is no number and for one whose number a double cannot hold
// ("1E400", "1E-400"), which is no 0.
std::optional<double> typedPasswordNumber(const QString &typed);
// A typed password as a whole number: typedPasswordNumber's value rounded
// half to even; nullopt where that is no number or outside the 32-bit range.
std::optional<std::int32_t> wholePassword(const QString &typed);
// The value of a text as the editor's administrator box reads it: the number
// it begins with (an empty box reads as 0), rounded half to even; nullopt
// where its digits make a number a double cannot hold, and outside the
// 32-bit range.
std::optional<std::int32_t> wholePasswordOfValue(const QString &typed);

class OperatorAccounts
{
public:
    static constexpr int kSlots = 10;

    // db: the main database, open for the life of this object.
    explicit OperatorAccounts(db::Database &db, int hashIterations = PasswordHash::kDefaultIterations);

    static QString nameColumn(int n);         // "User Name " + n
    static QString passwordColumn(int n);     // "Password " + n (older, clear)
    static QString passwordHashColumn(int n); // "Password Hash " + n
    static QString typeColumn(int n);         // "User Type " + n
    static constexpr const char *kAdminPasswordColumn = "AdminPassword";
    static constexpr const char *kAdminPasswordHashColumn = "AdminPasswordHash";

    // Adds the columns of ProgInit that the file lacks, the hash columns
    // among them, as the start's upgrade of that table adds them (found with
    // reads, then added together under the write lock). A failure carries
    // the refusals and the first one's kind.
    db::Status ensureColumns();

    // False when ProgInit has no row or cannot be read.
    bool hasRow() const;

    // Whether the row holds an administrator password. A new database has
    // none; nothing can log in with administrator rights until one is set.
    // A read that fails (another station holds the file past the busy time,
    // a damaged table) is a failure with its reason, never "none": a first
    // password is set without the current one.
    db::Result<bool> administratorPasswordStored() const;
    // upgradeStored (a log-in): a matching clear value is replaced by its
    // hash, a matching hash of another iteration count is made again.
    bool checkAdministratorPassword(std::int32_t password, bool upgradeStored);
    db::Status setAdministratorPassword(std::int32_t password);

    struct Slot
    {
        QVariant name;   // Null when empty
        QVariant type;   // as stored
        bool hasPassword = false;
    };
    // n = 1..10; an empty Slot for any other n or an unreadable row.
    Slot slot(int n) const;
    bool checkSlotPassword(int n, std::int32_t password, bool upgradeStored);
    // Writes name, password (hashed, the clear column erased) and type of
    // slot n together.
    db::Status writeSlot(int n, const QString &name, std::int32_t password, int type);

private:
    friend struct test::OperatorAccountsSeam;

    struct Secret
    {
        QVariant clear;
        QVariant hash;
        bool hashColumn = true;   // false: the file lacks the hash column
        qint64 rowid = 0;
        // quote() of each column as read: equal again only to the same
        // value of the same type (a Null, an empty text, a number, a text).
        QVariant clearQuoted;
        QVariant hashQuoted;
    };
    // Whether ProgInit has column; a failure when its columns cannot be read.
    db::Result<bool> hasColumn(const QString &column) const;
    // Adds the hash columns where hashColumn is missing.
    db::Status makeHashColumn(const QString &hashColumn);
    // nullopt when the table has no row; a failure when it cannot be read.
    db::Result<std::optional<Secret>> readSecret(const QString &clearColumn, const QString &hashColumn) const;
    bool check(const QString &clearColumn, const QString &hashColumn, std::int32_t password, bool upgradeStored);
    std::optional<qint64> rowId() const;
    // Runs an UPDATE of the row with deleted cell contents overwritten, so
    // an erased clear password does not linger in the file's free space.
    db::Status updateRow(const QString &assignments, const db::Bindings &bindings);
    // The same of the row at rowid, where condition (more terms of the
    // WHERE) holds; busyMs: the wait for another station's lock in place of
    // the file's busy time.
    db::Status updateRowAt(qint64 rowid, const QString &assignments, const db::Bindings &bindings,
                           const QString &condition = {}, std::optional<int> busyMs = std::nullopt);
    // A log-in's write of the row it read as read: only where both columns
    // still hold what they held then, waiting a second at most for the file.
    void upkeep(const Secret &read, const QString &clearColumn, const QString &hashColumn,
                const QStringList &assignments, const db::Bindings &bindings);
    QString hashOf(std::int32_t password) const;

    db::Database &m_db;
    int m_iterations;
    // Runs between a log-in's read and its write of the row (tests only).
    std::function<void()> m_beforeUpkeep;
};

} // namespace vt
