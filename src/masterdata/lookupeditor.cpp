#include "masterdata/lookupeditor.h"

#include "masterdata/recordrefusal.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

namespace vt::masterdata {

namespace {

LookupDesign design(const char *form, const char *caption, const char *table, const char *key,
                    const char *keyLabelName, const char *nameLabelName, const char *keyLabel,
                    const char *nameLabel, std::array<QString, 5> buttons, int heightTwips)
{
    LookupDesign d;
    d.formName = QString::fromUtf8(form);
    d.caption = QString::fromUtf8(caption);
    d.table = QString::fromUtf8(table);
    d.keyColumn = QString::fromUtf8(key);
    d.keyLabelName = QString::fromUtf8(keyLabelName);
    d.nameLabelName = QString::fromUtf8(nameLabelName);
    d.keyLabel = QString::fromUtf8(keyLabel);
    d.nameLabel = QString::fromUtf8(nameLabel);
    d.buttonCaptions = std::move(buttons);
    d.heightTwips = heightTwips;
    return d;
}

const std::array<QString, 5> kAccelerated{QStringLiteral("&Yeni"), QStringLiteral("&Kaydet"), QStringLiteral("&Sil"),
                                          QStringLiteral("&Güncelle"), QStringLiteral("Ka&pat")};

} // namespace

const LookupDesign &lookupDesign(LookupTable table)
{
    static const std::array<LookupDesign, 3> designs{
        design("frmSirketler", "Şirket Girişleri", "Sirketler", "Sirket No", "lblCompanyNo", "lblCompanyName",
               "Şirket No:", "Şirket Adı:",
               {QStringLiteral("Yeni"), QStringLiteral("Kaydet"), QStringLiteral("Sil"), QStringLiteral("Güncelle"),
                QStringLiteral("Ka&pat")},
               4965),
        design("frmDepartmanlar", "Departman Girişleri", "Departmanlar", "Departman No", "lblLabels(0)",
               "lblLabels(1)", "Departman No:", "Departman Adı:", kAccelerated, 4935),
        design("frmBloklar", "Blok Girişleri", "Bloklar", "Blok No", "lblLabels(0)", "lblLabels(1)", "Blok No:",
               "Blok Adı:", kAccelerated, 4935),
    };
    return designs[size_t(table)];
}

db::Statement lookupRows(const LookupDesign &d)
{
    // The names are the program's own, never input.
    return {QStringLiteral("select [%1],Adi from %2").arg(d.keyColumn, d.table), {}};
}

QString LookupServices::Translate(const QString &text) const
{
    return translator ? translator->Translate(text) : text;
}

QStringList LookupEditor::browseOnlyControls()
{
    return {QStringLiteral("cmdDelete"), QStringLiteral("cmdRefresh"), QStringLiteral("grdRecords")};
}

LookupEditor::LookupEditor(LookupServices services, const LookupDesign &design, QObject *parent)
    : QObject(parent), m_s(services), m_design(design),
      // Only "Kaydet" stores: an edit left behind on another row waits for it.
      m_rows(m_s.db, {design.table, design.keyColumn, {nameColumn()}}, EditingModel::OnRowChange::Keep),
      m_browseOnly(browseOnlyControls()), m_addCaption(design.buttonCaptions[0])
{
}

LookupEditor::~LookupEditor() = default;

grid::GridLayout LookupEditor::gridLayout() const
{
    grid::GridLayout layout(QStringList{m_design.keyColumn, nameColumn()});
    const grid::TranslateFn translate = [this](const QString &text) { return m_s.Translate(text); };
    layout.translateCaption(m_design.keyColumn, translate);
    layout.translateCaption(nameColumn(), translate);
    return layout;
}

void LookupEditor::Form_Load()
{
    m_adding = false;
    m_addCaption = m_design.buttonCaptions[0];
    m_browseOnly.setEnabled(true);
    // A table that cannot be read shows empty; the window still opens.
    m_rows.open(lookupRows(m_design));
    emit rowsReloaded();
    emit stateChanged();
}

bool LookupEditor::selectRow(int row)
{
    if (m_adding)
        return false;
    return m_rows.moveToRow(row);
}

void LookupEditor::setAdding(bool adding)
{
    m_adding = adding;
    m_addCaption = m_s.Translate(adding ? QStringLiteral("Vazgeç") : QStringLiteral("Yeni"));
    m_browseOnly.setEnabled(!adding);
    emit stateChanged();
}

void LookupEditor::reload()
{
    m_rows.open(lookupRows(m_design));
    emit rowsReloaded();
}

void LookupEditor::cmdAdd_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    if (!m_adding) {
        m_rows.addNew();
        setAdding(true);
        return;
    }
    m_rows.cancel();
    setAdding(false);
}

bool LookupEditor::cmdUpdate_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return false;
    if (!m_rows.hasCurrent()) {
        // An empty editor: a name typed without "Yeni" has no row to go to.
        m_s.messages.inform(Msg("Kayıt yok!"));
        return false;
    }
    if (m_rows.hasPending()) {
        const db::Status saved = m_rows.save();
        if (!saved) {
            // Nothing was written: the typed row stays to be corrected,
            // a new one still being added.
            m_s.messages.inform(storeRefusal(saved), MsgIcon::Warning);
            return false;
        }
        emit rowsReloaded();
    }
    setAdding(false);
    return true;
}

void LookupEditor::cmdDelete_Click()
{
    if (!m_s.gate.RequireSupervisor())
        return;
    // "Sil" is off while a new row is pending.
    if (m_adding)
        return;
    const QVariant key = m_rows.currentKey();
    const int position = m_rows.currentRow();
    if (key.isNull())
        return;
    if (!m_s.messages.ask(Msg("Bu kaydı silmek istiyor musunuz?")))
        return;
    const db::Status deleted = m_s.db.exec(
        QStringLiteral("DELETE FROM %1 WHERE [%2] = :key").arg(m_design.table, m_design.keyColumn),
        {{QStringLiteral(":key"), key}});
    if (!deleted) {
        m_s.messages.inform(deleteRefusal(deleted), MsgIcon::Warning);
        return;
    }
    // The rows are read again without the deleted one; the other rows'
    // pending names stay. The row that followed takes its place; after the
    // last row, the new last row.
    m_rows.requery();
    emit rowsReloaded();
    if (position < m_rows.rowCount())
        m_rows.moveToRow(position);
    else
        m_rows.moveLast();
    setAdding(false);
}

void LookupEditor::cmdRefresh_Click()
{
    if (m_adding)
        return;
    // The rows are read as stored: what was typed and not saved goes, and
    // the operator is told so, as closing tells it.
    const bool pending = m_rows.hasPending();
    reload();
    if (pending)
        m_s.messages.inform(pendingDiscarded());
}

void LookupEditor::Form_Unload()
{
    if (m_rows.hasPending())
        m_s.messages.inform(pendingDiscarded());
    m_rows.cancel();
    m_adding = false;
    m_browseOnly.setEnabled(true);
}

} // namespace vt::masterdata
