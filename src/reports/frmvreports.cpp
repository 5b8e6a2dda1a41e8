/*
 * Builds and drives the visitor report window. The constructor lays out every control at scaled
 * design positions, wires the buttons and lists, binds the all-box rules, opens them and centres
 * the window. Form_Load then fills the period, the database choice, the panel, zone and group
 * lists, the grid, and the field and sort lists, and translates the captions last. Each action
 * reads the operator's choices through choices() and hands them to the VisitorReport in m_report.
 * It then shows what comes back: the record count, the grid colour, the grid layout and the sort
 * entries.
 */
#include "reports/frmvreports.h"

#include "widgets/designsize.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "widgets/windowplacement.h"
#include "reports/reportwindowparts.h"
#include "settings/controlnames.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

namespace {

// As in the card-holder window: the design's twips a little enlarged so the
// controls get the room today's fonts ask for in every language.
constexpr WindowScale kScale{1.16, 1.08};
// Given as the same third argument to every lookupCombo in this window: groups, zones and the sort
// list.
constexpr int kShortestName = 6;

// A picked name: bold, dark red.
QLabel *nameLabel(const char *name, QWidget *parent)
{
    // The caption starts empty; cmdAra_Click or cmdAraUsers_Click fill it with the picked name.
    // Ignored across makes the layout disregard the label's width hint, so a long name does not
    // widen its frame.
    QLabel *l = filterLabel(name, QString(), parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    setDarkRed(l);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

// One chooser of a visitor or a host: its all-box, caption, name and "Seç".
QPushButton *chooser(QWidget *frame, const char *box, const QString &boxCaption, const char *caption,
                     const QString &captionText, QLabel *name, const char *button)
{
    // Three rows. The all-box spans both columns; the caption and the button share row 1; the name
    // label spans row 2. Column 0 stretches, so the button keeps its own width. Only the button is
    // returned, and the caller keeps the name label it passed in.
    auto *l = tightLayout<QGridLayout>(frame);
    l->addWidget(checkBox(QString::fromLatin1(box), boxCaption, frame), 0, 0, 1, 2);
    l->addWidget(filterLabel(caption, captionText, frame), 1, 0);
    QPushButton *b = ui::button(button, QStringLiteral("Seç"), frame);
    l->addWidget(b, 1, 1);
    l->addWidget(name, 2, 0, 1, 2);
    l->setColumnStretch(0, 1);
    return b;
}

} // namespace

// build must come first: scrollControls and bindRules work on the controls it creates, and the
// rules are opened only once they are bound.
frmVReports::frmVReports(CardHolderReportServices services, QWidget *parent)
    : ColumnReportWindow(services, visitorBoxRules(), parent), m_report(std::make_unique<VisitorReport>(services))
{
    setObjectName(QStringLiteral("frmVReports"));
    setWindowTitle(QStringLiteral("Ziyaretçi Raporları"));
    build();
    scrollControls();
    bindRules(true);
    m_rules.open();
    ui::centreOnScreen(this);
}

frmVReports::~frmVReports() = default;

void frmVReports::build()
{
    // The window's design size in twips, scaled 1.16 across and 1.08 down by kScale, like every
    // frame below.
    resize(kScale.twx(15405), kScale.twy(10455));

    lblVisitor = nameLabel("lblVisitor", this);
    cmdAra = chooser(kScale.frame(this, "frVisitor", 30, 0, 3420, 1155), "chkAllVisitors",
                     QStringLiteral("Tüm Ziyaretçiler"), "lblSelectVisitor", QStringLiteral("Seçilen Ziyaretçi:"),
                     lblVisitor, "cmdAra");

    // Unlike the choosers, the combo's column stretches here, so the caption keeps its width and
    // the list takes the rest.
    QGroupBox *group = kScale.frame(this, "frGroups", 30, 1170, 3420, 960);
    {
        auto *l = tightLayout<QGridLayout>(group);
        l->addWidget(checkBox("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), group), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblSelectGroup", QStringLiteral("Seçilen:"), group), 1, 0);
        cmbGroups = lookupCombo("cmbGroups", group, kShortestName);
        l->addWidget(cmbGroups, 1, 1);
        l->setColumnStretch(1, 1);
    }

    lblUser = nameLabel("lblUser", this);
    cmdAraUsers = chooser(kScale.frame(this, "frUsers", 30, 2115, 3420, 1155), "chkAllUsers",
                          QStringLiteral("Tüm Ziyaret Edilen Personel"), "lblSelectPersonel",
                          QStringLiteral("Seçilen Personel:"), lblUser, "cmdAraUsers");

    QGroupBox *result = kScale.frame(this, "frAccessResult", 45, 3240, 3420, 1425);
    {
        auto *l = tightLayout<QVBoxLayout>(result);
        const QString captions[] = {QStringLiteral("Tüm Kayıtlar"), QStringLiteral("Onaylanan Geçişler"),
                                    QStringLiteral("Antipasback İhlalleri"), QStringLiteral("Engellenen İstekler")};
        const std::uint32_t colours[] = {0, 0x008000u, 0x000080u, 0x008080u};
        // Option 0, all records, is made bold in the default colour; each later option takes its
        // entry of colours through setTextColour.
        for (int i = 0; i < 4; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], result);
            // Each button gets an indexed object name under the one base name, so the four can be
            // told apart by name.
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            if (i > 0) {
                setTextColour(opsAccessResult[i], colours[i]);
            } else {
                QFont f = opsAccessResult[i]->font();
                f.setBold(true);
                opsAccessResult[i]->setFont(f);
            }
            l->addWidget(opsAccessResult[i]);
        }
        // The window opens with the approved-passages option ticked, not all records.
        opsAccessResult[1]->setChecked(true);
        l->addStretch(1);
    }

    QGroupBox *zones = kScale.frame(this, "frZones", 45, 4680, 5550, 1410);
    {
        auto *l = tightLayout<QGridLayout>(zones);
        l->addWidget(checkBox("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), zones), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblAllZones", QStringLiteral("Global Kapı Bölgesi Seçimi:"), zones), 1, 0);
        cmbZones = lookupCombo("cmbZones", zones, kShortestName);
        l->addWidget(cmbZones, 1, 1);
        QLabel *info = filterLabel(
            "lblZoneInfo",
            QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçiş İzni Olan Personel Listesi)"), zones);
        info->setWordWrap(true);
        info->setAlignment(Qt::AlignCenter);
        setDarkRed(info);
        info->setEnabled(false);
        l->addWidget(info, 2, 0, 1, 2);
        l->setColumnStretch(1, 1);
        l->setRowStretch(3, 1);
    }

    QGroupBox *dates = kScale.frame(this, "frDates", 3450, 0, 2175, 3265);
    // The four pickers are built with their labels named in list order; takePeriod then hands them
    // to the base window.
    const PeriodPickers period = periodRows(dates, {"lblStartDate", "lblEndDate", "lblStartHour", "lblEndHour"});
    // A narrow frame with a label beside each picker: every pixel across
    // goes to the pickers.
    dates->layout()->setContentsMargins(1, 2, 1, 2);
    takePeriod(period);

    opsType = directionOptions(kScale.frame(this, "frDirection", 3465, 3240, 2160, 1420),
                               QStringLiteral("Tüm Kapı Tipleri"), QStringLiteral("Sadece Giriş"),
                               QStringLiteral("Sadece Çıkış"));
    lstPanel = stationControls(kScale.frame(this, "frStations", 5625, 0, 4260, 1860),
                               QStringLiteral("Tüm Cihazlar (Kapılar)"), chkReaders, true);
    pictureBoxes(this, QRect(kScale.twx(5625), kScale.twy(1890), kScale.twx(7980), kScale.twy(4200)),
                 kScale.twy(3700), picMonitor, picMonitorLive);

    QGroupBox *columns = kScale.frame(this, "frColumns", 9900, 0, 3720, 1860);
    {
        auto *l = tightLayout<QGridLayout>(columns);
        l->addWidget(filterLabel("lblCount", QStringLiteral("Kayıt Sayısı:"), columns), 0, 0);
        lblRecordCount = countLabel(columns);
        l->addWidget(lblRecordCount, 0, 1);
        // The column list beside its caption: the frame is lower than the
        // card-holder window's.
        l->addWidget(filterLabel("lblFilter", QStringLiteral("Alan Seçimi:"), columns), 1, 0, Qt::AlignTop);
        lstFields = new QListWidget(columns);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 1, 1);
        l->addWidget(filterLabel("lblSort", QStringLiteral("Kayıt Sıralama:"), columns), 2, 0);
        cmbSearchCriter = lookupCombo("cmbSearchCriter", columns, kShortestName);
        l->addWidget(cmbSearchCriter, 2, 1);
        l->setRowStretch(1, 1);
        l->setColumnStretch(1, 1);
    }

    // All four side buttons share one left edge, width, height and bold font; only the top differs
    // (90, 660, 1260, 1950 twips).
    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(kScale.twx(13680), kScale.twy(top), kScale.twx(1620), kScale.twy(555));
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 90);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 660);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1260);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 1950);

    placeDatabaseControls(kScale.frame(this, "frBackupDB", 30, 6105, 13575, 795));
    // lblCurrentDB exists only after placeDatabaseControls, so the bolding must follow that call.
    QFont bold = lblCurrentDB->font();
    bold.setBold(true);
    lblCurrentDB->setFont(bold);

    placeGrid(QRect(kScale.twx(30), kScale.twy(6945), kScale.twx(13575), kScale.twy(2000)), kScale.twy(550),
              kScale.twx(250));

    // The connections are made only after every control they name has been created above.
    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    exportFollowsReport(cmdExportExcel, m_report->mReportRS());
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdAra, &QPushButton::clicked, this, [this] { cmdAra_Click(); });
    connect(cmdAraUsers, &QPushButton::clicked, this, [this] { cmdAraUsers_Click(); });
    // New rows (a report, a sort) stand on their first row, with its pictures.
    followCurrentRow(this, grdReports, [this] { datReports_MoveComplete(); });
    // activated is emitted only when the user picks an entry, so Form_Load filling the combo does
    // not run cmbGroups_Click.
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
    connectDatabaseAndSort();
}

void frmVReports::Form_Load()
{
    // Stays false while the controls are filled below and turns true once they are.
    m_loaded = false;
    showOpeningPeriod(dateStart, dateEnd, dtHourStart, dtHourEnd);

    // The lists must be read before they are used to fill the panel list and the combos.
    m_report->load();
    showDatabaseChoice();
    fillPanelList(lstPanel, m_report->panelItems());
    lblRecordCount->setText(QStringLiteral("0"));

    fillCombo(cmbZones, m_report->mGlobalZonesRS(), "Global Bolge Adi");
    fillCombo(cmbGroups, m_report->mGroupsRS(), "Grup Adi");

    // Shows the row count of whatever load left in mReportRS; the 0 set above holds until this
    // point.
    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));
    // The grid opens in kGrantedColour; later reports take the colour their Outcome gives.
    reports::setGridColour(this, grdReports, kGrantedColour);
    UpdateRepVisitorGrid();

    // Blocks lstFields' signals until the end of this method, so clearing and refilling the list
    // and setting its current row never reach lstFields_Click.
    const QSignalBlocker block(lstFields);
    lstFields->clear();
    addFieldItems(lstFields, m_report->columns().lstFields());
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
    if (lstFields->count() > 0)
        lstFields->setCurrentRow(0);

    m_loaded = true;
    // Runs last, once every control has its text, and only when a translator was given.
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmVReports::UpdateRepVisitorGrid()
{
    // The layout comes from the report, so it must be taken again after each change to the
    // report's rows, before showGrid draws it.
    m_layout = m_report->UpdateRepVisitorGrid();
    showGrid();
}

VisitorChoices frmVReports::choices() const
{
    // The all-boxes are not kept as members, so their ticks are read by object name.
    const auto box = [this](const char *name) { return isTicked(this, name); };
    VisitorChoices c;
    readPassageChoices(c, this, lstPanel, chkReaders, {dateStart, dateEnd, dtHourStart, dtHourEnd}, opsType);
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllVisitors = box("chkAllVisitors");
    c.chkAllGroups = box("chkAllGroups");
    c.chkAllUsers = box("chkAllUsers");
    c.opsAccessResult = chosenOption(opsAccessResult);
    return c;
}

void frmVReports::cmdMakeReport_Click()
{
    // Resets the count so the previous report's number is not shown while the new one is made.
    lblRecordCount->setText(QStringLiteral("0"));
    const VisitorReport::Outcome out = m_report->makeReport(choices());
    reports::setGridColour(this, grdReports, out.gridColour);
    lblRecordCount->setText(QString::number(out.count));
    // The field list is filled only when it is empty, so ticks the operator has set are kept.
    if (lstFields->count() == 0)
        addFieldItems(lstFields, m_report->columns().lstFields());
    // Every column but the pictures shows again; the ticks stay in the list
    // and apply from its next click.
    UpdateRepVisitorGrid();
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
}

void frmVReports::cmdAra_Click()
{
    lblVisitor->clear();
    // The result is empty when the pick yields nothing; the visitor label was cleared above and
    // then stays empty. Both choosers share m_pickDialog.
    const std::optional<QVariant> no =
        runReportPick(visitorPickProtocol(), m_report->services().mainDb, m_pickDialog,
                      [this](const QString &t) { return m_report->translate(t); });
    if (!no)
        return;
    // pickVisitor takes the picked key and returns the text the label shows.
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
    // Works like the visitor pick, through pickHost.
    lblUser->setText(m_report->pickHost(*id));
}

void frmVReports::cmbGroups_Click(int index)
{
    m_report->cmbGroups_Click(index);
}

ExportInput frmVReports::exportInput() const
{
    // The export is built from the report and from the columns ticked in lstFields as they stand
    // at this moment.
    return columnExportInput(*m_report, lstFields, this);
}

void frmVReports::cmdExportExcel_Click()
{
    exportReport(visitorExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    // After the export the grid is put on its first row, and datReports_MoveComplete is called
    // directly so the pictures shown belong to that row.
    standOnFirstRow(grdReports);
    datReports_MoveComplete();
}

void frmVReports::cmdPrint_Click()
{
    // The access-result option is read from the window when Print is clicked, together with the
    // report's zone name.
    printColumnReport(PrintWindow::Visitor, m_report->mZoneName(), lstFields, choices().opsAccessResult);
}

} // namespace vt::reports
