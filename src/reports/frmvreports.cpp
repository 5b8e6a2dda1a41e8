#include "reports/frmvreports.h"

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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

namespace {

// As in the card-holder window: the design's twips a little enlarged so the
// controls get the room today's fonts ask for in every language.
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

void colour(QWidget *w, std::uint32_t bgr)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fromBgr(bgr));
    w->setPalette(p);
}

// A picked name: bold, dark red.
QLabel *nameLabel(const char *name, QWidget *parent)
{
    QLabel *l = label(QString::fromLatin1(name), QString(), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    colour(l, 0x000080);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// One chooser of a visitor or a host: its all-box, caption, name and "Seç".
QPushButton *chooser(QWidget *frame, const char *box, const QString &boxCaption, const char *caption,
                     const QString &captionText, QLabel *name, const char *button)
{
    auto *l = tight<QGridLayout>(frame);
    l->addWidget(check(box, boxCaption, frame), 0, 0, 1, 2);
    l->addWidget(label(QString::fromLatin1(caption), captionText, frame), 1, 0);
    QPushButton *b = ui::button(button, QStringLiteral("Seç"), frame);
    l->addWidget(b, 1, 1);
    l->addWidget(name, 2, 0, 1, 2);
    l->setColumnStretch(0, 1);
    return b;
}

} // namespace

frmVReports::frmVReports(CardHolderReportServices services, QWidget *parent)
    : QWidget(parent), m_report(std::make_unique<VisitorReport>(services)), m_translator(services.translator),
      m_rules(visitorBoxRules()), m_qtDialog(this), m_dialog(&m_qtDialog), m_exportFolder(QDir::tempPath()),
      m_messages(&services.messages), m_pickDialog(programPickDialog(services.messages, services.translator, this)),
      m_printer(std::make_unique<ReportPrinter>(services.mainDbPath, services.messages))
{
    m_preview = [this](const print::BandDesign &design, const db::RowSet &rows) {
        print::showPreview(design, rows, this);
    };
    setObjectName(QStringLiteral("frmVReports"));
    setWindowTitle(QStringLiteral("Ziyaretçi Raporları"));
    build();
    bindRules();
    m_rules.open();
}

frmVReports::~frmVReports() = default;

QWidget *frmVReports::control(const QString &name) const
{
    return findChild<QWidget *>(name);
}

void frmVReports::build()
{
    resize(twx(15405), twy(10455));

    lblVisitor = nameLabel("lblVisitor", this);
    cmdAra = chooser(frame(this, "frVisitor", 30, 0, 3420, 1155), "chkAllVisitors",
                     QStringLiteral("Tüm Ziyaretçiler"), "lblSelectVisitor", QStringLiteral("Seçilen Ziyaretçi:"),
                     lblVisitor, "cmdAra");

    QGroupBox *group = frame(this, "frGroups", 30, 1170, 3420, 960);
    {
        auto *l = tight<QGridLayout>(group);
        l->addWidget(check("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), group), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblSelectGroup"), QStringLiteral("Seçilen:"), group), 1, 0);
        cmbGroups = combo("cmbGroups", group);
        l->addWidget(cmbGroups, 1, 1);
        l->setColumnStretch(1, 1);
    }

    lblUser = nameLabel("lblUser", this);
    cmdAraUsers = chooser(frame(this, "frUsers", 30, 2115, 3420, 1155), "chkAllUsers",
                          QStringLiteral("Tüm Ziyaret Edilen Personel"), "lblSelectPersonel",
                          QStringLiteral("Seçilen Personel:"), lblUser, "cmdAraUsers");

    QGroupBox *result = frame(this, "frAccessResult", 45, 3240, 3420, 1425);
    {
        auto *l = tight<QVBoxLayout>(result);
        const QString captions[] = {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Onaylanan Geçişler"),
                                    QStringLiteral("Antipasback İhlalleri"), QStringLiteral("Engellenen İstekler")};
        const std::uint32_t colours[] = {0, 0x008000u, 0x000080u, 0x008080u};
        for (int i = 0; i < 4; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], result);
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            if (i > 0) {
                colour(opsAccessResult[i], colours[i]);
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

    QGroupBox *zones = frame(this, "frZones", 45, 4680, 5550, 1410);
    {
        auto *l = tight<QGridLayout>(zones);
        l->addWidget(check("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), zones), 0, 0, 1, 2);
        l->addWidget(label(QStringLiteral("lblAllZones"), QStringLiteral("Global Kapı Bölgesi Seçimi:"), zones), 1, 0);
        cmbZones = combo("cmbZones", zones);
        l->addWidget(cmbZones, 1, 1);
        QLabel *info = label(
            QStringLiteral("lblZoneInfo"),
            QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçiş İzni Olan Personel Listesi)"), zones);
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignCenter);
        colour(info, 0x000080);
        info->setEnabled(false);
        l->addWidget(info, 2, 0, 1, 2);
        l->setColumnStretch(1, 1);
        l->setRowStretch(3, 1);
    }

    QGroupBox *dates = frame(this, "frDates", 3450, 0, 2175, 3265);
    {
        auto *l = tight<QGridLayout>(dates);
        // A narrow frame with a label beside each picker: every pixel across
        // goes to the pickers.
        l->setContentsMargins(1, 2, 1, 2);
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
        l->addWidget(label(QStringLiteral("lblStartHour"), QStringLiteral("Başlangıç:"), dates), 5, 0);
        dtHourStart = new QTimeEdit(dates);
        dtHourStart->setObjectName(QStringLiteral("dtHourStart"));
        l->addWidget(dtHourStart, 5, 1);
        l->addWidget(label(QStringLiteral("lblEndHour"), QStringLiteral("Bitiş:"), dates), 6, 0);
        dtHourEnd = new QTimeEdit(dates);
        dtHourEnd->setObjectName(QStringLiteral("dtHourEnd"));
        l->addWidget(dtHourEnd, 6, 1);
        for (QTimeEdit *t : {dtHourStart, dtHourEnd})
            t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        for (QDateEdit *d : {dateStart, dateEnd})
            d->setDisplayFormat(grid::dateFormat(d->locale()));
        l->setColumnStretch(1, 1);
        l->setRowStretch(7, 1);
    }

    QGroupBox *direction = frame(this, "frDirection", 3465, 3240, 2160, 1420);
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

    QGroupBox *stations = frame(this, "frStations", 5625, 0, 4260, 1860);
    {
        auto *l = tight<QGridLayout>(stations);
        l->addWidget(check("chkAllStations", QStringLiteral("Tüm Paneller"), stations), 0, 0);
        lstPanel = new QListWidget(stations);
        lstPanel->setObjectName(QStringLiteral("lstPanel"));
        lstPanel->setMinimumHeight(20);
        l->addWidget(lstPanel, 1, 0, 5, 1);
        l->addWidget(check("chkAllReaders", QStringLiteral("Tüm Cihazlar (Kapılar)"), stations), 0, 1);
        for (int i = 0; i < 4; ++i) {
            chkReaders[i] = new QCheckBox(QStringLiteral("Cihaz %1").arg(i + 1), stations);
            chkReaders[i]->setObjectName(controlArrayName(QStringLiteral("chkReaders"), i));
            chkReaders[i]->setChecked(true);
            l->addWidget(chkReaders[i], 1 + i, 1);
        }
        l->setRowStretch(5, 1);
        l->setColumnStretch(0, 1);
    }

    auto *pictures = new QWidget(this);
    pictures->setObjectName(QStringLiteral("picMonitorA"));
    pictures->setGeometry(twx(5625), twy(1890), twx(7980), twy(4200));
    {
        auto *l = new QGridLayout(pictures);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(label(QStringLiteral("lblStoredPicture"), QStringLiteral("Kayıtlı Fotoğraf:"), pictures), 0, 0);
        l->addWidget(label(QStringLiteral("lblLivePicture"), QStringLiteral("Canlı Fotoğraf:"), pictures), 0, 1);
        const char *names[] = {"picMonitor", "picMonitorLive"};
        for (int i = 0; i < 2; ++i) {
            QLabel *pic = label(QString::fromLatin1(names[i]), QString(), pictures);
            pic->setFixedSize(twy(3700), twy(3700));
            pic->setFrameShape(QFrame::Box);
            pic->setScaledContents(true);
            (i == 0 ? picMonitor : picMonitorLive) = pic;
            l->addWidget(pic, 1, i);
        }
        l->setRowStretch(2, 1);
    }

    QGroupBox *columns = frame(this, "frColumns", 9900, 0, 3720, 1860);
    {
        auto *l = tight<QGridLayout>(columns);
        l->addWidget(label(QStringLiteral("lblCount"), QStringLiteral("Kayıt Sayısı:"), columns), 0, 0);
        lblRecordCount = label(QStringLiteral("lblRecordCount"), QStringLiteral("0"), columns);
        QFont bold = lblRecordCount->font();
        bold.setBold(true);
        bold.setPointSize(12);
        lblRecordCount->setFont(bold);
        colour(lblRecordCount, 0x000080);
        l->addWidget(lblRecordCount, 0, 1);
        // The column list beside its caption: the frame is lower than the
        // card-holder window's.
        l->addWidget(label(QStringLiteral("lblFilter"), QStringLiteral("Alan Seçimi:"), columns), 1, 0,
                     Qt::AlignTop);
        lstFields = new QListWidget(columns);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 1, 1);
        l->addWidget(label(QStringLiteral("lblSort"), QStringLiteral("Kayıt Sıralama:"), columns), 2, 0);
        cmbSearchCriter = combo("cmbSearchCriter", columns);
        l->addWidget(cmbSearchCriter, 2, 1);
        l->setRowStretch(1, 1);
        l->setColumnStretch(1, 1);
    }

    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(twx(13680), twy(top), twx(1620), twy(555));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 90);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 660);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1260);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 1950);

    QGroupBox *database = frame(this, "frBackupDB", 30, 6105, 13575, 795);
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
        QFont f = lblCurrentDB->font();
        f.setBold(true);
        lblCurrentDB->setFont(f);
        lblCurrentDB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblCurrentDB->setMinimumWidth(tw(3000));
        l->addWidget(lblCurrentDB, 1);
    }

    grdReports = new QTableView(this);
    grdReports->setObjectName(QStringLiteral("grdReports"));
    grdReports->setGeometry(twx(30), twy(6945), twx(13575), twy(2000));
    grdReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReports->verticalHeader()->setDefaultSectionSize(18);
    m_model = new grid::GridModel(&m_report->mReportRS(), this);
    grdReports->setModel(m_model);

    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAra, &QPushButton::clicked, this, [this] { cmdAra_Click(); });
    connect(cmdAraUsers, &QPushButton::clicked, this, [this] { cmdAraUsers_Click(); });
    connect(grdReports->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { datReports_MoveComplete(); });
    // New rows (a report, a sort) stand on their first row, with its pictures.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            grdReports->setCurrentIndex(m_model->index(0, 0));
        datReports_MoveComplete();
    });
    connect(cmdSelectDB, &QPushButton::clicked, this, [this] { cmdSelectDB_Click(); });
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
    m_report->databaseChoice().changed = [this] { showDatabaseChoice(); };
}

void frmVReports::bindRules()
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

void frmVReports::Form_Load()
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
    lblRecordCount->setText(QStringLiteral("0"));

    fillCombo(cmbZones, m_report->mGlobalZonesRS(), "Global Bolge Adi");
    fillCombo(cmbGroups, m_report->mGroupsRS(), "Grup Adi");

    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));
    setGridColour(kGrantedColour);
    UpdateRepVisitorGrid();

    const QSignalBlocker block(lstFields);
    lstFields->clear();
    cmbSearchCriter->clear();
    for (const QString &text : m_report->columns().lstFields()) {
        auto *item = new QListWidgetItem(text, lstFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    cmbSearchCriter->addItems(m_report->sortEntries());
    cmbSearchCriter->setCurrentIndex(-1);
    if (lstFields->count() > 0)
        lstFields->setCurrentRow(0);

    m_loaded = true;
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmVReports::UpdateRepVisitorGrid()
{
    m_layout = m_report->UpdateRepVisitorGrid();
    showGrid();
}

void frmVReports::showGrid()
{
    m_model->setLayout(m_layout);
    grid::applyLayout(grdReports, *m_model, m_layout);
}

void frmVReports::datReports_MoveComplete()
{
    const monitoring::PictureFolders folders = m_pictureFolders ? m_pictureFolders() : monitoring::PictureFolders{};
    const QModelIndex current = grdReports->currentIndex();
    const ReportPictures p = reportPictures(m_report->mReportRS(), current.isValid() ? current.row() : -1, folders);
    showPicture(picMonitor, p.photo);
    showPicture(picMonitorLive, p.snapshot);
}

VisitorChoices frmVReports::choices() const
{
    const auto box = [this](const char *name) {
        auto *b = findChild<QCheckBox *>(QString::fromLatin1(name));
        return b && b->isChecked();
    };
    VisitorChoices c;
    c.chkAllStations = box("chkAllStations");
    for (int i = 0; i < lstPanel->count(); ++i)
        if (lstPanel->item(i)->checkState() == Qt::Checked)
            c.tickedPanelItems << lstPanel->item(i)->text();
    c.chkAllReaders = box("chkAllReaders");
    for (int i = 0; i < 4; ++i)
        c.chkReaders[i] = chkReaders[i]->isChecked();
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllVisitors = box("chkAllVisitors");
    c.chkAllGroups = box("chkAllGroups");
    c.chkAllUsers = box("chkAllUsers");
    c.opsAccessResult = 0;
    for (int i = 0; i < 4; ++i)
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

void frmVReports::cmdMakeReport_Click()
{
    lblRecordCount->setText(QStringLiteral("0"));
    const VisitorReport::Outcome out = m_report->makeReport(choices());
    setGridColour(out.gridColour);
    lblRecordCount->setText(QString::number(out.count));
    if (lstFields->count() == 0 && !m_report->columns().lstFields().isEmpty()) {
        const QSignalBlocker block(lstFields);
        for (const QString &text : m_report->columns().lstFields()) {
            auto *item = new QListWidgetItem(text, lstFields);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
    // Every column but the pictures shows again; the ticks stay in the list
    // and apply from its next click.
    UpdateRepVisitorGrid();
    cmbSearchCriter->clear();
    cmbSearchCriter->addItems(m_report->sortEntries());
    cmbSearchCriter->setCurrentIndex(-1);
}

void frmVReports::cmdAra_Click()
{
    lblVisitor->clear();
    const std::optional<QVariant> no =
        runReportPick(visitorPickProtocol(), m_report->services().mainDb, m_pickDialog,
                      [this](const QString &t) { return m_report->translate(t); });
    if (!no)
        return;
    lblVisitor->setText(m_report->pickVisitor(*no));
}

void frmVReports::cmdAraUsers_Click()
{
    lblUser->clear();
    const std::optional<QVariant> id =
        runReportPick(hostPickProtocol(), m_report->services().mainDb, m_pickDialog,
                      [this](const QString &t) { return m_report->translate(t); });
    if (!id)
        return;
    lblUser->setText(m_report->pickHost(*id));
}

void frmVReports::cmbSearchCriter_Click()
{
    m_report->cmbSearchCriter_Click(cmbSearchCriter->currentText());
}

void frmVReports::lstFields_Click(int item)
{
    if (fieldTicked(lstFields, m_report->columns(), item, m_loaded, m_layout))
        showGrid();
}

void frmVReports::opsDBType_Click(int index)
{
    m_report->databaseChoice().opsDBType_Click(index);
}

void frmVReports::cmdSelectDB_Click()
{
    m_report->databaseChoice().cmdSelectDB_Click(*m_dialog);
}

void frmVReports::cmbGroups_Click(int index)
{
    m_report->cmbGroups_Click(index);
}

ExportInput frmVReports::exportInput() const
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

void frmVReports::cmdExportExcel_Click()
{
    exportReport(visitorExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    if (m_model->rowCount() > 0)
        grdReports->setCurrentIndex(m_model->index(0, 0));
    datReports_MoveComplete();
}

void frmVReports::cmdPrint_Click()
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
        PrintWindow::Visitor, m_report->mReportSQL(), m_report->mZoneName(), options,
        [this](const QString &t) { return m_report->translate(t); },
        [this](const QString &t) { return m_report->reverseTranslate(t); }, m_preview);
}

void frmVReports::setGridColour(const std::optional<std::uint32_t> &bgr)
{
    QPalette p = palette();
    if (bgr)
        p.setColor(QPalette::Base, fromBgr(*bgr));
    grdReports->setPalette(p);
}

void frmVReports::showDatabaseChoice()
{
    reports::showDatabaseChoice(m_report->databaseChoice(), opsDBType, cmdSelectDB, lblCurrentDB);
}

void frmVReports::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The grid fills the window below its top, with a strip at the right
    // and at the bottom; a size it cannot take (a tiny window) leaves it as
    // it was.
    const int h = height() - grdReports->y() - twy(550) + (frameGeometry().height() - height());
    const int w = width() - twx(250) + (frameGeometry().width() - width());
    if (h >= 0)
        grdReports->resize(grdReports->width(), h);
    grdReports->move(0, grdReports->y());
    if (w >= 0)
        grdReports->resize(w, grdReports->height());
}

} // namespace vt::reports
