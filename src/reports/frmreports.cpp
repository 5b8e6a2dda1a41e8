#include "reports/frmreports.h"

#include "platform/bandpreview.h"

#include "platform/designsize.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"
#include "platform/wincolor.h"
#include "reports/reportpictures.h"
#include "reports/reportwindowparts.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

std::optional<QString> QtBackupFileDialog::getOpenFileName(const QString &title, const QString &folder,
                                                           const QString &filter)
{
    const QString chosen = QFileDialog::getOpenFileName(m_parent, title, folder, filter);
    if (chosen.isNull())
        return std::nullopt;
    return chosen;
}

namespace {

// The design's twips give the frames' places and proportions; the frames
// are drawn a little larger than 15 twips a pixel so that the controls
// inside get the room today's fonts and styles ask for, in every language.
constexpr double kScaleX = 1.16;
constexpr double kScaleY = 1.08;
int twx(int twips)
{
    return int(tw(twips) * kScaleX + 0.5);
}
int twy(int twips)
{
    return int(tw(twips) * kScaleY + 0.5);
}

QGroupBox *frame(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *f = new QGroupBox(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(twx(left), twy(top), twx(width), twy(height));
    return f;
}

template <typename L>
L *tight(QWidget *frame)
{
    auto *l = new L(frame);
    l->setContentsMargins(4, 2, 4, 2);
    l->setSpacing(1);
    return l;
}

QCheckBox *check(const char *name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QLabel *label(const QString &name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QComboBox *combo(const char *name, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(6);
    return c;
}

} // namespace

frmReports::frmReports(CardHolderReportServices services, QWidget *parent)
    : QWidget(parent), m_report(std::make_unique<CardHolderReport>(services)), m_translator(services.translator),
      m_rules(cardHolderBoxRules()), m_qtDialog(this), m_dialog(&m_qtDialog), m_exportFolder(QDir::tempPath()),
      m_messages(&services.messages), m_pickDialog(programPickDialog(services.messages, services.translator, this)),
      m_printer(std::make_unique<ReportPrinter>(services.mainDbPath, services.messages))
{
    m_preview = [this](const print::BandDesign &design, const db::RowSet &rows) {
        print::showPreview(design, rows, this);
    };
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Personel Raporları"));
    build();
    bindRules();
    m_rules.open();
}

frmReports::~frmReports() = default;

QWidget *frmReports::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void frmReports::build()
{
    // The client area of the design; the grid follows the height.
    resize(twx(16395), twy(10455));

    QGroupBox *person = frame(this, "frPersonel", 30, 0, 3225, 975);
    {
        auto *l = tight<QGridLayout>(person);
        l->addWidget(check("chkAllPersonel", QStringLiteral("Tüm Kullanıcılar"), person), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblPersonel"), QStringLiteral("Seçilen Kullanıcı:"), person), 1, 0);
        lblPersonelAdi = label(QStringLiteral("lblPersonelAdi"), QString(), person);
        l->addWidget(lblPersonelAdi, 1, 1);
        cmdAra = ui::button("cmdAra", QStringLiteral("Seç"), person);
        l->addWidget(cmdAra, 0, 2, 2, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *group = frame(this, "frGroups", 30, 960, 3225, 1050);
    {
        auto *l = tight<QGridLayout>(group);
        l->addWidget(check("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), group), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblGroup"), QStringLiteral("Seçilen Geçiş Grubu:"), group), 1, 0);
        cmbGroups = combo("cmbGroups", group);
        l->addWidget(cmbGroups, 1, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *dates = frame(this, "frDates", 3255, 0, 2385, 2040);
    {
        auto *l = tight<QGridLayout>(dates);
        l->addWidget(check("chkAllDates", QStringLiteral("Tüm Tarihler"), dates), 0, 0, 1, 2);
        l->addWidget(check("chkTwoDate", QStringLiteral("İki Tarih Arası"), dates), 1, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblStartDate"), QStringLiteral("Başlangıç:"), dates), 2, 0);
        dateStart = new QDateEdit(dates);
        dateStart->setObjectName(QStringLiteral("dateStart"));
        l->addWidget(dateStart, 2, 1);
        l->addWidget(label(QStringLiteral("lblEndDate"), QStringLiteral("Bitiş:"), dates), 3, 0);
        dateEnd = new QDateEdit(dates);
        dateEnd->setObjectName(QStringLiteral("dateEnd"));
        l->addWidget(dateEnd, 3, 1);
        l->addWidget(check("chkTwoHour", QStringLiteral("İki Saat Arası"), dates), 4, 0, 1, 2);
        auto *hours = new QHBoxLayout;
        hours->setSpacing(2);
        dtHourStart = new QTimeEdit(dates);
        dtHourStart->setObjectName(QStringLiteral("dtHourStart"));
        dtHourEnd = new QTimeEdit(dates);
        dtHourEnd->setObjectName(QStringLiteral("dtHourEnd"));
        for (QTimeEdit *t : {dtHourStart, dtHourEnd}) {
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
            hours->addWidget(t);
        }
        l->addLayout(hours, 5, 0, 1, 2);
        for (QDateEdit *d : {dateStart, dateEnd})
            d->setDisplayFormat(grid::dateFormat(d->locale()));
    }
    QGroupBox *plates = frame(this, "frPlates", 5655, 0, 2820, 2040);
    {
        auto *l = tight<QGridLayout>(plates);
        l->addWidget(check("chkAllPlates", QStringLiteral("Tüm Plaka / Tüm Sicil"), plates), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblPlate"), QStringLiteral("Seç:"), plates), 1, 0);
        txtPlate = new QLineEdit(plates);
        txtPlate->setObjectName(QStringLiteral("txtPlate"));
        l->addWidget(txtPlate, 1, 1);
        l->addWidget(check("chkAllBlocks", QStringLiteral("Tüm Bloklar"), plates), 2, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblBlok"), QStringLiteral("Blok Seç:"), plates), 3, 0);
        cmbBlok = combo("cmbBlok", plates);
        l->addWidget(cmbBlok, 3, 1);
        l->addWidget(check("chkAllFlats", QStringLiteral("Tüm Daireler"), plates), 4, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblDaire"), QStringLiteral("Daire Seç:"), plates), 5, 0);
        txtDaire = new QLineEdit(plates);
        txtDaire->setObjectName(QStringLiteral("txtDaire"));
        l->addWidget(txtDaire, 5, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *company = frame(this, "frCompany", 8490, 0, 2745, 2040);
    {
        auto *l = tight<QGridLayout>(company);
        l->addWidget(check("chkAllSirket", QStringLiteral("Tüm Şirketler"), company), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblSirket"), QStringLiteral("Şirket Seç:"), company), 1, 0);
        cmbSirket = combo("cmbSirket", company);
        l->addWidget(cmbSirket, 1, 1);
        l->addWidget(check("chkAllDepartman", QStringLiteral("Tüm Departmanlar"), company), 2, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblDepartman"), QStringLiteral("Departman Seç:"), company), 3, 0);
        cmbDepartman = combo("cmbDepartman", company);
        l->addWidget(cmbDepartman, 3, 1);
        l->setRowStretch(4, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *columns = frame(this, "frColumns", 11235, 0, 3420, 2040);
    {
        auto *l = tight<QGridLayout>(columns);
        l->addWidget(label(QStringLiteral("lblCount"), QStringLiteral("Kayıt Sayısı:"), columns), 0, 0);
        lblRecordCount = label(QStringLiteral("lblRecordCount"), QStringLiteral("0"), columns);
        QFont bold = lblRecordCount->font();
        bold.setBold(true);
        bold.setPointSize(12);
        lblRecordCount->setFont(bold);
        QPalette p = lblRecordCount->palette();
        p.setColor(QPalette::WindowText, fromBgr(0x000080));
        lblRecordCount->setPalette(p);
        l->addWidget(lblRecordCount, 0, 1);
        l->addWidget(label(QStringLiteral("lblFilter"), QStringLiteral("Alan Seçimi:"), columns), 1, 0, 1, 2);
        lstFields = new QListWidget(columns);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 2, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblSort"), QStringLiteral("Kayıt Sıralama:"), columns), 3, 0);
        cmbSearchCriter = combo("cmbSearchCriter", columns);
        l->addWidget(cmbSearchCriter, 3, 1);
        l->setRowStretch(2, 1);
        l->setColumnStretch(1, 1);
    }
    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(twx(14685), twy(top), twx(1620), twy(555));
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 45);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 645);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1260);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 2055);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReports::cmdPrint_Click);
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });

    QGroupBox *direction = frame(this, "frDirection", 0, 2025, 2460, 2025);
    {
        auto *l = tight<QVBoxLayout>(direction);
        l->addWidget(check("chkAllTypes", QStringLiteral("Tüm Kapı Tipleri"), direction));
        const QString captions[] = {QStringLiteral("Sadece Giriş"), QStringLiteral("Sadece Çıkış")};
        for (int i = 0; i < 2; ++i) {
            opsType[i] = new QRadioButton(captions[i], direction);
            opsType[i]->setObjectName(controlArrayName(QStringLiteral("opsType"), i));
            l->addWidget(opsType[i]);
        }
        opsType[0]->setChecked(true);
        l->addStretch(1);
    }
    QGroupBox *stations = frame(this, "frStations", 2475, 2025, 4155, 2025);
    {
        auto *l = tight<QGridLayout>(stations);
        l->addWidget(check("chkAllStations", QStringLiteral("Tüm Paneller"), stations), 0, 0);
        lstPanel = new QListWidget(stations);
        lstPanel->setObjectName(QStringLiteral("lstPanel"));
        lstPanel->setMinimumHeight(20);
        l->addWidget(lstPanel, 1, 0, 5, 1);
        l->addWidget(check("chkAllReaders", QStringLiteral("Tüm Kapılar"), stations), 0, 1);
        for (int i = 0; i < 4; ++i) {
            chkReaders[i] = new QCheckBox(QStringLiteral("Cihaz %1").arg(i + 1), stations);
            chkReaders[i]->setObjectName(controlArrayName(QStringLiteral("chkReaders"), i));
            chkReaders[i]->setChecked(true);
            l->addWidget(chkReaders[i], 1 + i, 1);
        }
        l->setRowStretch(5, 1);
        l->setColumnStretch(0, 1);
    }
    QGroupBox *result = frame(this, "frAccessResult", 0, 4050, 2460, 2295);
    {
        auto *l = tight<QVBoxLayout>(result);
        const QString captions[] = {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Onaylanan Geçişler"),
                                    QStringLiteral("Antipasback İhlalleri"), QStringLiteral("Engellenen İstekler"),
                                    QStringLiteral("Tanımsız Kartlar")};
        const std::optional<std::uint32_t> colours[] = {std::nullopt, 0x008000u, 0x000080u, 0x004040u, 0x000000u};
        for (int i = 0; i < 5; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], result);
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            if (colours[i]) {
                QPalette p = opsAccessResult[i]->palette();
                p.setColor(QPalette::WindowText, fromBgr(*colours[i]));
                opsAccessResult[i]->setPalette(p);
            } else {
                QFont f = opsAccessResult[i]->font();
                f.setBold(true);
                opsAccessResult[i]->setFont(f);
            }
            l->addWidget(opsAccessResult[i]);
        }
        opsAccessResult[1]->setChecked(true);
        l->addStretch(1);
    }
    QGroupBox *zones = frame(this, "frZones", 2475, 4050, 4155, 2295);
    {
        auto *l = tight<QVBoxLayout>(zones);
        l->addWidget(check("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), zones));
        l->addWidget(label(QStringLiteral("lblAllZones"), QStringLiteral("Global Kapı Bölgesi Seçimi:"), zones));
        cmbZones = combo("cmbZones", zones);
        l->addWidget(cmbZones);
        QLabel *info = label(QStringLiteral("lblZoneInfo"),
                             QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçişlerin Listesi)"),
                             zones);
        info->setWordWrap(true);
        info->setEnabled(false);
        l->addWidget(info);
        l->addStretch(1);
    }
    auto *pictures = new QWidget(this);
    pictures->setObjectName(QStringLiteral("picMonitorA"));
    pictures->setGeometry(twx(6660), twy(2125), twx(7980), twy(4200));
    {
        auto *l = new QGridLayout(pictures);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(label(QStringLiteral("lblStoredPicture"), QStringLiteral("Kayıtlı Fotoğraf:"), pictures), 0, 0);
        l->addWidget(label(QStringLiteral("lblLivePicture"), QStringLiteral("Canlı Fotoğraf:"), pictures), 0, 1);
        const char *names[] = {"picMonitor", "picMonitorLive"};
        for (int i = 0; i < 2; ++i) {
            QLabel *pic = label(QString::fromLatin1(names[i]), QString(), pictures);
            pic->setFixedSize(twy(3900), twy(3900));
            pic->setFrameShape(QFrame::Box);
            pic->setScaledContents(true);
            (i == 0 ? picMonitor : picMonitorLive) = pic;
            l->addWidget(pic, 1, i);
        }
        l->setRowStretch(2, 1);
    }
    QGroupBox *database = frame(this, "frBackupDB", 30, 6345, 14610, 840);
    database->setTitle(QStringLiteral("Veritabanı Konumu"));
    {
        auto *l = tight<QHBoxLayout>(database);
        const QString captions[] = {QStringLiteral("Güncel Veritabanı"), QStringLiteral("Yedek Veritabanı")};
        for (int i = 0; i < 2; ++i) {
            opsDBType[i] = new QRadioButton(captions[i], database);
            opsDBType[i]->setObjectName(controlArrayName(QStringLiteral("opsDBType"), i));
            l->addWidget(opsDBType[i]);
            connect(opsDBType[i], &QRadioButton::clicked, this, [this, i] { opsDBType_Click(i); });
        }
        opsDBType[0]->setChecked(true);
        cmdSelectDB = ui::button("cmdSelectDB", QStringLiteral("Yedek Veritabanı Seç"), database);
        cmdSelectDB->setEnabled(false);
        l->addWidget(cmdSelectDB);
        lblCurrentDB = label(QStringLiteral("lblCurrentDB"), QString(), database);
        // A long path must not squeeze the button beside it.
        lblCurrentDB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblCurrentDB->setMinimumWidth(tw(3000));
        l->addWidget(lblCurrentDB, 1);
    }

    grdReports = new QTableView(this);
    grdReports->setObjectName(QStringLiteral("grdReports"));
    grdReports->setGeometry(0, twy(7230), twx(9420), twy(2000));
    grdReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReports->verticalHeader()->setDefaultSectionSize(18);
    m_model = new grid::GridModel(&m_report->mReportRS(), this);
    grdReports->setModel(m_model);

    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdAra, &QPushButton::clicked, this, [this] { cmdAra_Click(); });
    connect(grdReports->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { datReports_MoveComplete(); });
    // New rows (a report, a sort) stand on their first row, with its pictures.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            grdReports->setCurrentIndex(m_model->index(0, 0));
        datReports_MoveComplete();
    });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSelectDB, &QPushButton::clicked, this, [this] { cmdSelectDB_Click(); });
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
    m_report->databaseChoice().changed = [this] { showDatabaseChoice(); };
}

void frmReports::bindRules()
{
    m_rules.onEnabled = [this](const QString &name, bool on) {
        if (QWidget *w = control(name))
            w->setEnabled(on);
    };
    m_rules.onValue = [this](const QString &name, bool ticked) {
        if (auto *box = findChild<QCheckBox *>(name); box && box->isChecked() != ticked)
            box->setChecked(ticked);
    };
    m_rules.onEmptied = [this](const QString &name) {
        if (auto *l = findChild<QLabel *>(name))
            l->clear();
    };
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        const QString name = box->objectName();
        if (!m_rules.hasBox(name))
            continue;
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { m_rules.setValue(name, on); });
    }
}

void frmReports::Form_Load()
{
    m_loaded = false;
    const QDate today = QDate::currentDate();
    dateStart->setDate(today);
    dateEnd->setDate(today);
    dtHourStart->setTime(QTime(8, 15, 0));
    dtHourEnd->setTime(QTime(18, 0, 0));

    m_report->load();
    showDatabaseChoice();

    lstPanel->clear();
    for (const QString &item : m_report->panelItems()) {
        auto *i = new QListWidgetItem(item, lstPanel);
        i->setFlags(i->flags() | Qt::ItemIsUserCheckable);
        i->setCheckState(Qt::Unchecked);
    }
    if (lstPanel->count() > 0)
        lstPanel->setCurrentRow(0);

    fillCombo(cmbZones, m_report->mGlobalZonesRS(), "Global Bolge Adi");
    fillCombo(cmbDepartman, m_report->mDepartmanlarRS(), "Adi");
    fillCombo(cmbSirket, m_report->mSirketlerRS(), "Adi");
    fillCombo(cmbBlok, m_report->mBloklarRS(), "Adi");
    fillCombo(cmbGroups, m_report->mGroupsRS(), "Grup Adi");

    // The initial report shows granted passages.
    setGridColour(kGrantedColour);
    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));

    const QSignalBlocker block(lstFields);
    lstFields->clear();
    cmbSearchCriter->clear();
    const ReportColumns &cols = m_report->columns();
    for (int i = 0; i < cols.lstFields().size(); ++i) {
        auto *item = new QListWidgetItem(cols.lstFields().at(i), lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    cmbSearchCriter->addItems(m_report->sortEntries());
    cmbSearchCriter->setCurrentIndex(-1);
    if (lstFields->count() > 0)
        lstFields->setCurrentRow(0);

    m_layout = m_report->layout();
    showGrid();
    m_loaded = true;
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmReports::showGrid()
{
    m_model->setLayout(m_layout);
    grid::applyLayout(grdReports, *m_model, m_layout);
}

void frmReports::datReports_MoveComplete()
{
    const monitoring::PictureFolders folders = m_pictureFolders ? m_pictureFolders() : monitoring::PictureFolders{};
    const QModelIndex current = grdReports->currentIndex();
    const ReportPictures p = reportPictures(m_report->mReportRS(), current.isValid() ? current.row() : -1, folders);
    showPicture(picMonitor, p.photo);
    showPicture(picMonitorLive, p.snapshot);
}

ExportInput frmReports::exportInput() const
{
    ExportInput in;
    in.rows = &m_report->mReportRS();
    in.fieldNames = m_report->mFieldNames();
    QList<bool> ticks;
    for (int i = 0; i < lstFields->count(); ++i)
        ticks << (lstFields->item(i)->checkState() == Qt::Checked);
    in.ticked = [ticks](int i) { return ticks.value(i, false); };
    auto *allZones = findChild<QCheckBox *>(QStringLiteral("chkAllZones"));
    in.allZones = allZones && allZones->isChecked();
    in.zoneName = m_report->mZoneName();
    in.translate = [this](const QString &t) { return m_report->translate(t); };
    return in;
}

void frmReports::cmdExportExcel_Click()
{
    // The walk reads the rows directly: no grid row moves and no picture
    // loads while it runs; afterwards the grid stands on the first row.
    exportReport(cardHolderExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    if (m_model->rowCount() > 0)
        grdReports->setCurrentIndex(m_model->index(0, 0));
    datReports_MoveComplete();
}

void frmReports::cmdAra_Click()
{
    lblPersonelAdi->clear();
    const std::optional<QVariant> id =
        runReportPick(cardHolderPickProtocol(), m_report->services().mainDb, m_pickDialog,
                      [this](const QString &t) { return m_report->translate(t); });
    if (!id)
        return;
    lblPersonelAdi->setText(m_report->pickPerson(*id));
}

void frmReports::setGridColour(const std::optional<std::uint32_t> &bgr)
{
    QPalette p = palette();
    if (bgr)
        p.setColor(QPalette::Base, fromBgr(*bgr));
    grdReports->setPalette(p);
}

void frmReports::showDatabaseChoice()
{
    reports::showDatabaseChoice(m_report->databaseChoice(), opsDBType, cmdSelectDB, lblCurrentDB);
}

CardHolderChoices frmReports::choices() const
{
    const auto box = [this](const char *name) {
        auto *b = findChild<QCheckBox *>(QString::fromLatin1(name));
        return b && b->isChecked();
    };
    CardHolderChoices c;
    c.chkAllStations = box("chkAllStations");
    for (int i = 0; i < lstPanel->count(); ++i)
        if (lstPanel->item(i)->checkState() == Qt::Checked)
            c.tickedPanelItems << lstPanel->item(i)->text();
    c.chkAllReaders = box("chkAllReaders");
    for (int i = 0; i < 4; ++i)
        c.chkReaders[i] = chkReaders[i]->isChecked();
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllPersonel = box("chkAllPersonel");
    c.chkAllGroups = box("chkAllGroups");
    c.chkAllSirket = box("chkAllSirket");
    c.cmbSirket = cmbSirket->currentIndex();
    c.chkAllDepartman = box("chkAllDepartman");
    c.cmbDepartman = cmbDepartman->currentIndex();
    c.chkAllPlates = box("chkAllPlates");
    c.txtPlate = txtPlate->text();
    c.chkAllBlocks = box("chkAllBlocks");
    c.cmbBlok = cmbBlok->currentIndex();
    c.chkAllFlats = box("chkAllFlats");
    c.txtDaire = txtDaire->text();
    c.opsAccessResult = 0;
    for (int i = 0; i < 5; ++i)
        if (opsAccessResult[i]->isChecked()) {
            c.opsAccessResult = i;
            break;
        }
    c.chkAllDates = box("chkAllDates");
    c.chkTwoDate = box("chkTwoDate");
    c.chkTwoHour = box("chkTwoHour");
    c.dateStart = dateStart->date();
    c.dateEnd = dateEnd->date();
    c.dtHourStart = dtHourStart->time();
    c.dtHourEnd = dtHourEnd->time();
    c.chkAllTypes = box("chkAllTypes");
    c.opsType = opsType[1]->isChecked() ? 1 : 0;
    return c;
}

void frmReports::cmdMakeReport_Click()
{
    lblRecordCount->setText(QStringLiteral("0"));
    const CardHolderReport::Outcome out = m_report->makeReport(choices());
    setGridColour(out.gridColour);
    lblRecordCount->setText(QString::number(out.count));
    cmbSearchCriter->clear();
    cmbSearchCriter->addItems(m_report->sortEntries());
    cmbSearchCriter->setCurrentIndex(-1);
    if (lstFields->count() == 0 && !m_report->columns().lstFields().isEmpty()) {
        const QSignalBlocker block(lstFields);
        for (const QString &text : m_report->columns().lstFields()) {
            auto *item = new QListWidgetItem(text, lstFields);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    m_layout = m_report->layout();
    m_report->columns().ApplyColumnVisibility(m_layout);
    showGrid();
}

void frmReports::cmbSearchCriter_Click()
{
    m_report->cmbSearchCriter_Click(cmbSearchCriter->currentText());
}

void frmReports::lstFields_Click(int item)
{
    if (fieldTicked(lstFields, m_report->columns(), item, m_loaded, m_layout))
        showGrid();
}

void frmReports::opsDBType_Click(int index)
{
    m_report->databaseChoice().opsDBType_Click(index);
}

void frmReports::cmdSelectDB_Click()
{
    m_report->databaseChoice().cmdSelectDB_Click(*m_dialog);
}

void frmReports::cmbGroups_Click(int index)
{
    m_report->cmbGroups_Click(index);
}

void frmReports::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int outer = frameGeometry().height() > height() ? frameGeometry().height() : height();
    const int h = outer - grdReports->y() - twy(550);
    if (h >= 0)
        grdReports->resize(grdReports->width(), h);
    grdReports->move(0, grdReports->y());
}

void frmReports::cmdPrint_Click()
{
    PrintOptions options;
    options.sortText = cmbSearchCriter->currentText();
    for (int i = 0; i < lstFields->count(); ++i)
        options.ticks << (lstFields->item(i)->checkState() == Qt::Checked);
    const auto *all = findChild<QCheckBox *>(QStringLiteral("chkAllZones"));
    options.chkAllZones = all && all->isChecked();
    options.opsAccessResult = choices().opsAccessResult;
    m_printer->setSource(m_report->mReportSource());
    m_printer->print(
        PrintWindow::CardHolder, m_report->mReportSQL(), m_report->mZoneName(), options,
        [this](const QString &t) { return m_report->translate(t); },
        [this](const QString &t) { return m_report->reverseTranslate(t); }, m_preview);
}

} // namespace vt::reports
