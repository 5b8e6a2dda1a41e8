#include "timegroups/timegroupeditor.h"

#include "database/database.h"
#include "database/rowsetmodel.h"
#include "database/views.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/translator.h"

namespace vt::timegroups {

namespace {

namespace views = schema::views;

const QString kNo = QStringLiteral("Zaman Grup No");
const QString kName = QStringLiteral("Zaman Grup Adi");
const QString kType = QStringLiteral("Gecis Sinirlama Tipi");

// A type or a number as a whole number; nothing for an empty or other value.
std::optional<int> typeNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || d != double(int(d)))
        return std::nullopt;
    return int(d);
}

} // namespace

QString TimeGroupServices::Translate(const QString &text) const
{
    return translator ? translator->Translate(text) : text;
}

QStringList TimeGroupEditor::enabledAfterSave()
{
    return {QStringLiteral("grdTimeGroups"),       QStringLiteral("cmdUpdateTimeGroup"),
            QStringLiteral("cmdRefreshTimeGroup"), QStringLiteral("cmdFindTimeGroup"),
            QStringLiteral("cmdSendTimeGroups"),   QStringLiteral("cmdSendTimeGroupsAllPanels"),
            QStringLiteral("TabMainWindow"),       QStringLiteral("TabMain"),
            QStringLiteral("cmdSearchPanel"),      QStringLiteral("cmdPanelSettings"),
            QStringLiteral("FlexPanel")};
}

TimeGroupEditor::TimeGroupEditor(const TimeGroupServices &services, QObject *parent)
    : QObject(parent),
      m_s(services),
      m_groups(m_s.db, WriteTarget{QStringLiteral("TimeGroups"), kNo, editedColumns()},
               EditingModel::OnRowChange::Write),
      m_enabled(enabledAfterSave())
{
    connect(&m_groups, &EditingModel::currentChanged, this, &TimeGroupEditor::datTimeGroups_MoveComplete);
    connect(&m_groups, &EditingModel::rowChangeRefused, this, &TimeGroupEditor::tellRefusal);
}

TimeGroupEditor::~TimeGroupEditor() = default;

void TimeGroupEditor::open()
{
    m_types.query(m_s.db, views::timeZoneIds());
    m_typeRow = m_types.rowCount() > 0 ? 0 : -1;
    m_groups.open(views::timeGroups());
    RefreshTimeGroupGrid();
}

bool TimeGroupEditor::reread(bool tellFailure)
{
    // Read whole before anything shown is given up: a list that cannot be
    // read (another station holding the file past the busy time) is not an
    // empty list, and the operator's pending edits stay with the rows.
    db::RowSet fresh;
    if (const db::Status read = fresh.query(m_s.db, views::timeGroups()); !read) {
        if (tellFailure)
            m_s.messages.inform(Msg("Zaman grup listesi okunamadı:") + "\n" + databaseFailureReason(read));
        return false;
    }
    m_groups.cancel();
    m_groups.rowSet().swapRows(fresh);
    RefreshTimeGroupGrid();
    return true;
}

// ------------------------------------------------------------------ state

QList<TimeGroupGridColumn> TimeGroupEditor::gridColumns() const
{
    return {{kNo, 0, m_s.Translate(QStringLiteral("Zaman Grup No"))},
            {kName, 2750, m_s.Translate(QStringLiteral("Zaman Grup Adi"))},
            {QStringLiteral("Adi"), 2750, m_s.Translate(QStringLiteral("Zaman Grup Açıklama"))}};
}

void TimeGroupEditor::RefreshTimeGroupGrid()
{
    emit gridLaidOut();
}

void TimeGroupEditor::cmbTimeZoneType_Click(int listRow)
{
    if (listRow >= 0 && listRow < m_types.rowCount())
        m_typeRow = listRow;
}

void TimeGroupEditor::datTimeGroups_MoveComplete()
{
    const std::optional<int> type = typeNumber(m_groups.value(kType));
    m_settingsVisible = !(type && (*type == 0 || *type == 7));
    emit stateChanged();
}

// ----------------------------------------------------------- the dialog

QVariant TimeGroupEditor::settingsType(int comboIndex)
{
    cmbTimeZoneType_Click(comboIndex);
    if (m_typeRow < 0)
        return {};
    return m_types.value(m_typeRow, kType);
}

QString TimeGroupEditor::fieldText(const TextInput &input) const
{
    return inputText(input.kind, m_groups.value(input.column));
}

bool TimeGroupEditor::setFieldText(const TextInput &input, const QString &text)
{
    const std::optional<QVariant> value = inputValue(input, text);
    return value && m_groups.setValue(input.column, *value);
}

bool TimeGroupEditor::writeSettings()
{
    const db::Status s = m_groups.save();
    if (!s)
        tellRefusal(s);
    return s.ok();
}

// --------------------------------------------------------------- buttons

void TimeGroupEditor::tellRefusal(const db::Status &why)
{
    if (why.kind() == db::ErrorKind::DuplicateKey)
        m_s.messages.inform(Msg("Birincil anahtar hatası! Bu değer daha önce girilmişti. Lütfen kontrol ediniz!"));
    else
        m_s.messages.inform(Msg("Zaman grup ayarları kaydedilemedi:") + "\n" + databaseFailureReason(why));
}

void TimeGroupEditor::endOfReread(bool read)
{
    // The access-group tab lists the time groups as stored now; after a
    // read that failed it keeps what it shows, as this list does.
    if (read && followUps.reloadAccessGroups)
        followUps.reloadAccessGroups();
    m_enabled.setEnabled(true);
}

void TimeGroupEditor::cmdUpdateTimeGroup_Click()
{
    // Nothing shown, nothing to save: told; the list is read again as
    // after every save.
    if (!m_groups.hasCurrent())
        m_s.messages.inform(Msg("Kayıt yok!"));
    const db::Status saved = m_groups.save();
    // Counted from the top of the list; 0: no current row.
    const int position = m_groups.currentRow() + 1;
    if (!saved) {
        tellRefusal(saved);
        if (saved.kind() != db::ErrorKind::DuplicateKey) {
            // Nothing was written and the typed values wait for the next
            // press. The file that refused the write (another station's
            // hold, most often) would refuse a read as well, after its
            // busy time.
            endOfReread(false);
            return;
        }
        // A number taken twice: the edits are given up and the page shows
        // what is stored.
        m_groups.cancel();
    }
    const bool read = reread();
    if (read) {
        if (position > 0 && position <= m_groups.rowCount())
            m_groups.moveToRow(position - 1);
        else
            m_groups.moveFirst();
    }
    endOfReread(read);
}

void TimeGroupEditor::cmdRefreshTimeGroup_Click()
{
    refresh(true);
}

void TimeGroupEditor::retranslate()
{
    refresh(false);
}

void TimeGroupEditor::refresh(bool tellFailure)
{
    // An unsaved edit is not kept: the page shows the rows as stored. A
    // read that fails leaves the rows and the edit as they were; the grid's
    // captions follow the language all the same.
    const bool read = reread(tellFailure);
    if (read)
        m_groups.moveFirst();
    else
        RefreshTimeGroupGrid();
    endOfReread(read);
}

void TimeGroupEditor::cmdFindTimeGroup_Click()
{
    if (!runPickList)
        return;
    db::RowSet rows;
    if (!rows.query(m_s.db, db::Statement{QStringLiteral("SELECT [Zaman Grup No], [Zaman Grup Adi] FROM TimeGroups "
                                                         "ORDER BY [Zaman Grup No]"),
                                          {}}))
        return;
    db::RowSetModel model(&rows);
    for (int c = 0; c < rows.columnCount(); ++c)
        model.setHeader(c, m_s.Translate(rows.columns().at(c)));
    const groups::PickAnswer answer =
        runPickList(groups::PickRequest{&model, m_s.Translate(QStringLiteral("Zaman Grup Arama")), kNo, QString()});
    if (!answer.chosen)
        return;
    // A number no longer listed leaves no current row.
    QVariant key = answer.value;
    if (const std::optional<int> n = typeNumber(key))
        key = *n;
    m_groups.moveToKey(key);
}

} // namespace vt::timegroups
