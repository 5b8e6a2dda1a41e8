/*
 * Reads and writes the password columns of ProgInit's first row through db::Database, storing
 * PasswordHash hashes while still accepting files that keep clear numbers or lack the hash
 * columns. Each public call starts from a fresh SELECT of the row with the lowest rowid. check
 * reads a Secret with readSecret, verifies its hash or its clear number, and on a log-in passes
 * the needed changes to upkeep, which writes them through updateRowAt only where both password
 * cells still hold what was read. Saves of a new password first add a missing hash column with
 * makeHashColumn, then write through updateRow. Each UPDATE runs with SQLite's secure_delete
 * switched on, then put back.
 */
#include "settings/operators.h"

#include "database/upgrade.h"
#include "platform/legacynumbers.h"
#include "settings/passwordhash.h"
#include "settings/stationsettings.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vt {

namespace {

const QString kTable = QStringLiteral("ProgInit");

QString bracket(const QString &column)
{
    // Column names here are fixed texts and slot numbers 1..10 only.
    return QLatin1Char('[') + column + QLatin1Char(']');
}

bool validSlot(int n)
{
    return n >= 1 && n <= OperatorAccounts::kSlots;
}

// How long a log-in's write of the row it read waits for another
// station's lock.
constexpr int kUpkeepBusyMs = 1000;

// A missing cell, a Null and an empty text all count as no value; a stored number 0 is a value.
bool isEmptyValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

} // namespace

// --- AdministratorName -------------------------------------------------------

AdministratorName::AdministratorName(const QString &name)
    : m_name(name.trimmed().isEmpty() ? QString::fromLatin1(kDefault) : name.trimmed())
{
    // For a stored "DaVid" the forms are "david", "David" and "DAVID", so the stored spelling
    // itself is not one of them.
    const QString lower = m_name.toLower();
    m_forms << lower << (lower.left(1).toUpper() + lower.mid(1)) << m_name.toUpper();
}

AdministratorName AdministratorName::load(const StationSettings &settings)
{
    return AdministratorName(settings.text(StationSettings::Key::AdministratorName));
}

bool AdministratorName::isLoginForm(const QString &name) const
{
    return m_forms.contains(name, Qt::CaseSensitive);
}

bool AdministratorName::isReservedAccountName(const QString &name) const
{
    if (isLoginForm(name))
        return true;
    // The old account check also turned away this spelling of the default
    // name; accounts made since never carry it, so keep refusing it.
    return m_name.toLower() == QLatin1String(kDefault) && name == QLatin1String("DAVIR");
}

// --- typed passwords -----------------------------------------------------------

std::optional<double> typedPasswordNumber(const QString &typed)
{
    return legacy::NumberOf(typed);
}

std::optional<std::int32_t> wholePassword(const QString &typed)
{
    const std::optional<double> number = typedPasswordNumber(typed);
    return number ? legacy::CLng(*number) : std::nullopt;
}

std::optional<std::int32_t> wholePasswordOfValue(const QString &typed)
{
    const std::optional<double> number = legacy::ValNumber(typed);
    return number ? legacy::CLng(*number) : std::nullopt;
}

// --- OperatorAccounts ----------------------------------------------------------

OperatorAccounts::OperatorAccounts(db::Database &db, int hashIterations)
    : m_db(db),
      m_iterations(hashIterations)
{
}

QString OperatorAccounts::nameColumn(int n)
{
    // Slot 3 gives "User Name 3"; the spaces are why every use goes through bracket().
    return QStringLiteral("User Name %1").arg(n);
}

QString OperatorAccounts::passwordColumn(int n)
{
    return QStringLiteral("Password %1").arg(n);
}

QString OperatorAccounts::passwordHashColumn(int n)
{
    return QStringLiteral("Password Hash %1").arg(n);
}

QString OperatorAccounts::typeColumn(int n)
{
    return QStringLiteral("User Type %1").arg(n);
}

db::Status OperatorAccounts::ensureColumns()
{
    // A file without ProgInit is reported as a failure; the table is not created here.
    if (!m_db.hasTable(kTable))
        return db::Status::failure(QStringLiteral("ProgInit is missing"));
    const schema::UpgradeReport report = schema::upgradeColumns(m_db, schema::progInitColumns());
    // All refusals of the upgrade become one status, joined by line breaks, with the kind the
    // report gives.
    if (!report.failed.isEmpty())
        return db::Status::failure(report.failed.join(u'\n'), report.failureKind);
    return db::Status::success();
}

db::Result<bool> OperatorAccounts::hasColumn(const QString &column) const
{
    auto count = m_db.scalar(
        QStringLiteral("SELECT count(*) FROM pragma_table_info(:table) WHERE name = :column COLLATE NOCASE"),
        {{QStringLiteral(":table"), kTable}, {QStringLiteral(":column"), column}});
    if (!count)
        return db::Result<bool>::failure(count.status());
    return count->toInt() > 0;
}

db::Status OperatorAccounts::makeHashColumn(const QString &hashColumn)
{
    const db::Result<bool> present = hasColumn(hashColumn);
    if (!present)
        return present.status();
    // The upgrade runs only when the hash column is missing, so a save on an upgraded file does no
    // schema work.
    return present.value() ? db::Status::success() : ensureColumns();
}

std::optional<qint64> OperatorAccounts::rowId() const
{
    // The row with the lowest rowid is the one every read and write here uses; a failed query and
    // an empty table both give nullopt.
    auto q = m_db.select(QStringLiteral("SELECT rowid FROM [ProgInit] ORDER BY rowid LIMIT 1"));
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toLongLong();
}

bool OperatorAccounts::hasRow() const
{
    return rowId().has_value();
}

db::Result<std::optional<OperatorAccounts::Secret>> OperatorAccounts::readSecret(const QString &clearColumn,
                                                                                 const QString &hashColumn) const
{
    using Read = db::Result<std::optional<Secret>>;
    const db::Result<bool> hashed = hasColumn(hashColumn);
    if (!hashed)
        return Read::failure(hashed.status());
    // Without the hash column NULL is selected in its place, so the same five values serve both
    // kinds of file and the hash reads as none.
    const QString hashRead = hashed.value() ? bracket(hashColumn) : QStringLiteral("NULL");
    // Values 0..4 are rowid, clear, quote(clear), hash and quote(hash), the order the Secret below
    // is built in.
    auto q = m_db.select(QStringLiteral("SELECT rowid, %1, quote(%1), %2, quote(%2) FROM [ProgInit] ORDER BY rowid LIMIT 1")
                             .arg(bracket(clearColumn), hashRead));
    if (!q)
        return Read::failure(q.status());
    if (!q->next()) {
        // No row, or a step that failed: only the error tells them apart.
        if (q->lastError().isValid())
            return Read::failure(db::Status::failure(q->lastError()));
        return Read(std::optional<Secret>());
    }
    Secret secret{q->value(1), q->value(3), hashed.value(), q->value(0).toLongLong(), q->value(2), q->value(4)};
    return Read(std::optional<Secret>(std::move(secret)));
}

QString OperatorAccounts::hashOf(std::int32_t password) const
{
    // The hash is of the decimal form, so every typed text whose number is 1234 hashes "1234";
    // callers treat an empty result as a failure to hash.
    return PasswordHash::make(QString::number(password), m_iterations);
}

db::Status OperatorAccounts::updateRow(const QString &assignments, const db::Bindings &bindings)
{
    // With no row the update fails; no row is ever inserted.
    const auto id = rowId();
    if (!id)
        return db::Status::failure(QStringLiteral("ProgInit has no row"));
    return updateRowAt(*id, assignments, bindings);
}

db::Status OperatorAccounts::updateRowAt(qint64 rowid, const QString &assignments, const db::Bindings &bindings,
                                         const QString &condition, std::optional<int> busyMs)
{
    QSqlDatabase conn = m_db.connection();
    QSqlQuery pragma(conn);
    QVariant previous;
    // The current setting is read so it can be put back after the UPDATE; if it cannot be read,
    // secure_delete is left at 1.
    if (pragma.exec(QStringLiteral("PRAGMA secure_delete")) && pragma.next())
        previous = pragma.value(0);
    // Switched on before the UPDATE so the old cell of an erased clear value is overwritten in the
    // file.
    pragma.exec(QStringLiteral("PRAGMA secure_delete = 1"));
    db::Bindings all = bindings;
    all.append({QStringLiteral(":rowid"), rowid});
    QString where = QStringLiteral("rowid = :rowid");
    // The extra terms are ANDed in, so a row that no longer meets them is left unchanged.
    if (!condition.isEmpty())
        where += QStringLiteral(" AND ") + condition;
    db::Status s = db::Status::success();
    {
        // The optional wait limit lives only inside this block, around the UPDATE alone.
        std::optional<db::BusyWaitLimit> shortWait;
        if (busyMs)
            shortWait.emplace(m_db, *busyMs);
        s = m_db.exec(QStringLiteral("UPDATE [ProgInit] SET %1 WHERE %2").arg(assignments, where), all);
    }
    if (previous.isValid())
        pragma.exec(QStringLiteral("PRAGMA secure_delete = %1").arg(previous.toInt() ? 1 : 0));
    return s;
}

void OperatorAccounts::upkeep(const Secret &read, const QString &clearColumn, const QString &hashColumn,
                              const QStringList &assignments, const db::Bindings &bindings)
{
    if (m_beforeUpkeep)
        m_beforeUpkeep();
    db::Bindings all = bindings;
    // The quoted values from the read are bound and compared with quote() of the current cells, so
    // a stored number 1234 and a text "1234" count as different.
    all.append({QStringLiteral(":clearRead"), read.clearQuoted});
    all.append({QStringLiteral(":hashRead"), read.hashQuoted});
    // Neither a row changed since the read nor a file held by another
    // station is a failure of the log-in: the row keeps what is there, and
    // the next log-in tries again. The write changes nothing another
    // station saved meanwhile, so it may wait a little for the file:
    // beside other stations' short commits it lands, and beside a file held
    // for long the log-in goes on after that wait.
    updateRowAt(read.rowid, assignments.join(QStringLiteral(", ")), all,
                QStringLiteral("quote(%1) = :clearRead AND quote(%2) = :hashRead")
                    .arg(bracket(clearColumn), bracket(hashColumn)),
                kUpkeepBusyMs);
}

bool OperatorAccounts::check(const QString &clearColumn, const QString &hashColumn, std::int32_t password,
                             bool upgradeStored)
{
    const auto read = readSecret(clearColumn, hashColumn);
    // A failed read and a missing row both just refuse the password.
    if (!read || !read.value())
        return false;
    const auto &secret = read.value();
    // A stored hash decides alone: when one is present the clear value is never compared, even if
    // it would match.
    if (!isEmptyValue(secret->hash)) {
        const QString stored = secret->hash.toString();
        if (!PasswordHash::verify(QString::number(password), stored))
            return false;
        if (!upgradeStored)
            return true;
        // A hash of another count is made again with the current one, and a
        // clear value left beside a hash (by an older tool) goes too.
        QStringList assignments;
        db::Bindings bindings;
        // A hash made with another iteration count verifies, then is replaced by one made at
        // m_iterations.
        if (PasswordHash::needsRehash(stored, m_iterations)) {
            const QString renewed = hashOf(password);
            // If hashing fails the old hash stays, and only the erasing of a clear value, if any,
            // is written.
            if (!renewed.isEmpty()) {
                assignments << QStringLiteral("%1 = :hash").arg(bracket(hashColumn));
                bindings.append({QStringLiteral(":hash"), renewed});
            }
        }
        if (!isEmptyValue(secret->clear))
            assignments << QStringLiteral("%1 = NULL").arg(bracket(clearColumn));
        // A hash at the current count with no clear value beside it writes nothing.
        if (!assignments.isEmpty())
            upkeep(*secret, clearColumn, hashColumn, assignments, bindings);
        return true;
    }
    if (isEmptyValue(secret->clear))
        return false;
    // The stored number as the old runtime reads it ("&H4D2" is 1234, "1D3"
    // 1000), exactly against the typed whole number: a stored fraction
    // matches no password, and a value that does not read as a number
    // matches none either (it is no 0).
    const std::optional<double> stored = legacy::NumberOf(secret->clear);
    if (!stored || *stored != double(password))
        return false;
    // Without the hash column the clear value stays: it goes only with the
    // write of its hash.
    if (upgradeStored && secret->hashColumn) {
        const QString hash = hashOf(password);
        // A failed hash leaves the clear value in place and still lets the log-in through.
        if (!hash.isEmpty())
            upkeep(*secret, clearColumn, hashColumn,
                   {QStringLiteral("%1 = :hash").arg(bracket(hashColumn)),
                    QStringLiteral("%1 = NULL").arg(bracket(clearColumn))},
                   {{QStringLiteral(":hash"), hash}});
    }
    return true;
}

db::Result<bool> OperatorAccounts::administratorPasswordStored() const
{
    const auto read = readSecret(QString::fromLatin1(kAdminPasswordColumn),
                                 QString::fromLatin1(kAdminPasswordHashColumn));
    if (!read)
        return db::Result<bool>::failure(read.status());
    const auto &secret = read.value();
    // Either column holding a value counts, so a file with only a clear password reports one as
    // stored; no row counts as none.
    return secret && (!isEmptyValue(secret->hash) || !isEmptyValue(secret->clear));
}

bool OperatorAccounts::checkAdministratorPassword(std::int32_t password, bool upgradeStored)
{
    return check(QString::fromLatin1(kAdminPasswordColumn), QString::fromLatin1(kAdminPasswordHashColumn), password,
                 upgradeStored);
}

db::Status OperatorAccounts::setAdministratorPassword(std::int32_t password)
{
    const QString hash = hashOf(password);
    // Hashing comes before any schema change, so a failure leaves the file untouched.
    if (hash.isEmpty())
        return db::Status::failure(QStringLiteral("The password could not be hashed"));
    // A failure to add the column stops the save, since the hash would have nowhere to go.
    if (const db::Status made = makeHashColumn(QString::fromLatin1(kAdminPasswordHashColumn)); !made)
        return made;
    // Hash written and clear value erased in one UPDATE, so the row never keeps one without the
    // other.
    return updateRow(QStringLiteral("%1 = :hash, %2 = NULL")
                         .arg(bracket(QString::fromLatin1(kAdminPasswordHashColumn)),
                              bracket(QString::fromLatin1(kAdminPasswordColumn))),
                     {{QStringLiteral(":hash"), hash}});
}

OperatorAccounts::Slot OperatorAccounts::slot(int n) const
{
    Slot s;
    if (!validSlot(n))
        return s;
    // A failure to read the columns gives an empty Slot, the same as an unused one.
    const db::Result<bool> hashed = hasColumn(passwordHashColumn(n));
    if (!hashed)
        return s;
    QString columns = QStringList{bracket(nameColumn(n)), bracket(typeColumn(n)), bracket(passwordColumn(n))}.join(
        QStringLiteral(", "));
    // The hash column is selected only when present, so value(3) is read only in that case.
    if (hashed.value())
        columns += QStringLiteral(", ") + bracket(passwordHashColumn(n));
    auto q = m_db.select(QStringLiteral("SELECT %1 FROM [ProgInit] ORDER BY rowid LIMIT 1").arg(columns));
    if (!q || !q->next())
        return s;
    s.name = q->value(0).isNull() ? QVariant() : q->value(0);
    s.type = q->value(1);
    // A slot whose only password is a clear number from an older file still shows as having one.
    s.hasPassword = !isEmptyValue(q->value(2)) || (hashed.value() && !isEmptyValue(q->value(3)));
    return s;
}

bool OperatorAccounts::checkSlotPassword(int n, std::int32_t password, bool upgradeStored)
{
    // An out-of-range slot refuses every password without reading the database.
    if (!validSlot(n))
        return false;
    return check(passwordColumn(n), passwordHashColumn(n), password, upgradeStored);
}

db::Status OperatorAccounts::writeSlot(int n, const QString &name, std::int32_t password, int type)
{
    if (!validSlot(n))
        return db::Status::failure(QStringLiteral("No account slot %1").arg(n));
    const QString hash = hashOf(password);
    if (hash.isEmpty())
        return db::Status::failure(QStringLiteral("The password could not be hashed"));
    if (const db::Status made = makeHashColumn(passwordHashColumn(n)); !made)
        return made;
    // Name, hash, erased clear value and type go in one UPDATE, so the slot never pairs a new name
    // with an old password.
    return updateRow(QStringLiteral("%1 = :name, %2 = :hash, %3 = NULL, %4 = :type")
                         .arg(bracket(nameColumn(n)), bracket(passwordHashColumn(n)), bracket(passwordColumn(n)),
                              bracket(typeColumn(n))),
                     {{QStringLiteral(":name"), name},
                      {QStringLiteral(":hash"), hash},
                      {QStringLiteral(":type"), type}});
}

} // namespace vt
