/*
 * Builds and runs the attendance window, which lists who came, who did not, first entry and last
 * exit, or card holders idle for a number of days. build() lays out the controls and wires each
 * signal to a handler. Form_Load() fills the lists from AttendanceReport. A report run copies the
 * screen into an AttendanceWindowChoices through choices(), hands it to the report and shows the
 * rows that come back. Print and export read the report's last run, plus the field ticks as they
 * stand. The database option, the select button and the path label are redrawn whenever the
 * report's database choice signals a change.
 */
#include "reports/frmgelmeyenfirstlastreports.h"

#include "widgets/windowplacement.h"

#include "widgets/designsize.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "platform/wincolor.h"
#include "reports/peopleprint.h"
#include "reports/peopleexport.h"
#include "reports/reportwindowparts.h"
#include "settings/controlnames.h"
#include "settings/translator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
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

// Four rules, each naming by object name an "all" box and the widgets it governs; the company and
// department labels and lists come from companyDepartmentBox().
QList<AllBoxRule> attendanceBoxRules()
{
    // The group's label stays enabled: only its list follows the box.
    return {allBoxRule("chkAllSirket", {QStringLiteral("lblSirket"), QStringLiteral("cmbSirket")}),
            allBoxRule("chkAllDepartman", {QStringLiteral("lblDepartman"), QStringLiteral("cmbDepartman")}),
            allBoxRule("chkAllZones", {QStringLiteral("lblAllZones"), QStringLiteral("cmbZones")}),
            allBoxRule("chkAllGroups", {QStringLiteral("cmbGroups")})};
}

// m_report is declared before m_qtDialog, so it exists before build() wires handlers to it.
// m_dialog starts on the window's own file dialog, and setFileDialog() can point it elsewhere.
frmGelmeyenFirstLastReports::frmGelmeyenFirstLastReports(CardHolderReportServices services, QWidget *parent)
    : PeopleReportFrame(services, attendanceBoxRules(), parent),
      m_report(std::make_unique<AttendanceReport>(services)), m_qtDialog(this), m_dialog(&m_qtDialog)
{
    previewModeless(AttendancePreviewWidth);
    setObjectName(QStringLiteral("frmGelmeyenFirstLastReports"));
    setWindowTitle(QStringLiteral("Gelen-Gelmeyen ve Ilk Giriş-Son Çıkış Raporları"));
    // openRules() runs after build(), once every widget the rules name exists.
    build();
    openRules();
}

frmGelmeyenFirstLastReports::~frmGelmeyenFirstLastReports() = default;

// A top band holds the type, company/department, zone/group and field boxes, and then the report
// buttons. Below it come the database row, the result grid and the deletion label, in that order.
// Handlers are connected last, after every control they touch exists.
void frmGelmeyenFirstLastReports::build()
{
    QVBoxLayout *outer = nullptr;
    QHBoxLayout *band = startLayout(outer);

    auto *types = new QGroupBox(this);
    types->setObjectName(QStringLiteral("frReportType"));
    {
        // The four radio buttons share this group box as parent, so Qt's auto-exclusion lets only
        // one be checked at a time.
        auto *l = new QGridLayout(types);
        const QString captions[] = {QStringLiteral("Gelenler"), QStringLiteral("Gelmeyenler"),
                                    QStringLiteral("İlk Giriş - Son Çıkış"), QStringLiteral("Pasif Kullanıcılar")};
        for (int i = 0; i < 4; ++i) {
            opsReportType[i] = new QRadioButton(captions[i], types);
            opsReportType[i]->setObjectName(controlArrayName(QStringLiteral("opsReportType"), i));
            l->addWidget(opsReportType[i], i, 0, 1, 2);
            // Only clicked is connected, so a check set from code does not show or hide the
            // idle-days row.
            connect(opsReportType[i], &QRadioButton::clicked, this, [this, i] { opsReportType_Click(i); });
        }
        // With "Gelenler" checked first, the hidden idle-days row matches the chosen type from the
        // start.
        opsReportType[0]->setChecked(true);
        lblLastDay = filterLabel("lblLastDay", QStringLiteral("Hareketsiz Gün:"), types);
        txtLastDay = new QLineEdit(QStringLiteral("45"), types);
        txtLastDay->setObjectName(QStringLiteral("txtLastDay"));
        txtLastDay->setMaximumWidth(tw(700));
        l->addWidget(lblLastDay, 4, 0);
        l->addWidget(txtLastDay, 4, 1);
        // The box shows only for "Pasif Kullanıcılar"; its room is kept
        // while it is hidden, so choosing that type moves nothing else.
        for (QWidget *w : {static_cast<QWidget *>(lblLastDay), static_cast<QWidget *>(txtLastDay)}) {
            QSizePolicy policy = w->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            w->setSizePolicy(policy);
            w->hide();
        }
        l->addWidget(filterLabel("lblDate", QStringLiteral("Tarih:"), types), 5, 0);
        dateGelmeyen = new QDateEdit(types);
        dateGelmeyen->setObjectName(QStringLiteral("dateGelmeyen"));
        dateGelmeyen->setCalendarPopup(true);
        dateGelmeyen->setDisplayFormat(grid::dateFormat(dateGelmeyen->locale()));
        l->addWidget(dateGelmeyen, 5, 1);
        // The empty stretch row below the date keeps the rows packed at the top when the band is
        // taller than they need.
        l->setRowStretch(6, 1);
    }
    band->addWidget(types);

    band->addWidget(companyDepartmentBox("frFilters", this, cmbSirket, cmbDepartman), 1);

    auto *zones = new QGroupBox(this);
    zones->setObjectName(QStringLiteral("frZones"));
    {
        auto *l = new QGridLayout(zones);
        l->addWidget(allBox("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), zones), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblAllZones", QStringLiteral("Global Kapı Bölgesi Seçimi:"), zones), 1, 0);
        cmbZones = lookupCombo("cmbZones", zones);
        l->addWidget(cmbZones, 1, 1);
        QLabel *info = filterLabel("lblDoorZoneInfo",
                             QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçişlerin Listesi)"),
                             zones);
        info->setWordWrap(true);
        setDarkRed(info);
        info->setEnabled(false);
        l->addWidget(info, 2, 0, 1, 2);
        l->addWidget(allBox("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), zones), 3, 0, 1, 2);
        l->addWidget(filterLabel("lblGroups", QStringLiteral("Seçilen Geçiş Grubu:"), zones), 4, 0);
        cmbGroups = lookupCombo("cmbGroups", zones);
        l->addWidget(cmbGroups, 4, 1);
        l->setRowStretch(5, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(zones, 1);

    auto *fields = new QGroupBox(this);
    fields->setObjectName(QStringLiteral("frFields"));
    {
        auto *l = new QGridLayout(fields);
        l->addWidget(filterLabel("lblCount", QStringLiteral("Kayıt Sayısı:"), fields), 0, 0);
        lblRecordCount = filterLabel("lblRecordCount", QStringLiteral("0"), fields);
        setDarkRed(lblRecordCount);
        l->addWidget(lblRecordCount, 0, 1);
        l->addWidget(filterLabel("lblSort", QStringLiteral("Kayıt Sıralama:"), fields), 1, 0);
        cmbSearchCriter = lookupCombo("cmbSearchCriter", fields);
        l->addWidget(cmbSearchCriter, 1, 1);
        l->addWidget(filterLabel("lblFilter", QStringLiteral("Alan Seçimi:"), fields), 2, 0, 1, 2);
        lstFields = new QListWidget(fields);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 3, 0, 1, 2);
        l->setRowStretch(3, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(fields, 1);

    // The buttons take their enabled state from the report's rows, through addReportButtons().
    const ReportButtons buttons = addReportButtons(this, band, m_report->ReportRS());

    auto *database = new QGroupBox(QStringLiteral("Veritabanı Konumu"), this);
    database->setObjectName(QStringLiteral("frBackupDB"));
    {
        auto *l = new QHBoxLayout(database);
        lblCurrentDB = filterLabel("lblCurrentDB", QString(), database);
        // A long path must not squeeze the options and the button.
        lblCurrentDB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblCurrentDB->setMinimumWidth(tw(3000));
        l->addWidget(lblCurrentDB, 1);
        const QString captions[] = {QStringLiteral("Güncel Veritabanı"), QStringLiteral("Yedek Veritabanı")};
        for (int i = 0; i < 2; ++i) {
            opsDBType[i] = new QRadioButton(captions[i], database);
            opsDBType[i]->setObjectName(controlArrayName(QStringLiteral("opsDBType"), i));
            l->addWidget(opsDBType[i]);
            connect(opsDBType[i], &QRadioButton::clicked, this, [this, i] { opsDBType_Click(i); });
        }
        opsDBType[0]->setChecked(true);
        cmdSelectDB = ui::button("cmdSelectDB", QStringLiteral("Yedek Veritabanı Seç"), database);
        // Starts disabled; showDatabaseChoice() decides its state from the report's database
        // choice.
        cmdSelectDB->setEnabled(false);
        l->addWidget(cmdSelectDB);
    }
    outer->addWidget(database);

    // rowsGrid() fills m_model for the grid; print and export later read it through *m_model.
    grdReports = rowsGrid("grdReports", m_report->ReportRS(), this, m_model);
    outer->addWidget(grdReports, 1);
    outer->addWidget(readAcrossDeletionLabel(this, m_report->ReportRS(), *m_messages));

    // Narrower than the controls (a small screen), the window scrolls them.
    ui::scrollContent(this);
    // The design's client area.
    resize(tw(12765), tw(8985));

    connect(buttons.cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(buttons.cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(buttons.cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    connect(cmdSelectDB, &QPushButton::clicked, this, [this] { cmdSelectDB_Click(); });
    // activated fires only on a user's choice, not when fillCombo() or code changes the index, so
    // loading the list does not reach the report.
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    // itemChanged also fires when an item's text changes, not only its tick; either way the item's
    // row is passed on.
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
    // From here on, any change to the database choice, whether from the options or from the file
    // dialog, redraws the three database controls.
    m_report->databaseChoice().changed = [this] { showDatabaseChoice(); };
}

void frmGelmeyenFirstLastReports::Form_Load()
{
    // Each load starts the date at today, whatever date a previous opening left.
    dateGelmeyen->setDate(QDate::currentDate());
    // m_loaded stays false across the four fills and becomes true only once every list holds its
    // rows.
    m_loaded = false;
    // The report loads its lookup sets before the combos read them; showDatabaseChoice() then
    // shows the choice the load left.
    m_report->load();
    showDatabaseChoice();
    lblRecordCount->setText(QStringLiteral("0"));
    fillCombo(cmbZones, m_report->zonesRS(), "Global Bolge Adi");
    fillCombo(cmbDepartman, m_report->departmentsRS(), "Adi");
    fillCombo(cmbSirket, m_report->companiesRS(), "Adi");
    fillCombo(cmbGroups, m_report->groupsRS(), "Grup Adi");
    m_loaded = true;
    // Captions are translated last, after the lists are filled.
    translateCaptions();
}

void frmGelmeyenFirstLastReports::opsReportType_Click(int index)
{
    // Index 3 is "Pasif Kullanıcılar", the only type that uses the idle-days value.
    const bool passive = index == 3;
    lblLastDay->setVisible(passive);
    txtLastDay->setVisible(passive);
}

AttendanceWindowChoices frmGelmeyenFirstLastReports::choices() const
{
    // Reads the "all" boxes by object name, since the window keeps no pointers to them.
    const auto box = [this](const char *name) { return isTicked(this, name); };
    AttendanceWindowChoices c;
    // Tested in the order 1, 0, 3; none of them is the first/last report.
    c.opsReportType = 2;
    // If 3 is checked, 1 and 0 are not, so the loop stops at 3. If the first/last button (index 2)
    // is checked, none of the three matches and the preset 2 stands.
    for (int i : {1, 0, 3})
        if (opsReportType[i]->isChecked()) {
            c.opsReportType = i;
            break;
        }
    c.dateGelmeyen = dateGelmeyen->date();
    // Passed as typed; the text is not checked as a number here.
    c.txtLastDay = txtLastDay->text();
    c.chkAllSirket = box("chkAllSirket");
    c.cmbSirket = cmbSirket->currentIndex();
    c.chkAllDepartman = box("chkAllDepartman");
    c.cmbDepartman = cmbDepartman->currentIndex();
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllGroups = box("chkAllGroups");
    // cmbGroups is not copied: the report receives the group through cmbGroups_Click() when the
    // operator chooses one.
    return c;
}

void frmGelmeyenFirstLastReports::cmdMakeReport_Click()
{
    // The count shows 0 while the query runs, until showRead() writes the real count.
    lblRecordCount->setText(QStringLiteral("0"));
    // The window is disabled and the wait cursor set for the whole run, so no second click or edit
    // can start while makeReport() works.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const AttendanceReport::Outcome out = m_report->makeReport(choices());
    showRead(out.count, m_report->columns(), m_report->layout());
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void frmGelmeyenFirstLastReports::cmdExportExcel_Click()
{
    // The export reads the report on show: its type, its zone and its rows
    // in their sorted order; the field list's ticks as they stand.
    const QList<bool> ticks = fieldTicks(lstFields);
    // Disabled for the length of the export, like a report run.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_output.exportShown(attendanceExportTable(m_report->reportType()), attendanceExportInput(*m_report, ticks),
                         grdReports, *m_model);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void frmGelmeyenFirstLastReports::showDatabaseChoice()
{
    reports::showDatabaseChoice(m_report->databaseChoice(), opsDBType, cmdSelectDB, lblCurrentDB);
}

void frmGelmeyenFirstLastReports::cmbSearchCriter_Click()
{
    // A blank entry sorts nothing; any other entry sorts the report's rows by its index in the
    // list.
    if (!cmbSearchCriter->currentText().trimmed().isEmpty())
        m_report->sortByEntry(cmbSearchCriter->currentIndex());
}

void frmGelmeyenFirstLastReports::lstFields_Click(int item)
{
    // item is the list row; fieldClicked() matches it against the report's columns in the same
    // order.
    fieldClicked(m_report->columns(), item);
}

void frmGelmeyenFirstLastReports::cmdPrint_Click()
{
    // The filter text and zone name come from the last run. The report type is read from the
    // options at the click, so changing the type after a run changes the print form.
    const AttendanceReport &r = *m_report;
    AttendancePrintInput in;
    // The rows on show, in the grid's order.
    in.rows = &m_report->ReportRS();
    in.filterText = r.ReportFilterText();
    in.zoneName = r.ReportZoneName();
    in.opsReportType = choices().opsReportType;
    // The zone box as ticked now, not as it was at the last run.
    in.chkAllZones = findChild<QCheckBox *>(QStringLiteral("chkAllZones"))->isChecked();
    in.ticks = fieldTicks(lstFields);
    // The translator lambda refers to m_report, so it is valid only while the window lives.
    printAttendance(m_output.printer(), in, [this](const QString &t) { return m_report->translate(t); },
                    m_output.preview());
}

void frmGelmeyenFirstLastReports::opsDBType_Click(int index)
{
    // Only the report's choice changes here; the screen follows through the changed callback set
    // in build().
    m_report->databaseChoice().opsDBType_Click(index);
}

void frmGelmeyenFirstLastReports::cmdSelectDB_Click()
{
    // Goes through m_dialog, which setFileDialog() can replace.
    m_report->databaseChoice().cmdSelectDB_Click(*m_dialog);
}

void frmGelmeyenFirstLastReports::cmbGroups_Click(int index)
{
    // Forwards the list index straight to the report.
    m_report->cmbGroups_Click(index);
}

} // namespace vt::reports
