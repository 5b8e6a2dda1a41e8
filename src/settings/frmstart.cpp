/*
 * Builds the start-up settings dialog in code, fills it with three language choices and one list
 * row per watch slot, and writes the operator's choices into the in-memory settings record.
 * Clicking list rows writes the watch slots at once. The mode, database path and server name reach
 * the record only in Save, which also sets the configured marker and writes to disk. The file
 * chooser and the server-name lookup are std::function members that the setters can replace before
 * the buttons are used.
 */
#include "settings/frmstart.h"

#include "settings/configstore.h"
#include "settings/controlnames.h"
#include "settings/messageservice.h"
#include "settings/servername.h"
#include "settings/translateform.h"
#include "settings/translator.h"
#include "widgets/filedialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt {

namespace {

// The captions of the language choice, fixed texts for Turkish and English.
struct Captions
{
    // The field order must match the initializer order of kTurkish and kEnglish below, since both
    // are filled by position; the combo's third entry, Arabic, has no such set.
    const char *title, *frWorkingMode, *client, *server, *lblRemoteDatabaseName, *cmdDB,
        *lblWatchPanelList, *cmdSaveOk, *cmdCancel;
};

constexpr Captions kTurkish = {
    "Başlangıç Ayarları", "Çalışma Modu", "Client Mod", "Server Mod (Lokal Veritabanı)",
    "Uzak Veritabanı Dosyası", "Veritabanı", "İzlenecek Panel Listesi:", "Kaydet", "Çıkış",
};
constexpr Captions kEnglish = {
    "Initial Settings", "Working Mode", "Client Mode", "Server Mode (Local Database)",
    "Remote Database File", "Database", "List Of Following Panels", "Save", "Close",
};

} // namespace

frmStart::frmStart(ConfigStore &config, const Translator &translator, MessageService &messages,
                   QWidget *parent)
    : QDialog(parent),
      m_config(config),
      m_translator(translator),
      m_messages(messages),
      m_chooseFile(ui::chooseFileToOpen),
      m_findServer(serverNameForDatabase)
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(QStringLiteral("Başlangıç Ayarları"));
    setModal(true);

    Label3 = new QLabel(QStringLiteral("Dil (Language):"));
    Label3->setObjectName(QStringLiteral("Label3"));
    cmbTLanguage = new QComboBox;
    cmbTLanguage->setObjectName(QStringLiteral("cmbTLanguage"));

    frWorkingMode = new QGroupBox(QStringLiteral("Çalışma Modu"));
    frWorkingMode->setObjectName(QStringLiteral("frWorkingMode"));
    opsClientServer[0] = new QRadioButton(QStringLiteral("Client Mod"));
    opsClientServer[1] = new QRadioButton(QStringLiteral("Server Mod"));
    auto *modeLayout = new QVBoxLayout(frWorkingMode);
    for (int i = 0; i < 2; ++i) {
        opsClientServer[i]->setObjectName(controlArrayName(QStringLiteral("opsClientServer"), i));
        modeLayout->addWidget(opsClientServer[i]);
        // Each button passes its own index, so a click on Server Mod calls
        // opsClientServer_Click(1).
        connect(opsClientServer[i], &QRadioButton::clicked, this, [this, i] { opsClientServer_Click(i); });
    }
    // Server mode is the starting choice, which is why cmdDB and the panel list start disabled
    // below.
    opsClientServer[1]->setChecked(true);

    lblRemoteDatabaseName = new QLabel(QStringLiteral("Uzak Veritabanı Dosyası"));
    lblRemoteDatabaseName->setObjectName(QStringLiteral("lblRemoteDatabaseName"));
    cmdDB = new QPushButton(QStringLiteral("Veritabanı"));
    cmdDB->setObjectName(QStringLiteral("cmdDB"));
    cmdDB->setEnabled(false);
    lblDB = new QLabel;
    lblDB->setObjectName(QStringLiteral("lblDB"));
    lblDB->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Server PC:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    lblServerName = new QLabel;
    lblServerName->setObjectName(QStringLiteral("lblServerName"));
    lblWatchPanelList = new QLabel(QStringLiteral("İzlenecek Panel Listesi:"));
    lblWatchPanelList->setObjectName(QStringLiteral("lblWatchPanelList"));
    lstPanelList = new QListWidget;
    lstPanelList->setObjectName(QStringLiteral("lstPanelList"));
    // Each click toggles one row's selection on its own, so several panels can be picked at once.
    lstPanelList->setSelectionMode(QAbstractItemView::MultiSelection);
    lstPanelList->setEnabled(false);
    cmdSaveOk = new QPushButton(QStringLiteral("Kaydet"));
    cmdSaveOk->setObjectName(QStringLiteral("cmdSaveOk"));
    cmdCancel = new QPushButton(QStringLiteral("Çıkış"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(cmbTLanguage, 0, 1);
    grid->addWidget(frWorkingMode, 1, 0, 1, 2);
    grid->addWidget(lblRemoteDatabaseName, 2, 0);
    grid->addWidget(cmdDB, 2, 1);
    grid->addWidget(lblDB, 3, 0, 1, 2);
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(lblServerName, 4, 1);
    grid->addWidget(lblWatchPanelList, 5, 0, 1, 2);
    grid->addWidget(lstPanelList, 6, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSaveOk);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 7, 0, 1, 2);

    // activated fires only on an operator's choice, not on the setCurrentIndex in Form_Load, which
    // therefore calls cmbTLanguage_Click itself.
    connect(cmbTLanguage, &QComboBox::activated, this, [this] { cmbTLanguage_Click(); });
    connect(lstPanelList, &QListWidget::itemSelectionChanged, this, [this] { lstPanelList_Click(); });
    connect(cmdDB, &QPushButton::clicked, this, [this] { cmdDB_Click(); });
    connect(cmdSaveOk, &QPushButton::clicked, this, [this] { cmdSaveOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    Form_Load();
}

void frmStart::Form_Load()
{
    // The item order fixes the index that cmbTLanguage_Click maps to captions and that
    // cmdCancel_Click stores as Language: 0 Turkish, 1 English, 2 Arabic.
    cmbTLanguage->addItems({QStringLiteral("Türkçe"), QStringLiteral("English"), QStringLiteral("Arabic")});
    cmbTLanguage->setCurrentIndex(0);
    cmbTLanguage_Click();

    lstPanelList->clear();
    // Row n-1 stands for watch slot n. Every slot is reset to 0 in the record as the dialog opens,
    // so earlier watch choices do not survive it.
    for (int n = 1; n <= ConfigRecord::kWatchSlots; ++n) {
        lstPanelList->addItem(QStringLiteral("Panel ") + QString::number(n));
        m_config.config().setWatchPanel(n, 0);
    }
    // NoUpdate makes the first row current without selecting it, so no slot is switched on.
    lstPanelList->setCurrentRow(0, QItemSelectionModel::NoUpdate);

    // This runs after the Turkish captions are set, so whatever texts it gives the widgets are the
    // ones shown at load.
    TranslateForm(this, m_translator);
}

void frmStart::cmbTLanguage_Click()
{
    const int index = cmbTLanguage->currentIndex();
    const Captions *c = index == 0 ? &kTurkish : index == 1 ? &kEnglish : nullptr;
    if (!c)
        return; // Arabic has no fixed captions: whatever is shown stays
    setWindowTitle(QString::fromUtf8(c->title));
    frWorkingMode->setTitle(QString::fromUtf8(c->frWorkingMode));
    opsClientServer[0]->setText(QString::fromUtf8(c->client));
    opsClientServer[1]->setText(QString::fromUtf8(c->server));
    lblRemoteDatabaseName->setText(QString::fromUtf8(c->lblRemoteDatabaseName));
    cmdDB->setText(QString::fromUtf8(c->cmdDB));
    lblWatchPanelList->setText(QString::fromUtf8(c->lblWatchPanelList));
    cmdSaveOk->setText(QString::fromUtf8(c->cmdSaveOk));
    cmdCancel->setText(QString::fromUtf8(c->cmdCancel));
}

// This is also called for a button that is already checked. The client choice enables the database
// button and the panel list; the server choice disables them.
void frmStart::opsClientServer_Click(int index)
{
    opsClientServer[index]->setChecked(true);
    const bool client = index == 0;
    cmdDB->setEnabled(client);
    lstPanelList->setEnabled(client);
}

void frmStart::lstPanelList_Click()
{
    // Every slot is rewritten from the whole list, not just the clicked row: with rows 1 and 3
    // selected, slots 2 and 4 get 1 and all others get 0.
    for (int row = 0; row < lstPanelList->count(); ++row)
        m_config.config().setWatchPanel(row + 1, lstPanelList->item(row)->isSelected() ? 1 : 0);
}

void frmStart::cmdDB_Click()
{
    const QString title = m_translator.Translate(QStringLiteral("Veritabanı Konumu"));
    const QString filter = m_translator.Translate(QStringLiteral("Veritabanı Dosyaları")) + QStringLiteral(" (*.db)");
    // The chooser opens in the data folder. A nullopt (cancelled) returns with the previous file
    // and server name kept.
    const std::optional<QString> chosen = m_chooseFile(this, title, m_config.dataFolder(), filter);
    if (!chosen)
        return;
    // An empty name clears the held file and its label, so Save in client mode is then refused.
    if (chosen->isEmpty()) {
        m_messages.inform(Msg("Geçersiz dosya adı!"));
        m_fileName.clear();
        lblDB->setText(m_fileName);
        return;
    }
    m_fileName = trimBlanks(*chosen);
    // Without a finder, the server name becomes empty rather than keeping an older one.
    m_serverName = m_findServer ? m_findServer(m_fileName) : QString();
    lblServerName->setText(m_serverName);
    lblDB->setText(m_fileName);
}

void frmStart::cmdSaveOk_Click()
{
    ConfigRecord &cfg = m_config.config();
    // This snapshot lets a failed write put the whole record back, including the fields changed
    // below.
    const ConfigRecord before = cfg;
    if (opsClientServer[0]->isChecked()) {
        // Client mode needs a file. Returning here leaves the record untouched and the dialog
        // open.
        if (trimBlanks(m_fileName).isEmpty()) {
            m_messages.inform(Msg("Uzak veritabanı dosya adı belirtilmedi"));
            return;
        }
        cfg.StationMode = qint32(StationRole::Client);
        cfg.RemoteDbPath = m_fileName;
        cfg.ServerName = m_serverName;
        bool any = false;
        // Example: with no row selected, every slot is 0, so any stays false and slot 1 is
        // switched on; a saved client therefore watches at least panel 1.
        for (int n = 1; n <= ConfigRecord::kWatchSlots; ++n)
            any = any || cfg.watchPanel(n) == 1;
        if (!any)
            cfg.setWatchPanel(1, 1);
    } else {
        // Server mode clears ServerName but leaves RemoteDbPath and the watch slots as they are in
        // the record.
        cfg.ServerName.clear();
        cfg.StationMode = qint32(StationRole::Server);
    }
    cfg.Configured = ConfigRecord::kConfiguredMarker;
    if (!m_config.SaveConfig()) {
        // Nothing reached the disk: keep the operator here, and keep memory
        // as it was so that leaving now still counts as not set up.
        cfg = before;
        m_messages.inform(Msg("Ayarlar kaydedilemedi!"), MsgIcon::Warning);
        return;
    }
    accept();
}

void frmStart::cmdCancel_Click()
{
    // The chosen language is only set in memory here, not saved; the mode and path picked are
    // dropped by reject.
    m_config.config().Language = qint16(cmbTLanguage->currentIndex());
    reject();
}

} // namespace vt
