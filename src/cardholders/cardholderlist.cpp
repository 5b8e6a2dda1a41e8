/*
 * Keeps the card-holder list's rows, either a shared RowSet or its own, and the row it stands on,
 * and makes the editor follow that row. Each move ends in datUsersDisplay_MoveComplete, which
 * passes the current key to the editor, resolves the photo and sets the row's switches, except
 * while a new row is pending (gUserEditMode -1). The m_positioning flag silences the reset handler
 * while open, requery and the sort switch position the list themselves. Each of them calls the
 * move handler once after the flag is restored. Photo-name helpers, the grid layout and the table
 * deletion live here too.
 */
#include "cardholders/cardholderlist.h"

#include "cardholders/cardholdereditor.h"
#include "mainwindow/maincontext.h"
#include "database/views.h"
#include "platform/legacynumbers.h"
#include "settings/messageservice.h"
#include "settings/supervisorgate.h"

#include <QDir>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace vt::cardholders {

namespace {

const QString kKey = QStringLiteral("Kayit No");

// Null and any text that does not convert to a number count as non-zero. Only a numeric 0, as 0 or
// "0.0", is zero.
bool isZero(const QVariant &v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

} // namespace

// Either slash separates path parts, and only the last part is kept. For example,
// "C:\foto\ali.jpg. " becomes "ali.jpg".
QString photoName(const QString &text)
{
    QString name = text;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The old file system ignored trailing blanks (and dots) of a name;
    // that also turns "." and ".." into nothing.
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.'))
        name.chop(1);
    // A name of blanks only, or one emptied by the chopping, yields no file at all.
    if (name.trimmed().isEmpty())
        return {};
    return name;
}

QString photoFile(const QString &photosFolder, const QVariant &resim)
{
    if (resim.isNull())
        return {};
    const QString name = photoName(resim.toString());
    if (name.isEmpty())
        return {};
    return QDir(photosFolder).filePath(name);
}

CardHolderList::CardHolderList(CardHolderServices services, CardHolderEditor &editor, db::RowSet *rows,
                               QObject *parent)
    : QObject(parent), m_s(std::move(services)), m_editor(editor), m_rows(rows ? rows : &m_ownRows)
{
    m_editor.setList(this);
    // Whoever reads the rows again, the list stands on its first row then
    // and the editor follows, unless the list positions itself.
    connect(m_rows, &db::RowSet::reset, this, [this] {
        if (m_positioning)
            return;
        standOn(rowCount() > 0 ? 0 : -1);
        datUsersDisplay_MoveComplete();
    });
}

CardHolderList::~CardHolderList()
{
    // The editor is cleared only if it still points at this list, so a newer list that took over
    // is left alone.
    if (m_editor.list() == this)
        m_editor.setList(nullptr);
}

void CardHolderList::open()
{
    // Open always starts in ascending order, whatever the sort switch showed before.
    m_descending = false;
    {
        const QScopedValueRollback<bool> positioning(m_positioning, true);
        m_rows->query(m_s.db, schema::views::cardHolderList(false));
        standOn(rowCount() > 0 ? 0 : -1);
    }
    datUsersDisplay_MoveComplete();
}

void CardHolderList::requery(const QVariant &key, bool toLast)
{
    {
        const QScopedValueRollback<bool> positioning(m_positioning, true);
        m_rows->requery(m_s.db);
        // A key that is missing after the read falls back to the last row when toLast is set,
        // otherwise to the first. With no rows both give -1.
        int row = key.isNull() ? -1 : rowOfKey(key);
        if (row < 0)
            row = toLast ? rowCount() - 1 : (rowCount() > 0 ? 0 : -1);
        standOn(row);
    }
    datUsersDisplay_MoveComplete();
}

QVariant CardHolderList::currentKey() const
{
    return m_current < 0 ? QVariant() : m_rows->value(m_current, kKey);
}

QVariant CardHolderList::currentValue(const QString &column) const
{
    return m_current < 0 ? QVariant() : m_rows->value(m_current, column);
}

int CardHolderList::rowOfKey(const QVariant &key) const
{
    return m_rows->findRow(kKey, key);
}

void CardHolderList::standOn(int row)
{
    // Any out-of-range index becomes -1 (no row). The signal is emitted even when the row did not
    // change.
    m_current = row >= 0 && row < rowCount() ? row : -1;
    emit currentRowChanged(m_current);
}

void CardHolderList::setCurrentRow(int row)
{
    // Invalid rows and the row already current are ignored, so the editor is not re-shown for the
    // same card holder.
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    standOn(row);
    datUsersDisplay_MoveComplete();
}

void CardHolderList::moveToId(const QVariant &id)
{
    // An ID that matches no row ends up as no row through standOn's clamping, and the editor then
    // shows an empty card holder.
    standOn(m_rows->findRow(QStringLiteral("ID"), id));
    datUsersDisplay_MoveComplete();
}

void CardHolderList::setPicture(const QString &file)
{
    if (file == m_picture)
        return;
    m_picture = file;
    emit pictureChanged(m_picture);
}

// ----------------------------------------------------------- grid layout

grid::GridLayout CardHolderList::gridLayout() const
{
    // Every column of the row set starts shown. The key, the coded fields and the photo column are
    // hidden here.
    grid::GridLayout layout(m_rows->columns());
    for (const char *hidden : {"Kayit No", "Kullanici Tipi", "Sifre", "Gecis Modu", "Grup No", "Grup Takvimi Aktif",
                               "Grup Takvimi No", "Gecici Grup Aktif", "Gecici Grup No", "Gecici Grup Tarih",
                               "Gecici Grup Saat", "Resim"})
        layout.setHidden(QString::fromLatin1(hidden), true);
    // Field, width in twips, and the text whose translation captions it
    // (none: the field name stays).
    const struct
    {
        const char *field;
        int twips;
        const char *caption;
    } shown[] = {{"ID", 600, nullptr},         {"Kart ID", 950, "Kart ID"},       {"Adi", 1250, "Adı"},
                 {"Soyadi", 1250, "Soyadı"},   {"Sirket", 1150, "Şirket"},        {"Departman", 1150, "Departman"},
                 {"Blok", 950, "Blok"},        {"Daire", 550, "Daire"},           {"Plaka", 950, "Plaka"},
                 {"Grup Adi", 1200, "Grup Adı"}};
    for (const auto &c : shown) {
        const QString field = QString::fromLatin1(c.field);
        layout.setWidthTwips(field, c.twips);
        if (c.caption)
            layout.setCaption(field, m_s.Translate(QString::fromUtf8(c.caption)));
    }
    // Department, flat and plate columns appear only while the details switch is ticked.
    for (const char *detail : {"Departman", "Daire", "Plaka"})
        layout.setHidden(QString::fromLatin1(detail), !m_details);
    return layout;
}

void CardHolderList::RefreshGrid()
{
    emit gridLaidOut();
}

// --------------------------------------------------------------- handlers

void CardHolderList::chkDesc_Click(bool ticked)
{
    // The edit mode is cleared first, so that the final move handler is not skipped as it would be
    // during a pending new row.
    m_s.flags.gUserEditMode = 0;
    m_descending = ticked;
    using L = CardHolderEditor::Lookup;
    m_editor.requeryLookups({L::UserTypes, L::Groups, L::Blocks, L::Departments, L::Companies});
    {
        const QScopedValueRollback<bool> positioning(m_positioning, true);
        // The new order's rows replace the old ones under the positioning flag. The editor then
        // re-reads in the same order and drops its pending rows.
        m_rows->query(m_s.db, schema::views::cardHolderList(ticked));
        standOn(rowCount() > 0 ? 0 : -1);
    }
    m_editor.reopen(ticked);
    RefreshGrid();
    followUps.refreshGroups();
    followUps.refreshMonitor();
    m_editor.enterBrowseState();
    datUsersDisplay_MoveComplete();
}

void CardHolderList::chkShowUserAll_Click(bool ticked)
{
    m_details = ticked;
    RefreshGrid();
}

void CardHolderList::datUsersDisplay_MoveComplete()
{
    // While a new row is being added, list moves leave the editor and the photo untouched.
    if (m_s.flags.gUserEditMode == -1)
        return;
    m_editor.followList(currentKey());
    if (m_current < 0) {
        setPicture({});
        return;
    }
    const QString file = photoFile(m_s.photosFolder, currentValue(QStringLiteral("Resim")));
    setPicture(!file.isEmpty() && QFileInfo(file).isFile() ? file : QString());
    // The calendar controls are visible only when the user type is numerically zero. The two
    // active flags come through YesNo.
    m_editor.showRowSwitches(isZero(currentValue(QStringLiteral("Kullanici Tipi"))),
                             legacy::YesNo(currentValue(QStringLiteral("Grup Takvimi Aktif"))),
                             legacy::YesNo(currentValue(QStringLiteral("Gecici Grup Aktif"))));
}

void CardHolderList::cmdDelete_Click()
{
    // The supervisor gate comes before the question, so a refused gate asks nothing.
    if (!m_s.gate.RequireSupervisor())
        return;
    if (!m_s.messages.ask(Msg("Öncelikle bu kullanıcıyı ilgili panelden veya panellerden silmeniz gerekmektedir!")
                          + "\r\n" + Msg("DEVAM ETMEK İSTİYOR MUSUNUZ?")))
        return;

    // The row the list shows, by its key; and the one that follows it in
    // the current order, where the list stands afterwards.
    const QVariant key = currentKey();
    QVariant standKey = key;      // a refused deletion stays on the same card holder
    bool toLast = key.isNull();   // no current row: the last row, as after the last one
    if (!key.isNull()) {
        const db::Status deleted =
            m_s.db.exec(QStringLiteral("DELETE FROM Users WHERE [Kayit No] = :key"), {{QStringLiteral(":key"), key}});
        if (deleted) {
            // After a successful delete the list should stand on the next card holder. Standing on
            // index 2 of 5 takes the key of index 3, and on the last row toLast makes the list
            // stand on the new last row.
            toLast = m_current + 1 >= rowCount();
            standKey = toLast ? QVariant() : m_rows->value(m_current + 1, kKey);
        } else {
            // A refused delete keeps standKey equal to key, so the list returns to the same card
            // holder.
            m_s.messages.inform(Msg("Kullanıcı silinemedi, Tekrar deneyiniz!"));
        }
    }

    // Both lists are read again; what the editor had not saved goes.
    m_editor.model().cancel();
    using L = CardHolderEditor::Lookup;
    m_editor.requeryLookups({L::UserTypes, L::Groups, L::Blocks, L::Departments, L::Companies});
    m_editor.model().requery();
    // Cleared before the list requery, so its move handler reaches the editor.
    m_s.flags.gUserEditMode = 0;
    requery(standKey, toLast);
    RefreshGrid();
    followUps.refreshGroups();
    m_editor.enterBrowseState();
    // EndBusy is optional and is called only when set.
    if (followUps.EndBusy)
        followUps.EndBusy();
}

} // namespace vt::cardholders
