/*
 * Builds the backup and deletion dialog around an AccessDataProc, which does the work. The dialog
 * fills the period list (1..12) and the day list (1..15) and selects the stored settings. It hands
 * the lists' choice to saveSettings only when cmdSave is clicked. The processor gets two hooks
 * into the dialog: showDeletionCount, which shows or hides the deletion count and restores the
 * dialog's size, and the window handle whose close stops an operation.
 */
#include "records/frmaccessdataproc.h"

#include "settings/translateform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace vt::records {

namespace {

constexpr int kPeriodes = 12;
constexpr int kDays = 15;

void fill(QComboBox *list, int last)
{
    // Each item's data is the number itself, so findData and currentData work with the stored
    // integer rather than the text.
    for (int n = 1; n <= last; ++n)
        list->addItem(QString::number(n), n);
}

// The stored value chosen in the list; nothing chosen when the list lacks it.
void choose(QComboBox *list, const std::optional<int> &value)
{
    // An index of -1 clears the selection, and findData also gives -1 for an absent value: a
    // stored day of 20 leaves the day list blank.
    list->setCurrentIndex(value ? list->findData(*value) : -1);
}

// The services with the deletion's count shown by show, run from window
// (whose close stops an operation).
AccessDataProcServices withDialog(AccessDataProcServices services, std::function<void(const QString &)> show,
                                  QWidget *window)
{
    services.showDeletionCount = std::move(show);
    // The handle is asked for on each call, because a widget has no window handle before it is
    // shown.
    services.window = [window]() -> QObject * { return window->windowHandle(); };
    return services;
}

std::optional<int> chosen(const QComboBox *list)
{
    // No selection gives nullopt, kept apart from any number.
    if (list->currentIndex() < 0)
        return std::nullopt;
    return list->currentData().toInt();
}

} // namespace

// The lambda captures this before any widget exists, so a count shown while m_proc is being built
// would reach a null label.
frmAccessDataProc::frmAccessDataProc(const AccessDataProcServices &services, const Translator *translator,
                                     QWidget *parent)
    : QDialog(parent), m_proc(withDialog(services, [this](const QString &text) { showDeletionCount(text); }, this))
{
    setObjectName(QStringLiteral("frmAccessDataProc"));
    setWindowTitle(QStringLiteral("Veritabanı İşlemleri ve Yedekleme"));
    setModal(true);

    frAutoBackup = new QGroupBox(QStringLiteral("Otomatik Yedekleme Ayarları"), this);
    frAutoBackup->setObjectName(QStringLiteral("frAutoBackup"));
    lblMonthPeriode = new QLabel(QStringLiteral("Yedekleme Periyodu (Ay):"), frAutoBackup);
    lblMonthPeriode->setObjectName(QStringLiteral("lblMonthPeriode"));
    cmbBackupPeriode = new QComboBox(frAutoBackup);
    cmbBackupPeriode->setObjectName(QStringLiteral("cmbBackupPeriode"));
    lblDayPeriode = new QLabel(QStringLiteral("Yedekleme Günü:"), frAutoBackup);
    lblDayPeriode->setObjectName(QStringLiteral("lblDayPeriode"));
    cmbBackupDay = new QComboBox(frAutoBackup);
    cmbBackupDay->setObjectName(QStringLiteral("cmbBackupDay"));
    auto *g = new QGridLayout(frAutoBackup);
    g->addWidget(lblMonthPeriode, 0, 0);
    g->addWidget(cmbBackupPeriode, 0, 1);
    g->addWidget(lblDayPeriode, 1, 0);
    g->addWidget(cmbBackupDay, 1, 1);
    g->setColumnStretch(2, 1);

    // Auto-default is turned off, so that Return in the modal dialog does not press whichever
    // button holds the focus, such as the deletion.
    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdSave = button("cmdSave", QStringLiteral("Kaydet"));
    cmdBackup = button("cmdBackup", QStringLiteral("Geçiş Verilerini Şimdi Yedekle"));
    cmdDeleteLogs = button("cmdDeleteLogs", QStringLiteral("Geçiş Verileri Tablosunu Sil"));
    cmdClose = button("cmdClose", QStringLiteral("Panecereyi Kapat"));
    lblDeleteLogsCount = new QLabel(this);
    lblDeleteLogsCount->setObjectName(QStringLiteral("lblDeleteLogsCount"));
    lblDeleteLogsCount->setAlignment(Qt::AlignCenter);
    // Hidden until a deletion reports a count through showDeletionCount.
    lblDeleteLogsCount->hide();

    auto *col = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(frAutoBackup, 1);
    top->addWidget(cmdSave, 0, Qt::AlignBottom);
    col->addLayout(top);
    col->addWidget(cmdBackup);
    col->addWidget(cmdDeleteLogs);
    col->addWidget(lblDeleteLogsCount);
    col->addSpacing(8);
    col->addWidget(cmdClose);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    connect(cmdDeleteLogs, &QPushButton::clicked, this, [this] { cmdDeleteLogs_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // Called last, so the stored choice and the translation reach every widget built above.
    Form_Load(translator);
}

void frmAccessDataProc::Form_Load(const Translator *translator)
{
    fill(cmbBackupPeriode, kPeriodes);
    fill(cmbBackupDay, kDays);
    const BackupSettings stored = m_proc.loadSettings();
    choose(cmbBackupPeriode, stored.periode);
    choose(cmbBackupDay, stored.day);
    if (translator)
        TranslateForm(this, *translator);
}

BackupSettings frmAccessDataProc::chosenSettings() const
{
    return {chosen(cmbBackupPeriode), chosen(cmbBackupDay)};
}

bool frmAccessDataProc::cmdSave_Click()
{
    // Returns whatever saveSettings reports; the choice is kept only on this path.
    return m_proc.saveSettings(chosenSettings());
}

void frmAccessDataProc::showDeletionCount(const QString &text)
{
    // The dialog grows by the count's line while it shows, and is given
    // back the size it had once the count goes.
    if (!text.isEmpty() && lblDeleteLogsCount->isHidden())
        m_sizeBeforeCount = size();
    lblDeleteLogsCount->setText(text);
    lblDeleteLogsCount->setVisible(!text.isEmpty());
    // The layout is activated first, so the hidden label stops claiming room before the old size
    // is applied; a 400x300 dialog that grew to 400x320 goes back to 400x300. The size is taken
    // only when the label turns from hidden to shown, so later counts keep the first size.
    if (text.isEmpty() && m_sizeBeforeCount.isValid()) {
        layout()->activate();
        resize(m_sizeBeforeCount);
        m_sizeBeforeCount = QSize();
    }
}

void frmAccessDataProc::cmdClose_Click()
{
    // Closes the dialog with the rejected result; an unsaved choice in the lists is dropped.
    reject();
}

} // namespace vt::records
