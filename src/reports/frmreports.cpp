/*
 * Builds and drives the card-holder passage report window. The constructor places the frames at
 * design twip positions scaled by kScale, makes the controls scrollable, binds the check-box rules
 * and opens them. Form_Load shows the opening period, loads the report, and fills the panel list,
 * the lookup combos, the field list and the sort entries before showing the grid.
 * cmdMakeReport_Click gathers choices() (the shared passage choices plus this window's boxes and
 * the access-result option), runs the report, and applies the outcome's grid colour, count and
 * layout. The person comes from a pick dialog through cmdAra_Click. Print and export read the
 * report's state and the field list.
 */
#include "reports/frmreports.h"


#include "widgets/designsize.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "reports/reportwindowparts.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

namespace {

// The design's twips give the frames' places and proportions; the frames
// are drawn a little larger than 15 twips a pixel so that the controls
// inside get the room today's fonts and styles ask for, in every language.
constexpr WindowScale kScale{1.16, 1.08};
// The lookup lists' shortest name: the frames are narrow.
constexpr int kShortestName = 6;

} // namespace

frmReports::frmReports(CardHolderReportServices services, QWidget *parent)
    : ColumnReportWindow(services, cardHolderBoxRules(), parent), m_report(std::make_unique<CardHolderReport>(services))
{
    // build() creates the controls first. scrollControls, bindRules and m_rules.open() then work
    // on the widgets it made.
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Personel Raporları"));
    build();
    scrollControls();
    bindRules(true);
    m_rules.open();
}

frmReports::~frmReports() = default;

void frmReports::build()
{
    // The client area of the design; the grid follows the height.
    resize(kScale.twx(16395), kScale.twy(10455));

    // The four numbers read as left, top, width and height in design twips, as the frames'
    // positions show. frDates starts at 3255 = 30 + 3225, where frPersonel ends. frPlates starts
    // at 5655 = 3255 + 2385 + 15.
    QGroupBox *person = kScale.frame(this, "frPersonel", 30, 0, 3225, 975);
    {
        auto *l = tightLayout<QGridLayout>(person);
        l->addWidget(checkBox("chkAllPersonel", QStringLiteral("Tüm Kullanıcılar"), person), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblPersonel", QStringLiteral("Seçilen Kullanıcı:"), person), 1, 0);
        lblPersonelAdi = filterLabel("lblPersonelAdi", QString(), person);
        l->addWidget(lblPersonelAdi, 1, 1);
        cmdAra = ui::button("cmdAra", QStringLiteral("Seç"), person);
        // The "Seç" button spans both rows beside the check box and the name label.
        l->addWidget(cmdAra, 0, 2, 2, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *group = kScale.frame(this, "frGroups", 30, 960, 3225, 1050);
    {
        auto *l = tightLayout<QGridLayout>(group);
        l->addWidget(checkBox("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), group), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblGroup", QStringLiteral("Seçilen Geçiş Grubu:"), group), 1, 0);
        cmbGroups = lookupCombo("cmbGroups", group, kShortestName);
        l->addWidget(cmbGroups, 1, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *dates = kScale.frame(this, "frDates", 3255, 0, 2385, 2040);
    {
        auto *l = tightLayout<QGridLayout>(dates);
        l->addWidget(checkBox("chkAllDates", QStringLiteral("Tüm Tarihler"), dates), 0, 0, 1, 2);
        l->addWidget(checkBox("chkTwoDate", QStringLiteral("İki Tarih Arası"), dates), 1, 0, 1, 2);
        l->addWidget(filterLabel("lblStartDate", QStringLiteral("Başlangıç:"), dates), 2, 0);
        dateStart = datePicker("dateStart", dates);
        l->addWidget(dateStart, 2, 1);
        l->addWidget(filterLabel("lblEndDate", QStringLiteral("Bitiş:"), dates), 3, 0);
        dateEnd = datePicker("dateEnd", dates);
        l->addWidget(dateEnd, 3, 1);
        l->addWidget(checkBox("chkTwoHour", QStringLiteral("İki Saat Arası"), dates), 4, 0, 1, 2);
        // The start and end hour pickers share one row under "İki Saat Arası".
        auto *hours = new QHBoxLayout;
        hours->setSpacing(2);
        dtHourStart = hourPicker("dtHourStart", dates);
        dtHourEnd = hourPicker("dtHourEnd", dates);
        hours->addWidget(dtHourStart);
        hours->addWidget(dtHourEnd);
        l->addLayout(hours, 5, 0, 1, 2);
    }
    QGroupBox *plates = kScale.frame(this, "frPlates", 5655, 0, 2820, 2040);
    {
        auto *l = tightLayout<QGridLayout>(plates);
        l->addWidget(checkBox("chkAllPlates", QStringLiteral("Tüm Plaka / Tüm Sicil"), plates), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblPlate", QStringLiteral("Seç:"), plates), 1, 0);
        txtPlate = new QLineEdit(plates);
        txtPlate->setObjectName(QStringLiteral("txtPlate"));
        l->addWidget(txtPlate, 1, 1);
        l->addWidget(checkBox("chkAllBlocks", QStringLiteral("Tüm Bloklar"), plates), 2, 0, 1, 2);
        l->addWidget(filterLabel("lblBlok", QStringLiteral("Blok Seç:"), plates), 3, 0);
        cmbBlok = lookupCombo("cmbBlok", plates, kShortestName);
        l->addWidget(cmbBlok, 3, 1);
        l->addWidget(checkBox("chkAllFlats", QStringLiteral("Tüm Daireler"), plates), 4, 0, 1, 2);
        l->addWidget(filterLabel("lblDaire", QStringLiteral("Daire Seç:"), plates), 5, 0);
        txtDaire = new QLineEdit(plates);
        txtDaire->setObjectName(QStringLiteral("txtDaire"));
        l->addWidget(txtDaire, 5, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *company = kScale.frame(this, "frCompany", 8490, 0, 2745, 2040);
    {
        auto *l = tightLayout<QGridLayout>(company);
        l->addWidget(checkBox("chkAllSirket", QStringLiteral("Tüm Şirketler"), company), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblSirket", QStringLiteral("Şirket Seç:"), company), 1, 0);
        cmbSirket = lookupCombo("cmbSirket", company, kShortestName);
        l->addWidget(cmbSirket, 1, 1);
        l->addWidget(checkBox("chkAllDepartman", QStringLiteral("Tüm Departmanlar"), company), 2, 0, 1, 2);
        l->addWidget(filterLabel("lblDepartman", QStringLiteral("Departman Seç:"), company), 3, 0);
        cmbDepartman = lookupCombo("cmbDepartman", company, kShortestName);
        l->addWidget(cmbDepartman, 3, 1);
        l->setRowStretch(4, 1);
        l->setColumnStretch(1, 1);
    }
    QGroupBox *columns = kScale.frame(this, "frColumns", 11235, 0, 3420, 2040);
    {
        auto *l = tightLayout<QGridLayout>(columns);
        l->addWidget(filterLabel("lblCount", QStringLiteral("Kayıt Sayısı:"), columns), 0, 0);
        lblRecordCount = countLabel(columns);
        l->addWidget(lblRecordCount, 0, 1);
        l->addWidget(filterLabel("lblFilter", QStringLiteral("Alan Seçimi:"), columns), 1, 0, 1, 2);
        lstFields = new QListWidget(columns);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 2, 0, 1, 2);
        l->addWidget(filterLabel("lblSort", QStringLiteral("Kayıt Sıralama:"), columns), 3, 0);
        cmbSearchCriter = lookupCombo("cmbSearchCriter", columns, kShortestName);
        l->addWidget(cmbSearchCriter, 3, 1);
        l->setRowStretch(2, 1);
        l->setColumnStretch(1, 1);
    }
    // All four side buttons sit at design x 14685, to the right of frColumns (11235 + 3420 =
    // 14655). Each is 1620 by 555, and the given top is converted through kScale like the frames.
    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(kScale.twx(14685), kScale.twy(top), kScale.twx(1620), kScale.twy(555));
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 45);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 645);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1260);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 2055);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReports::cmdPrint_Click);
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    exportFollowsReport(cmdExportExcel, m_report->mReportRS());

    // opsType holds the three direction options, read back in choices() through
    // readPassageChoices.
    opsType = directionOptions(kScale.frame(this, "frDirection", 0, 2025, 2460, 2025),
                               QStringLiteral("Tüm Kapı Tipleri"), QStringLiteral("Sadece Giriş"),
                               QStringLiteral("Sadece Çıkış"));
    // chkReaders is set through this call, and the returned list becomes lstPanel. Both are read
    // in choices().
    lstPanel = stationControls(kScale.frame(this, "frStations", 2475, 2025, 4155, 2025),
                               QStringLiteral("Tüm Kapılar"), chkReaders, true);
    QGroupBox *result = kScale.frame(this, "frAccessResult", 0, 4050, 2460, 2295);
    {
        auto *l = tightLayout<QVBoxLayout>(result);
        const QString captions[] = {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Onaylanan Geçişler"),
                                    QStringLiteral("Antipasback İhlalleri"), QStringLiteral("Engellenen İstekler"),
                                    QStringLiteral("Tanımsız Kartlar")};
        // Entry 0 has no colour, so "Tüm Kayıtlar" is shown bold instead. The other four options
        // take the colour value at their own index.
        const std::optional<std::uint32_t> colours[] = {std::nullopt, 0x008000u, 0x000080u, 0x004040u, 0x000000u};
        // The bound 5 matches both the captions and colours arrays.
        for (int i = 0; i < 5; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], result);
            // Each button gets its own name built from its index. chosenOption later returns the
            // array position of the ticked one.
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            if (colours[i]) {
                setTextColour(opsAccessResult[i], *colours[i]);
            } else {
                QFont f = opsAccessResult[i]->font();
                f.setBold(true);
                opsAccessResult[i]->setFont(f);
            }
            l->addWidget(opsAccessResult[i]);
        }
        // "Onaylanan Geçişler" starts ticked, matching Form_Load, which colours the initial grid
        // for granted passages.
        opsAccessResult[1]->setChecked(true);
        l->addStretch(1);
    }
    QGroupBox *zones = kScale.frame(this, "frZones", 2475, 4050, 4155, 2295);
    {
        auto *l = tightLayout<QVBoxLayout>(zones);
        l->addWidget(checkBox("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), zones));
        l->addWidget(filterLabel("lblAllZones", QStringLiteral("Global Kapı Bölgesi Seçimi:"), zones));
        cmbZones = lookupCombo("cmbZones", zones, kShortestName);
        l->addWidget(cmbZones);
        QLabel *info = filterLabel(
            "lblZoneInfo", QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçişlerin Listesi)"), zones);
        info->setWordWrap(true);
        // This is only an explanatory note, so it stays greyed whatever the zone box says.
        info->setEnabled(false);
        l->addWidget(info);
        l->addStretch(1);
    }
    pictureBoxes(this, QRect(kScale.twx(6660), kScale.twy(2125), kScale.twx(7980), kScale.twy(4200)),
                 kScale.twy(3900), picMonitor, picMonitorLive);
    placeDatabaseControls(kScale.frame(this, "frBackupDB", 30, 6345, 14610, 840));

    placeGrid(QRect(0, kScale.twy(7230), kScale.twx(9420), kScale.twy(2000)), kScale.twy(550), std::nullopt);

    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdAra, &QPushButton::clicked, this, [this] { cmdAra_Click(); });
    // New rows (a report, a sort) stand on their first row, with its pictures.
    followCurrentRow(this, grdReports, [this] { datReports_MoveComplete(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // activated fires only on the operator's own pick. Filling the combo in Form_Load does not
    // call cmbGroups_Click.
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
    connectDatabaseAndSort();
}

void frmReports::Form_Load()
{
    // m_loaded stays false until the grid is shown. The form is translated only after that, and
    // only when a translator is set.
    m_loaded = false;
    showOpeningPeriod(dateStart, dateEnd, dtHourStart, dtHourEnd);

    // The report loads before the lists below are filled, because they read its row sets and panel
    // items.
    m_report->load();
    showDatabaseChoice();
    fillPanelList(lstPanel, m_report->panelItems());

    fillCombo(cmbZones, m_report->mGlobalZonesRS(), "Global Bolge Adi");
    fillCombo(cmbDepartman, m_report->mDepartmanlarRS(), "Adi");
    fillCombo(cmbSirket, m_report->mSirketlerRS(), "Adi");
    fillCombo(cmbBlok, m_report->mBloklarRS(), "Adi");
    fillCombo(cmbGroups, m_report->mGroupsRS(), "Grup Adi");

    // The initial report shows granted passages.
    reports::setGridColour(this, grdReports, kGrantedColour);
    // The count is the number of rows in the initial report.
    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));

    // The blocker holds until Form_Load returns. Clearing and adding the check items then never
    // fires itemChanged, so lstFields_Click does not run once per item.
    const QSignalBlocker block(lstFields);
    lstFields->clear();
    addFieldItems(lstFields, m_report->columns().lstFields());
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
    // This is guarded because a report with no columns leaves the list empty, and there is no row
    // 0 to stand on.
    if (lstFields->count() > 0)
        lstFields->setCurrentRow(0);

    // Unlike cmdMakeReport_Click, the opening layout is shown without ApplyColumnVisibility.
    m_layout = m_report->layout();
    showGrid();
    m_loaded = true;
    if (m_translator)
        TranslateForm(this, *m_translator);
}

ExportInput frmReports::exportInput() const
{
    // This is built from the report, the field list's ticks and this window at the moment of the
    // call.
    return columnExportInput(*m_report, lstFields, this);
}

void frmReports::cmdExportExcel_Click()
{
    // The walk reads the rows directly: no grid row moves and no picture
    // loads while it runs; afterwards the grid stands on the first row.
    exportReport(cardHolderExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    standOnFirstRow(grdReports);
    datReports_MoveComplete();
}

void frmReports::cmdAra_Click()
{
    lblPersonelAdi->clear();
    // The name label is cleared first, so a cancelled pick (no id) leaves it empty. Otherwise it
    // shows the text pickPerson returns.
    const std::optional<QVariant> id =
        runReportPick(cardHolderPickProtocol(), m_report->services().mainDb, m_pickDialog,
                      [this](const QString &t) { return m_report->translate(t); });
    if (!id)
        return;
    lblPersonelAdi->setText(m_report->pickPerson(*id));
}

CardHolderChoices frmReports::choices() const
{
    const auto box = [this](const char *name) { return isTicked(this, name); };
    CardHolderChoices c;
    // The panels, readers, date and hour range and direction go through the shared helper. The
    // rest are this window's own boxes.
    readPassageChoices(c, this, lstPanel, chkReaders, {dateStart, dateEnd, dtHourStart, dtHourEnd}, opsType);
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllPersonel = box("chkAllPersonel");
    // Only the box is copied for groups. The chosen group reaches the report through
    // cmbGroups_Click, and the person through pickPerson.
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
    // This is the array position of the ticked access-result option, 0 to 4.
    c.opsAccessResult = chosenOption(opsAccessResult);
    return c;
}

void frmReports::cmdMakeReport_Click()
{
    // The count shows "0" until the outcome's count replaces it.
    lblRecordCount->setText(QStringLiteral("0"));
    const CardHolderReport::Outcome out = m_report->makeReport(choices());
    reports::setGridColour(this, grdReports, out.gridColour);
    lblRecordCount->setText(QString::number(out.count));
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
    // The field items are added only once, so later runs keep the operator's ticks.
    if (lstFields->count() == 0)
        addFieldItems(lstFields, m_report->columns().lstFields());
    // A fresh layout is taken from the report, and the column visibility is applied to it before
    // the grid is shown.
    m_layout = m_report->layout();
    m_report->columns().ApplyColumnVisibility(m_layout);
    showGrid();
}

void frmReports::cmbGroups_Click(int index)
{
    m_report->cmbGroups_Click(index);
}

void frmReports::cmdPrint_Click()
{
    // The zone name comes from the report's last run. The access-result option is read from the
    // radio buttons as they stand now.
    printColumnReport(PrintWindow::CardHolder, m_report->mZoneName(), lstFields, choices().opsAccessResult);
}

} // namespace vt::reports
