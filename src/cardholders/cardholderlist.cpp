#include "cardholders/cardholderlist.h"

#include "cardholders/cardholdereditor.h"
#include "mainwindow/startupstate.h"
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

bool isZero(const QVariant &v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == 0;
}

} // namespace

QString photoFile(const QString &photosFolder, const QVariant &resim)
{
    if (resim.isNull())
        return {};
    QString name = resim.toString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The old file system ignored trailing blanks (and dots) of a name.
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'.'))
        name.chop(1);
    while (!name.isEmpty() && name.front() == u' ')
        name.remove(0, 1);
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
    if (m_editor.list() == this)
        m_editor.setList(nullptr);
}

void CardHolderList::open()
{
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
    m_current = row >= 0 && row < rowCount() ? row : -1;
    emit currentRowChanged(m_current);
}

void CardHolderList::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount() || row == m_current)
        return;
    standOn(row);
    datUsersDisplay_MoveComplete();
}

void CardHolderList::moveToId(const QVariant &id)
{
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

QList<GridColumn> CardHolderList::gridLayout() const
{
    const bool d = m_details;
    const auto hidden = [](const char *field) { return GridColumn{QString::fromUtf8(field), false, 0, {}}; };
    return {
        hidden("Kayit No"),
        {QStringLiteral("ID"), true, 600, {}},
        {QStringLiteral("Kart ID"), true, 950, m_s.Translate(QStringLiteral("Kart ID"))},
        {QStringLiteral("Adi"), true, 1250, m_s.Translate(QStringLiteral("Adı"))},
        {QStringLiteral("Soyadi"), true, 1250, m_s.Translate(QStringLiteral("Soyadı"))},
        {QStringLiteral("Sirket"), true, 1150, m_s.Translate(QStringLiteral("Şirket"))},
        {QStringLiteral("Departman"), d, 1150, m_s.Translate(QStringLiteral("Departman"))},
        {QStringLiteral("Blok"), true, 950, m_s.Translate(QStringLiteral("Blok"))},
        {QStringLiteral("Daire"), d, 550, m_s.Translate(QStringLiteral("Daire"))},
        {QStringLiteral("Plaka"), d, 950, m_s.Translate(QStringLiteral("Plaka"))},
        hidden("Kullanici Tipi"),
        hidden("Sifre"),
        hidden("Gecis Modu"),
        hidden("Grup No"),
        hidden("Grup Takvimi Aktif"),
        hidden("Grup Takvimi No"),
        hidden("Gecici Grup Aktif"),
        hidden("Gecici Grup No"),
        hidden("Gecici Grup Tarih"),
        hidden("Gecici Grup Saat"),
        {QStringLiteral("Grup Adi"), true, 1200, m_s.Translate(QStringLiteral("Grup Adı"))},
        hidden("Resim"),
    };
}

void CardHolderList::RefreshGrid()
{
    emit gridLaidOut();
}

// --------------------------------------------------------------- handlers

void CardHolderList::chkDesc_Click(bool ticked)
{
    m_s.flags.gUserEditMode = 0;
    m_descending = ticked;
    using L = CardHolderEditor::Lookup;
    m_editor.requeryLookups({L::UserTypes, L::Groups, L::Blocks, L::Departments, L::Companies});
    {
        const QScopedValueRollback<bool> positioning(m_positioning, true);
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
    if (m_s.flags.gUserEditMode == -1)
        return;
    m_editor.followList(currentKey());
    if (m_current < 0) {
        setPicture({});
        return;
    }
    const QString file = photoFile(m_s.photosFolder, currentValue(QStringLiteral("Resim")));
    setPicture(!file.isEmpty() && QFileInfo(file).isFile() ? file : QString());
    m_editor.showRowSwitches(isZero(currentValue(QStringLiteral("Kullanici Tipi"))),
                             legacy::YesNo(currentValue(QStringLiteral("Grup Takvimi Aktif"))),
                             legacy::YesNo(currentValue(QStringLiteral("Gecici Grup Aktif"))));
}

void CardHolderList::cmdDelete_Click()
{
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
            toLast = m_current + 1 >= rowCount();
            standKey = toLast ? QVariant() : m_rows->value(m_current + 1, kKey);
        } else {
            m_s.messages.inform(Msg("Kullanıcı silinemedi, Tekrar deneyiniz!"));
        }
    }

    // Both lists are read again; what the editor had not saved goes.
    m_editor.model().cancel();
    using L = CardHolderEditor::Lookup;
    m_editor.requeryLookups({L::UserTypes, L::Groups, L::Blocks, L::Departments, L::Companies});
    m_editor.model().requery();
    m_s.flags.gUserEditMode = 0;
    requery(standKey, toLast);
    RefreshGrid();
    followUps.refreshGroups();
    m_editor.enterBrowseState();
    if (followUps.EndBusy)
        followUps.EndBusy();
}

} // namespace vt::cardholders
