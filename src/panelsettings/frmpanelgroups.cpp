/*
 * A dialog that edits the global zones through a GlobalZonesEditor, which holds the rows and the
 * current row. GlobalZonesModel asks that editor on each request to feed the grid, and two line
 * edits show and change the current row. Loading, refreshing and saving each act on the editor,
 * then reset the model and call showCurrent to bring the grid selection and the boxes back in step
 * with it. m_showing stops the grid's own selection change from being treated as a user move while
 * showCurrent sets it.
 */
#include "panelsettings/frmpanelgroups.h"

#include "widgets/designsize.h"
#include "settings/controlnames.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QAbstractTableModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::panelsettings {

using ui::button;
using ui::tw;

class GlobalZonesModel : public QAbstractTableModel
{
public:
    // The model keeps no copy of the rows; every call asks the editor, so the model must be reset
    // after the editor's rows change.
    explicit GlobalZonesModel(GlobalZonesEditor &zones, QObject *parent) : QAbstractTableModel(parent), m_zones(zones) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_zones.rowCount(); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        // Column 0 is the zone number and column 1 its name, both taken from the editor for that
        // row.
        return index.column() == 0 ? m_zones.number(index.row()) : m_zones.name(index.row());
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, o, role);
        // A section beyond the two captions gives an empty QVariant.
        return m_captions.value(section);
    }
    void setCaptions(QStringList captions)
    {
        m_captions = std::move(captions);
        emit headerDataChanged(Qt::Horizontal, 0, 1);
    }
    void reset()
    {
        // Nothing happens between the two calls; the pair only makes attached views drop what they
        // know and ask for every row again.
        beginResetModel();
        endResetModel();
    }
    void rowChanged(int row)
    {
        // A negative row, meaning there is no current row, repaints nothing.
        if (row >= 0)
            emit dataChanged(index(row, 0), index(row, 1));
    }

private:
    GlobalZonesEditor &m_zones;
    QStringList m_captions{QStringLiteral("Global Bolge No"), QStringLiteral("Global Bolge Adi")};
};

frmPanelGroups::frmPanelGroups(db::Database &db, MessageService &messages, const Translator *translator,
                               QWidget *parent)
    : QDialog(parent), m_messages(messages), m_translator(translator), m_zones(db)
{
    setObjectName(QStringLiteral("frmPanelGroups"));
    setWindowTitle(QStringLiteral("Global Kapı Bölgeleri"));
    setModal(true);

    auto *data = new QLabel(QStringLiteral("Global Kapı Bölgeleri"), this);
    data->setObjectName(QStringLiteral("datGlobalZones"));

    m_model = new GlobalZonesModel(m_zones, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdPanelGroups"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells cannot be edited in place; edits go through the two boxes below the grid.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(tw(240));
    m_grid->setMinimumSize(tw(1750 + 3000 + 600), tw(3000));

    auto *numberLabel = new QLabel(QStringLiteral("Global Kapı Bölgesi No:"), this);
    numberLabel->setObjectName(controlArrayName(QStringLiteral("lblLabels"), 0));
    auto *nameLabel = new QLabel(QStringLiteral("Global Kapı Bölgesi Adı:"), this);
    nameLabel->setObjectName(controlArrayName(QStringLiteral("lblLabels"), 1));
    m_number = new QLineEdit(this);
    m_number->setObjectName(controlArrayName(QStringLiteral("txtFields"), 11));
    m_name = new QLineEdit(this);
    m_name->setObjectName(controlArrayName(QStringLiteral("txtFields"), 10));
    m_name->setMaxLength(50);

    auto *refresh = button("cmdRefreshPG", QStringLiteral("&Güncelle"), this);
    auto *update = button("cmdUpdatePG", QStringLiteral("&Kaydet"), this);
    auto *closeButton = button("cmdClose", QStringLiteral("Ka&pat"), this);

    auto *fields = new QGridLayout;
    fields->addWidget(numberLabel, 0, 0);
    fields->addWidget(m_number, 0, 1);
    fields->addWidget(nameLabel, 1, 0);
    fields->addWidget(m_name, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addWidget(update);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *main = new QVBoxLayout(this);
    main->addWidget(data);
    main->addWidget(m_grid, 1);
    main->addLayout(fields);
    main->addLayout(buttons);

    connect(refresh, &QPushButton::clicked, this, [this] { cmdRefreshPG_Click(); });
    connect(update, &QPushButton::clicked, this, [this] { cmdUpdatePG_Click(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    // textEdited fires only when the user types, not on setText in showCurrent, so filling the
    // boxes does not write back into the editor.
    connect(m_number, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_zones.setNumber(t);
        m_model->rowChanged(m_zones.currentRow());
    });
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &t) {
        m_zones.setName(t);
        m_model->rowChanged(m_zones.currentRow());
    });
    // The change is ignored while showCurrent moves the selection; otherwise setting the current
    // index there would call selectRow and move the editor again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &now, const QModelIndex &) {
                if (!m_showing)
                    selectRow(now.row());
            });
}

frmPanelGroups::~frmPanelGroups() = default;

void frmPanelGroups::setColumns()
{
    m_grid->setColumnWidth(0, tw(1750));
    m_grid->setColumnWidth(1, tw(3000));
}

void frmPanelGroups::Form_Load()
{
    // The read comes before the reset so the grid is rebuilt from the new rows, and a failure is
    // reported only after the form has been set up and shown.
    const db::Status read = m_zones.read();
    m_model->reset();
    setColumns();
    if (m_translator)
        m_model->setCaptions({m_translator->Translate(QStringLiteral("Global Bolge No")),
                              m_translator->Translate(QStringLiteral("Global Bolge Adi"))});
    if (m_translator)
        TranslateForm(this, *m_translator);
    showCurrent();
    if (!read)
        reportNotRead(read);
}

void frmPanelGroups::showCurrent()
{
    // m_showing stays true until this method returns, and the rollback then restores its earlier
    // value.
    const QScopedValueRollback<bool> showing(m_showing, true);
    const int row = m_zones.currentRow();
    m_number->setText(m_zones.number(row));
    m_name->setText(m_zones.name(row));
    // With no current row, both boxes are disabled and the grid's current index is cleared.
    m_number->setEnabled(row >= 0);
    m_name->setEnabled(row >= 0);
    if (row >= 0)
        m_grid->setCurrentIndex(m_model->index(row, 0));
    else
        m_grid->setCurrentIndex({});
}

void frmPanelGroups::selectRow(int row)
{
    // A refused move is reported, and the grid and boxes then show whichever row the editor is on.
    if (const db::Status s = m_zones.moveToRow(row); !s)
        reportRefused(s);
    m_model->reset();
    showCurrent();
}

void frmPanelGroups::cmdRefreshPG_Click()
{
    const db::Status read = m_zones.read();
    m_model->reset();
    setColumns();
    showCurrent();
    if (!read)
        reportNotRead(read);
}

void frmPanelGroups::cmdUpdatePG_Click()
{
    const db::Status s = m_zones.store();
    // The view is redrawn whether the store succeeded or not, so it shows the editor's state after
    // the attempt.
    m_model->reset();
    setColumns();
    showCurrent();
    if (s)
        return;
    // A store can fail because the write was refused or because reading the zones again afterwards
    // failed; readAgainFailed decides which message applies.
    if (m_zones.readAgainFailed())
        reportNotRead(s);
    else
        reportRefused(s);
}

void frmPanelGroups::reportNotRead(const db::Status &why)
{
    // The rows shown are those of the last read that succeeded (none at an
    // opening), not the table.
    m_messages.inform(Msg("Global bölgeler okunamadı:") + "\n" + databaseFailureReason(why), MsgIcon::Warning);
}

void frmPanelGroups::reportRefused(const db::Status &why)
{
    // A duplicate number, a number that is not a whole number, and any other failure each get
    // their own message, and the focus returns to the number box.
    if (why.kind() == db::ErrorKind::DuplicateKey)
        m_messages.inform(Msg("Bu global bölge numarası zaten kullanılıyor!"));
    else if (why.error() == GlobalZonesEditor::kNotWholeNumber)
        m_messages.inform(Msg("Global bölge numarası boş olamaz ve sayısal olmalıdır!"));
    else
        m_messages.inform(Msg("Global bölge kaydedilemedi:") + "\n" + databaseFailureReason(why));
    m_number->setFocus();
}

} // namespace vt::panelsettings
