#pragma once

// The company, department and block editors: one design over three tables
// of a number and a name. The window shows the editor's rows (read in the
// order the database returns them), the current row's number (never
// typed: the database numbers a new row) and its name, and the buttons
// "Yeni"/"Vazgeç", "Kaydet", "Sil", "Güncelle" and "Kapat".
//
// An edit reaches the table only through "Kaydet". A name typed and left
// for another row stays pending, shown in the grid and again in the boxes
// when its row is chosen, until "Kaydet" writes every pending row
// together; "Vazgeç" drops it, and so do "Güncelle" and closing, which
// say so. "Sil" takes its own row's edit with the row and keeps the
// others'. "Kaydet" without a row says "Kayıt yok!". A refused save or delete is told with its reason
// and the typed rows stay (a new one still being added). "Yeni"/"Vazgeç",
// "Kaydet" and "Sil" pass the administrator gate first.
//
// No widgets here; frmlookup.h shows the editor.

#include "database/database.h"
#include "widgets/editingmodel.h"
#include "widgets/gridlayout.h"
#include "settings/messageservice.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace vt {
class SupervisorGate;
class Translator;
} // namespace vt

namespace vt::masterdata {

enum class LookupTable { Sirketler, Departmanlar, Bloklar };

// What the three editors differ in.
struct LookupDesign
{
    QString formName;        // frmSirketler, ...
    QString caption;         // "Şirket Girişleri", ...
    QString table;
    QString keyColumn;
    QString keyLabelName;    // the label controls' names
    QString nameLabelName;
    QString keyLabel;        // "Şirket No:", ...
    QString nameLabel;
    // cmdAdd, cmdUpdate, cmdDelete, cmdRefresh, cmdClose
    std::array<QString, 5> buttonCaptions;
    int widthTwips = 5790;   // client area
    int heightTwips = 4935;
};

const LookupDesign &lookupDesign(LookupTable table);
inline constexpr std::array<LookupTable, 3> kLookupTables{LookupTable::Sirketler, LookupTable::Departmanlar,
                                                           LookupTable::Bloklar};

// The editor's rows: the number and the name, in no order of our own.
db::Statement lookupRows(const LookupDesign &design);

struct LookupServices
{
    db::Database &db;
    MessageService &messages;
    SupervisorGate &gate;
    const Translator *translator = nullptr;

    QString Translate(const QString &text) const;
};

class LookupEditor : public QObject
{
    Q_OBJECT
public:
    // The name column every lookup table has.
    static QString nameColumn() { return QStringLiteral("Adi"); }
    // The controls usable only while browsing, in order.
    static QStringList browseOnlyControls();

    LookupEditor(LookupServices services, const LookupDesign &design, QObject *parent = nullptr);
    ~LookupEditor() override;

    const LookupDesign &design() const { return m_design; }
    // The grid's headings: the number and the name column, each captioned
    // with its name in the current language.
    grid::GridLayout gridLayout() const;
    EditingModel &rows() { return m_rows; }
    const EditingModel &rows() const { return m_rows; }
    SwitchedControls &browseOnly() { return m_browseOnly; }

    bool AddingRecord() const { return m_adding; }
    // cmdAdd's caption: the stored one until the first toggle.
    QString addCaption() const { return m_addCaption; }

    // Opening: a fresh row set on its first row, browsing.
    void Form_Load();
    // A row chosen in the grid (only while browsing): an unsaved name edit
    // of the row left stays pending.
    bool selectRow(int row);

    void cmdAdd_Click();
    // False when the gate, or the database, refused.
    bool cmdUpdate_Click();
    void cmdDelete_Click();
    // The rows read again from the first (only while browsing); a pending
    // change is told as discarded.
    void cmdRefresh_Click();
    // The window closes: nothing pending is stored; a pending change is
    // told as discarded.
    void Form_Unload();

signals:
    // The caption of cmdAdd changed, or the state.
    void stateChanged();
    // The rows were read again: the grid shows them anew.
    void rowsReloaded();

private:
    void setAdding(bool adding);
    void reload();

    LookupServices m_s;
    const LookupDesign &m_design;
    EditingModel m_rows;
    SwitchedControls m_browseOnly;
    bool m_adding = false;
    QString m_addCaption;
};

} // namespace vt::masterdata
