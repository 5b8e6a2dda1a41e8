/*
 * Builds the statements, grid layout and panel records of the group calendar editor, and runs the
 * editor over an EditingModel of TimeZoneCalendar keyed by the calendar number. Form_Load reads
 * the group list and then the calendar rows. selectRow and cmdUpdatePG_Click write pending edits
 * through that model, except a changed calendar number: the row's other columns are saved first,
 * and the number is then moved by its own UPDATE. After that write the rows are read again and the
 * cursor follows the new key. rowsReloaded tells the dialog to lay its grid out after each read,
 * and Form_Unload ends with the services' optional reloadCalendarList.
 */
#include "timegroups/groupcalendar.h"

#include "timegroups/dailypermission.h"

#include "platform/legacynumbers.h"
#include "protocol/calendarcommands.h"
#include "settings/databasefailure.h"
#include "settings/translator.h"

namespace vt::timegroups {

namespace {

// The key column of the editing model, the column calendarRecordOf reads the number from, and the
// column renumbered compares.
const QString kNumber = QStringLiteral("Grup Takvimi No");

// A whole number from a stored value; none for an empty value or a text
// that is no number.
std::optional<std::int32_t> wholeNumber(const QVariant &value)
{
    // The tests run in order: invalid or null, then blank text, then IsNumeric. A value of "  " or
    // "abc" therefore gives none and never reaches CLng.
    if (!value.isValid() || value.isNull() || value.toString().trimmed().isEmpty() || !legacy::IsNumeric(value))
        return std::nullopt;
    return legacy::CLng(value);
}

} // namespace

// Accepts digits only, so "+3", "-1" and "3.0" are refused. The trimmed text " 7 " gives 7, "0008"
// gives 8, and "12" or "0009" give none because they fall outside 1..8.
std::optional<int> calendarNumberOf(const QVariant &typed)
{
    const QString text = valueText(typed).trimmed();
    // The cap of four characters keeps text.toInt far from overflow before the range check.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = text.toInt();
    if (n < 1 || n > 8)
        return std::nullopt;
    return n;
}

QString GroupCalendarServices::Translate(const QString &text) const
{
    return translator ? translator->Translate(text) : text;
}

// The LEFT JOINs keep a calendar whose group number matches no GroupsMaster row, with that group's
// name empty. GroupsMaster is joined three times under separate aliases, one for each group slot.
db::Statement groupCalendarEditorRows()
{
    return {QStringLiteral(
                "SELECT TimeZoneCalendar.[Grup Takvimi No] AS [Grup Takvimi No], "
                "TimeZoneCalendar.[Grup Takvimi Adi] AS [Grup Takvimi Adi], "
                "TimeZoneCalendar.[Grup Takvimi Tipi] AS [Grup Takvimi Tipi], "
                "TimeZoneCalendar.[Grup No 1] AS [Grup No 1], GroupsMaster.[Grup Adi] AS [Grup 1], "
                "TimeZoneCalendar.[Tarih 1] AS [Tarih 1], TimeZoneCalendar.[Saat 1] AS [Saat 1], "
                "TimeZoneCalendar.[Grup No 2] AS [Grup No 2], GroupsMaster_1.[Grup Adi] AS [Grup 2], "
                "TimeZoneCalendar.[Tarih 2] AS [Tarih 2], TimeZoneCalendar.[Saat 2] AS [Saat 2], "
                "TimeZoneCalendar.[Grup No 3] AS [Grup No 3], GroupsMaster_2.[Grup Adi] AS [Grup 3] "
                "FROM TimeZoneCalendar "
                "LEFT JOIN GroupsMaster ON TimeZoneCalendar.[Grup No 1] = GroupsMaster.[Grup No] "
                "LEFT JOIN GroupsMaster AS GroupsMaster_1 ON TimeZoneCalendar.[Grup No 2] = GroupsMaster_1.[Grup No] "
                "LEFT JOIN GroupsMaster AS GroupsMaster_2 ON TimeZoneCalendar.[Grup No 3] = GroupsMaster_2.[Grup No] "
                "WHERE TimeZoneCalendar.[Grup Takvimi No] < 9 "
                "ORDER BY TimeZoneCalendar.[Grup Takvimi No]"),
            {}};
}

db::Statement groupCalendarGroups()
{
    return {QStringLiteral("SELECT * FROM GroupsMaster GM ORDER BY GM.[Grup No]"), {}};
}

// Reads TimeZoneCalendar as stored, so values still pending in the editor are not part of a send.
db::Statement groupCalendarSendRows()
{
    return {QStringLiteral("SELECT * FROM TimeZoneCalendar TZC WHERE TZC.[Grup Takvimi No] < 9 "
                           "ORDER BY TZC.[Grup Takvimi No]"),
            {}};
}

// Widths are in twips. Each group caption is the translated "Grup" plus its number, so column
// "Grup 2" is captioned T("Grup") + " 2". Date and time columns are built the same way for 1 and
// 2.
grid::GridLayout calendarGridLayout(const QStringList &columns, const std::function<QString(const QString &)> &T)
{
    grid::GridLayout g(columns);
    for (const char *hidden : {"Grup No 1", "Grup No 2", "Grup No 3"})
        g.setHidden(QString::fromLatin1(hidden), true);
    const std::pair<const char *, int> named[] = {
        {"Grup Takvimi No", 1700}, {"Grup Takvimi Adi", 1900}, {"Grup Takvimi Tipi", 1900}};
    for (const auto &[name, width] : named) {
        const QString column = QString::fromLatin1(name);
        g.setWidthTwips(column, width);
    }
    g.setCaption(QStringLiteral("Grup Takvimi No"), T(QStringLiteral("Grup Takvimi No")));
    g.setCaption(QStringLiteral("Grup Takvimi Adi"), T(QStringLiteral("Grup Takvimi Adi")));
    g.setCaption(QStringLiteral("Grup Takvimi Tipi"), T(QStringLiteral("Grup Takvimi Tipi")));
    const QString group = T(QStringLiteral("Grup"));
    const QString date = T(QStringLiteral("Tarih"));
    const QString time = T(QStringLiteral("Saat"));
    for (int n = 1; n <= 3; ++n) {
        const QString column = QStringLiteral("Grup %1").arg(n);
        g.setWidthTwips(column, 1350);
        g.setCaption(column, group + QStringLiteral(" %1").arg(n));
    }
    for (int n = 1; n <= 2; ++n) {
        g.setWidthTwips(QStringLiteral("Tarih %1").arg(n), 975);
        g.setCaption(QStringLiteral("Tarih %1").arg(n), date + QStringLiteral(" %1").arg(n));
        g.setWidthTwips(QStringLiteral("Saat %1").arg(n), 750);
        g.setCaption(QStringLiteral("Saat %1").arg(n), time + QStringLiteral(" %1").arg(n));
    }
    return g;
}

bool datesEnabled(const QString &typeText)
{
    // An exact comparison: a type text differing only in case or in a letter's accents gives
    // false.
    return typeText == kBetweenTwoDates;
}

// Only the lower bound of the number is checked here; groupCalendarSendRows keeps the sent rows
// below 9. For example, Grup No 2 empty or "x" gives groupNo2 = 0.
std::optional<protocol::GroupCalendarRecord>
calendarRecordOf(const std::function<QVariant(const QString &)> &value)
{
    const std::optional<std::int32_t> no = wholeNumber(value(kNumber));
    if (!no || *no < 1)
        return std::nullopt;
    const auto group = [&](int n) {
        // An empty group goes as 0; one that is no number too.
        return wholeNumber(value(QStringLiteral("Grup No %1").arg(n))).value_or(0);
    };
    protocol::GroupCalendarRecord r;
    r.calendarNo = *no;
    r.calendarType = value(QStringLiteral("Grup Takvimi Tipi")).toString();
    r.date1 = db::readDate(value(QStringLiteral("Tarih 1")));
    r.date2 = db::readDate(value(QStringLiteral("Tarih 2")));
    r.time1 = db::readTime(value(QStringLiteral("Saat 1")));
    r.time2 = db::readTime(value(QStringLiteral("Saat 2")));
    r.groupNo1 = group(1);
    r.groupNo2 = group(2);
    r.groupNo3 = group(3);
    return r;
}

// ---------------------------------------------------------------- editor

GroupCalendarEditor::GroupCalendarEditor(GroupCalendarServices services, QObject *parent)
    : QObject(parent), m_s(std::move(services)),
      m_calendars(m_s.db,
                  {QStringLiteral("TimeZoneCalendar"), kNumber,
                   {kNumber, QStringLiteral("Grup Takvimi Adi"), QStringLiteral("Grup Takvimi Tipi"),
                    QStringLiteral("Grup No 1"), QStringLiteral("Grup No 2"), QStringLiteral("Grup No 3"),
                    QStringLiteral("Tarih 1"), QStringLiteral("Saat 1"), QStringLiteral("Tarih 2"),
                    QStringLiteral("Saat 2")}},
                  EditingModel::OnRowChange::Write)
{
    // Two fixed lookup rows in the type box's order, first kBetweenTwoTimes and then
    // kBetweenTwoDates.
    m_types.setRows({QStringLiteral("Tip")}, {{kBetweenTwoTimes}, {kBetweenTwoDates}});
    // With OnRowChange::Write the model writes a row when another becomes current; a write it
    // refuses is reported here as a warning.
    connect(&m_calendars, &EditingModel::rowChangeRefused, this,
            [this](const db::Status &why) { m_s.messages.inform(saveRefusal(why), MsgIcon::Warning); });
}

GroupCalendarEditor::~GroupCalendarEditor() = default;

void GroupCalendarEditor::Form_Load()
{
    // A list that cannot be read shows empty; the dialog still opens.
    m_groups.query(m_s.db, groupCalendarGroups());
    // The statuses of both reads are ignored, so a failed read leaves the list empty.
    m_calendars.open(groupCalendarEditorRows());
    emit rowsReloaded();
}

grid::GridLayout GroupCalendarEditor::InitCalendarGrid() const
{
    return calendarGridLayout(m_calendars.rows().columns(),
                              [this](const QString &text) { return m_s.Translate(text); });
}

bool GroupCalendarEditor::renumbered() const
{
    // Only a pending number whose trimmed text differs from the stored one counts. Typing "3 "
    // over a stored 3 does not renumber.
    const QHash<QString, QVariant> pending = m_calendars.pendingValues();
    const auto typed = pending.constFind(kNumber);
    return typed != pending.constEnd()
        && typed->toString().trimmed() != m_calendars.storedValue(kNumber).toString().trimmed();
}

bool GroupCalendarEditor::writeNumberChange()
{
    // The number is the row's key, which the editing model never writes:
    // the row's other edits are written first, then the number by itself.
    const QVariant oldNo = m_calendars.currentKey();
    // The number is checked before anything is saved, so a refused number leaves every edit of the
    // row pending.
    const std::optional<int> checked = calendarNumberOf(m_calendars.value(kNumber));
    if (!checked) {
        // Only calendars 1 to 8 are listed and sent: any other number
        // would hide the calendar or make one that can never be sent.
        m_s.messages.inform(Msg("Grup Takvimi No, 1-8 arasında bir sayı olmalıdır!"), MsgIcon::Warning);
        return false;
    }
    // The checked integer is written rather than the typed text, so " 5" is stored as 5.
    const QVariant newNo = qlonglong(*checked);
    // The other columns are saved under the old key first; if this save is refused, nothing has
    // been written.
    if (const db::Status s = m_calendars.save(); !s) {
        m_s.messages.inform(saveRefusal(s), MsgIcon::Warning);
        return false;
    }
    // Moves the row from the key captured before the save to the new number.
    const db::Status s = m_s.db.exec(QStringLiteral("UPDATE TimeZoneCalendar SET [Grup Takvimi No] = :newNo "
                                                    "WHERE [Grup Takvimi No] = :oldNo"),
                                     {{QStringLiteral(":newNo"), newNo}, {QStringLiteral(":oldNo"), oldNo}});
    if (!s) {
        // The typed number stays to be corrected.
        m_calendars.setValue(kNumber, newNo);
        m_s.messages.inform(saveRefusal(s), MsgIcon::Warning);
        return false;
    }
    return true;
}

// Without a renumbering, the move is left to the model, which writes the row's other edits itself.
bool GroupCalendarEditor::selectRow(int row)
{
    if (!renumbered())
        return m_calendars.moveToRow(row);
    // The rows are read again after a new number: the calendar shows under
    // it (or, 9 and above, no longer).
    const QVariant target = m_calendars.rows().value(row, kNumber);
    if (!writeNumberChange())
        return false;
    // A failed read leaves the cursor where it is, but the result is still true because the write
    // succeeded.
    if (readAgain())
        m_calendars.moveToKey(target);
    emit rowsReloaded();
    return true;
}

bool GroupCalendarEditor::readAgain()
{
    // A failure message ends with databaseFailureReason, and the rows read earlier stay in place.
    if (const db::Status read = readRowsAgain(m_s.db, m_calendars); !read) {
        m_s.messages.inform(Msg("Geçiş grup takvimleri okunamadı:") + "\r\n" + databaseFailureReason(read),
                            MsgIcon::Warning);
        return false;
    }
    return true;
}

void GroupCalendarEditor::reload()
{
    readAgain();
    emit rowsReloaded();
}

bool GroupCalendarEditor::cmdUpdatePG_Click()
{
    // With no current row there is nothing to save; the operator is told and no read follows.
    if (!m_calendars.hasCurrent()) {
        m_s.messages.inform(Msg("Kayıt yok!"));
        return false;
    }
    if (renumbered()) {
        // The typed value is kept before the write, so the cursor can move to the renumbered row
        // after the read.
        const QVariant newNo = m_calendars.value(kNumber);
        if (!writeNumberChange())
            return false;
        if (readAgain())
            m_calendars.moveToKey(newNo);
        emit rowsReloaded();
        return true;
    }
    // Without a renumbering, every pending change is written through the model and the rows are
    // read again.
    const db::Status s = m_calendars.save();
    if (!s) {
        m_s.messages.inform(saveRefusal(s), MsgIcon::Warning);
        return false;
    }
    reload();
    return true;
}

void GroupCalendarEditor::cmdRefreshPG_Click()
{
    reload();
}

void GroupCalendarEditor::Form_Unload()
{
    // The rows are read once more before the card-holder editor's list is reloaded; that callback
    // may be empty.
    m_calendars.requery();
    if (m_s.reloadCalendarList)
        m_s.reloadCalendarList();
}

void GroupCalendarEditor::setSending(bool sending)
{
    // The guard makes sendingChanged fire only when the state actually changes.
    if (m_sending == sending)
        return;
    m_sending = sending;
    emit sendingChanged(sending);
}

} // namespace vt::timegroups
