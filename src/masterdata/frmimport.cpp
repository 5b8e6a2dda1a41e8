/*
 * Builds the import dialog, with one frame for card holders and one for groups, and hands every
 * button to the Importer it is given. The constructor hooks two callbacks into the importer:
 * columnBoxes gives it the column numbers typed in the boxes, and stagedRowsChanged makes the
 * matching grid requery. The destructor clears both, so the importer cannot call into a destroyed
 * window. A staging run happens inside stage(), which locks the frames, the check boxes and Kapat,
 * and lets events through so that Durdur and the grid refreshes still work. While the importer
 * reports running, saving, closing and a second run are refused.
 */
#include "masterdata/frmimport.h"

#include "widgets/designsize.h"
#include "widgets/gridview.h"
#include "settings/translateform.h"
#include "settings/translator.h"
#include "widgets/filedialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::masterdata {

using ui::tw;

// Fits ui::chooseFileToOpen into the FilePick shape: no chosen file means cancelled with an empty
// path, and the error field is always left empty here.
FilePick pickWithFileDialog(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    FilePick pick;
    const std::optional<QString> chosen = ui::chooseFileToOpen(parent, title, folder, filter);
    pick.cancelled = !chosen;
    pick.path = chosen.value_or(QString());
    return pick;
}

frmImport::frmImport(Importer &importer, db::Database &db, MessageService &messages, const Translator *translator,
                     PickFile pickFile, QWidget *parent)
    : QDialog(parent), m_importer(importer), m_db(db), m_messages(messages), m_translator(translator),
      m_pickFile(std::move(pickFile))
{
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Dış Veri Al (Excel'den)"));
    setModal(true);
    build();
    m_importer.columnBoxes = [this](ImportKind kind) { return columnBoxes(kind); };
    m_importer.stagedRowsChanged = [this](ImportKind kind) { requery(kind); };
    // Form_Load: whatever an earlier import left is shown.
    requery(ImportKind::Groups);
    requery(ImportKind::Users);
    // Translation runs after build(), so every named widget and caption already exists; without a
    // translator the Turkish captions stay as built.
    if (translator)
        TranslateForm(this, *translator);
    resize(tw(11200), tw(9000));
}

frmImport::~frmImport()
{
    // The importer is held by reference and may outlive the window, so both hooks are cleared
    // before any widget they reach goes away.
    m_importer.columnBoxes = nullptr;
    m_importer.stagedRowsChanged = nullptr;
}

// Lays out the two frames side by side, with stretch 3 for users and 2 for groups, above a row of
// options. It stores the widgets that the handlers read and wires every button.
void frmImport::build()
{
    const auto box = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    const auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    // Staged-row grids are read-only, select whole rows and give every row the same height.
    const auto grid = [this](const char *name) {
        auto *g = new QTableView(this);
        g->setObjectName(QString::fromLatin1(name));
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->verticalHeader()->setDefaultSectionSize(tw(255));
        return g;
    };
    // Puts a caption in row 0 and its box in row 1 at column at, with the default column number as
    // the box text; for example, at 2 with "3" gives the Adı pair.
    const auto columnBox = [&](QGridLayout *into, int at, const char *labelName, const char *caption,
                               const char *boxName, const char *initial) {
        into->addWidget(label(labelName, QString::fromUtf8(caption)), 0, at);
        QLineEdit *e = box(boxName, QString::fromLatin1(initial));
        e->setMaximumWidth(tw(1100));
        into->addWidget(e, 1, at);
        return e;
    };

    auto *page = new QVBoxLayout(this);
    auto *frames = new QHBoxLayout;
    page->addLayout(frames, 1);

    // Card holders.
    auto *fraUsers = new QGroupBox(QStringLiteral("Kullanıcılar"), this);
    fraUsers->setObjectName(QStringLiteral("fraUsers"));
    auto *u = new QVBoxLayout(fraUsers);
    auto *uFile = new QHBoxLayout;
    uFile->addWidget(label("lblUsersFile", QStringLiteral("Dosya Adı (Kullanıcılar):")));
    txtUsersFile = box("txtUsersFile", QString());
    uFile->addWidget(txtUsersFile, 1);
    auto *cmdSelectUsersExcel = ui::button("cmdSelectUsersExcel", QStringLiteral("Seç"), this);
    auto *cmdImportUsers = ui::button("cmdImportUsers", QStringLiteral("Dış Veri Al"), this);
    uFile->addWidget(cmdSelectUsersExcel);
    uFile->addWidget(cmdImportUsers);
    u->addLayout(uFile);
    u->addWidget(label("lblUsersColumns", QStringLiteral("Excel Sütun Numaraları:")));
    auto *uColumns = new QGridLayout;
    // The defaults 1 to 8 run in the same order that columnBoxes returns the user boxes in.
    txtID = columnBox(uColumns, 0, "lblID", "ID:", "txtID", "1");
    txtKartID = columnBox(uColumns, 1, "lblKartID", "Kart ID:", "txtKartID", "2");
    txtAdi = columnBox(uColumns, 2, "lblAdi", "Adı:", "txtAdi", "3");
    txtSoyadi = columnBox(uColumns, 3, "lblSoyadi", "Soyadı:", "txtSoyadi", "4");
    // The last four user boxes go in rows 2 and 3 of the same grid without columnBox, so their
    // width cap is set in the loop below.
    uColumns->addWidget(label("lblUserGrupNo", QStringLiteral("Grup No:")), 2, 0);
    txtUserGrupNo = box("txtUserGrupNo", QStringLiteral("5"));
    uColumns->addWidget(txtUserGrupNo, 3, 0);
    uColumns->addWidget(label("lblPlaka", QStringLiteral("Plaka / Sicil No:")), 2, 1);
    txtPlaka = box("txtPlaka", QStringLiteral("6"));
    uColumns->addWidget(txtPlaka, 3, 1);
    uColumns->addWidget(label("lblSirket", QStringLiteral("Şirket No:")), 2, 2);
    txtSirket = box("txtSirket", QStringLiteral("7"));
    uColumns->addWidget(txtSirket, 3, 2);
    uColumns->addWidget(label("lblDepartman", QStringLiteral("Departman No:")), 2, 3);
    txtDepartman = box("txtDepartman", QStringLiteral("8"));
    uColumns->addWidget(txtDepartman, 3, 3);
    for (QLineEdit *e : {txtUserGrupNo, txtPlaka, txtSirket, txtDepartman})
        e->setMaximumWidth(tw(1100));
    u->addLayout(uColumns);
    u->addWidget(label("lblUsersStaged", QStringLiteral("Geçici Kayıtlar:")));
    grdUsers = grid("grdUsers");
    u->addWidget(grdUsers, 1);
    auto *cmdSaveUsers = ui::button("cmdSaveUsers", QStringLiteral("Kullanıcılar Tablosuna Kaydet"), this);
    u->addWidget(cmdSaveUsers);
    frames->addWidget(fraUsers, 3);

    // Groups.
    auto *fraGroups = new QGroupBox(QStringLiteral("Gruplar"), this);
    fraGroups->setObjectName(QStringLiteral("fraGroups"));
    auto *g = new QVBoxLayout(fraGroups);
    auto *gFile = new QHBoxLayout;
    gFile->addWidget(label("lblGroupsFile", QStringLiteral("Dosya Adı (Gruplar):")));
    g->addLayout(gFile);
    auto *gFileRow = new QHBoxLayout;
    txtGroupsFile = box("txtGroupsFile", QString());
    gFileRow->addWidget(txtGroupsFile, 1);
    auto *cmdSelectGroupsExcel = ui::button("cmdSelectGroupsExcel", QStringLiteral("Seç"), this);
    auto *cmdImportGroups = ui::button("cmdImportGroups", QStringLiteral("Dış Veri Al"), this);
    gFileRow->addWidget(cmdSelectGroupsExcel);
    gFileRow->addWidget(cmdImportGroups);
    g->addLayout(gFileRow);
    g->addWidget(label("lblGroupsColumns", QStringLiteral("Excel Sütun Numaraları:")));
    auto *gColumns = new QGridLayout;
    txtGrupNo = columnBox(gColumns, 0, "lblGrupNo", "Grup No:", "txtGrupNo", "1");
    txtGrupAdi = columnBox(gColumns, 1, "lblGrupAdi", "Grup Adı:", "txtGrupAdi", "2");
    g->addLayout(gColumns);
    g->addWidget(label("lblGroupsStaged", QStringLiteral("Geçici Kayıtlar:")));
    grdGroups = grid("grdGroups");
    g->addWidget(grdGroups, 1);
    auto *cmdSaveGroups = ui::button("cmdSaveGroups", QStringLiteral("Gruplar Tablosuna Kaydet"), this);
    g->addWidget(cmdSaveGroups);
    frames->addWidget(fraGroups, 2);

    // Outside both frames.
    auto *options = new QGridLayout;
    chkClearCurrentUsers = new QCheckBox(QStringLiteral("Önceki Kullanıcılar Tablosunu Sil"), this);
    chkClearCurrentUsers->setObjectName(QStringLiteral("chkClearCurrentUsers"));
    chkClearCurrentGroups = new QCheckBox(QStringLiteral("Önceki Gruplar Tablosunu Sil"), this);
    chkClearCurrentGroups->setObjectName(QStringLiteral("chkClearCurrentGroups"));
    chkCancelFirstRow = new QCheckBox(QStringLiteral("Excel Tablosunda İlk Satır İptal"), this);
    chkCancelFirstRow->setObjectName(QStringLiteral("chkCancelFirstRow"));
    // Checked by default; its state is passed to every staging run.
    chkCancelFirstRow->setChecked(true);
    cmdStop = ui::button("cmdStop", QStringLiteral("Durdur"), this);
    cmdClose = ui::button("cmdClose", QStringLiteral("Kapat"), this);
    options->addWidget(chkClearCurrentUsers, 0, 0);
    options->addWidget(chkClearCurrentGroups, 0, 1);
    options->addWidget(chkCancelFirstRow, 1, 0);
    // Column 2 takes the spare width, which pushes Durdur and Kapat to the right edge.
    options->setColumnStretch(2, 1);
    options->addWidget(cmdStop, 0, 3);
    options->addWidget(cmdClose, 1, 3);
    page->addLayout(options);

    connect(cmdSelectUsersExcel, &QPushButton::clicked, this, [this] { cmdSelectUsersExcel_Click(); });
    connect(cmdSelectGroupsExcel, &QPushButton::clicked, this, [this] { cmdSelectGroupsExcel_Click(); });
    connect(cmdImportUsers, &QPushButton::clicked, this, [this] { cmdImportUsers_Click(); });
    connect(cmdImportGroups, &QPushButton::clicked, this, [this] { cmdImportGroups_Click(); });
    connect(cmdSaveUsers, &QPushButton::clicked, this, [this] { cmdSaveUsers_Click(); });
    connect(cmdSaveGroups, &QPushButton::clicked, this, [this] { cmdSaveGroups_Click(); });
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
    // Kapat goes through reject(), so it gets the same running check as the Escape key.
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });

    // These widgets are disabled during a run, and through the two frames so are all their boxes
    // and buttons; cmdStop is not among them.
    m_lockedDuringRun = {fraUsers, fraGroups, chkClearCurrentUsers, chkClearCurrentGroups, chkCancelFirstRow, cmdClose};
}

// Returns the boxes as typed, without checks, in the fixed order the importer reads: eight for
// users, two for groups. Any kind other than Users gets the group pair.
QStringList frmImport::columnBoxes(ImportKind kind) const
{
    if (kind == ImportKind::Users)
        return {txtID->text(),         txtKartID->text(), txtAdi->text(),    txtSoyadi->text(),
                txtUserGrupNo->text(), txtPlaka->text(),  txtSirket->text(), txtDepartman->text()};
    return {txtGrupNo->text(), txtGrupAdi->text()};
}

// On the first call for a kind, creates its model, translates its headers and attaches it to the
// grid. Every call then refreshes the model and widens the columns to their text. The two calls in
// the constructor are what set up both grids.
void frmImport::requery(ImportKind kind)
{
    const bool users = kind == ImportKind::Users;
    auto &model = users ? m_usersModel : m_groupsModel;
    QTableView *view = users ? grdUsers : grdGroups;
    if (!model) {
        model = std::make_unique<StagedRowsModel>(m_db, kind);
        if (m_translator) {
            for (int c = 0; c < model->columnCount(); ++c)
                model->setHeaderData(c, Qt::Horizontal,
                                     m_translator->Translate(model->headerData(c, Qt::Horizontal).toString()));
        }
        view->setModel(model.get());
        // "Plaka", the sixth column.
        if (users)
            view->setColumnWidth(5, tw(1500));
    }
    // The importer asks for this a few times a second at most: a refresh
    // reads the count, and the grid reads the rows it shows.
    model->refresh();
    grid::widenToText(view);
    // The grid grows while a run goes on: its newest rows stay in sight.
    if (m_importer.running())
        view->scrollToBottom();
}

// Asks m_pickFile for a file, starting in the importer's backup folder, and keeps what
// bareFileName makes of the path. A cancel changes nothing. A reported error is shown, but the
// pick still goes on. An empty name is refused with a message and leaves the box unchanged.
void frmImport::pick(ImportKind kind)
{
    const bool users = kind == ImportKind::Users;
    const auto translate = [this](const QString &t) { return m_translator ? m_translator->Translate(t) : t; };
    const QString title = translate(users ? QStringLiteral("Kullanıcı Dosyası Aç") : QStringLiteral("Grup Dosyası Aç"));
    // With no translator, the filter reads "Excel Dosyaları (*.xls *.xlsx)"; only the caption part
    // is translated, never the patterns.
    const QString filter = translate(QStringLiteral("Excel Dosyaları")) + QStringLiteral(" (*.xls *.xlsx)");
    const FilePick chosen = m_pickFile(this, title, m_importer.backupFolder(), filter);
    if (chosen.cancelled)
        return;
    if (!chosen.error.isEmpty())
        m_messages.inform(Msg::raw(chosen.error));
    const QString name = bareFileName(chosen.path);
    if (name.isEmpty()) {
        m_messages.inform(Msg("Geçersiz dosya adı!"));
        return;
    }
    (users ? txtUsersFile : txtGroupsFile)->setText(name);
}

void frmImport::setRunning(bool running)
{
    for (QWidget *w : std::as_const(m_lockedDuringRun))
        w->setEnabled(!running);
    // Durdur is enabled whatever the state, since it is not in the locked list.
    cmdStop->setEnabled(true);
}

// The run is synchronous, because m_importer.stage returns only when the run ends or is stopped. A
// second click that reaches here through processEvents during a run is dropped by the running
// check.
void frmImport::stage(ImportKind kind)
{
    if (m_importer.running())
        return;
    setRunning(true);
    // Events are let through only for the span of this run; the hook is removed again before the
    // widgets unlock.
    m_importer.processEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    // The box text is used as shown: the name pick() stored, or whatever was typed.
    const QString file = (kind == ImportKind::Users ? txtUsersFile : txtGroupsFile)->text();
    m_importer.stage(kind, file, chkCancelFirstRow->isChecked());
    m_importer.processEvents = nullptr;
    setRunning(false);
}

void frmImport::cmdSaveUsers_Click()
{
    // Ignored during a run; the clear-users box is passed on to transfer.
    if (!m_importer.running())
        m_importer.transfer(ImportKind::Users, chkClearCurrentUsers->isChecked());
}

void frmImport::cmdSaveGroups_Click()
{
    // Same as the users' save, with the clear-groups box.
    if (!m_importer.running())
        m_importer.transfer(ImportKind::Groups, chkClearCurrentGroups->isChecked());
}

void frmImport::reject()
{
    // Closing is refused while a run is on, because stage() is still on the call stack.
    if (m_importer.running())
        return;
    QDialog::reject();
}

void frmImport::closeEvent(QCloseEvent *event)
{
    // The window's close box is ignored during a run, as reject() is.
    if (m_importer.running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace vt::masterdata
