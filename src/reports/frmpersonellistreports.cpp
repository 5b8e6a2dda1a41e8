/*
 * Builds and drives the staff list window. The constructor lays out the filter frames, the button
 * band and the grid, then opens the check-box rules from staffListBoxRules. Form_Load loads the
 * report, fills the five lookup combos from its row sets and shows the first outcome.
 * cmdMakeReport_Click copies the controls into StaffListChoices through choices() and hands them
 * to StaffListReport::makeReport. Print and export read what the report kept from its last run
 * (rows, zone) together with the field list's ticks, not the filter boxes. The button band, the
 * grid and the deletion label are all given the same ReportRS row set.
 */
#include "reports/frmpersonellistreports.h"

#include "widgets/designsize.h"
#include "widgets/gridmodel.h"
#include "widgets/gridview.h"
#include "widgets/windowplacement.h"
#include "reports/peopleprint.h"
#include "reports/peopleexport.h"
#include "reports/reportwindowparts.h"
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
#include <QTableView>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

// Each rule pairs an "all" check box with the label and chooser it governs, by object name, so
// every name here must match the one build() gives its widget: "chkAllPlates" governs "lblPlate"
// and "txtPlate". There are seven rules, one per "all" box in build().
QList<AllBoxRule> staffListBoxRules()
{
    // The names are plain ASCII object names, so a Latin-1 conversion is enough.
    const auto rule = [](const char *box, const char *label, const char *chooser) {
        return allBoxRule(box, {QString::fromLatin1(label), QString::fromLatin1(chooser)});
    };
    return {rule("chkAllZones", "lblSelectedZone", "cmbZones"),   rule("chkAllGroups", "lblGroups", "cmbGroups"),
            rule("chkAllSirket", "lblSirket", "cmbSirket"),       rule("chkAllDepartman", "lblDepartman", "cmbDepartman"),
            rule("chkAllBlocks", "lblBlok", "cmbBlok"),           rule("chkAllFlats", "lblDaire", "txtDaire"),
            rule("chkAllPlates", "lblPlate", "txtPlate")};
}

// The base takes the rules before m_report exists. build() runs in the body, after m_report is
// made, because it reads m_report->ReportRS().
frmPersonelListReports::frmPersonelListReports(CardHolderReportServices services, QWidget *parent)
    // The list reads the main database only.
    : PeopleReportFrame(services, staffListBoxRules(), parent), m_report(std::make_unique<StaffListReport>(services))
{
    previewModeless(StaffListPreviewWidth);
    setObjectName(QStringLiteral("frmPersonelListReports"));
    setWindowTitle(QStringLiteral("Personel Listeleri"));
    build();
    // The rules are opened only after build(), once the widgets they name by object name exist.
    openRules();
}

frmPersonelListReports::~frmPersonelListReports() = default;

void frmPersonelListReports::build()
{
    QVBoxLayout *outer = nullptr;
    // startLayout fills outer through its reference parameter and returns the horizontal band that
    // holds the frames. The grid and the deletion label go into outer, below the band.
    QHBoxLayout *band = startLayout(outer);

    const auto textBox = [](const char *name, QWidget *parent) {
        auto *t = new QLineEdit(parent);
        t->setObjectName(QString::fromLatin1(name));
        return t;
    };

    // cmbSirket and cmbDepartman are set through this call. choices() reads them later.
    band->addWidget(companyDepartmentBox("frSirketDepartman", this, cmbSirket, cmbDepartman), 1);

    auto *homes = new QGroupBox(this);
    homes->setObjectName(QStringLiteral("frPlakaBlokDaire"));
    {
        // Each "all" box spans both columns above its label and chooser row. Row 6 stretches to
        // push the rows to the top, and column 1 stretches to give the editors the spare width.
        auto *l = new QGridLayout(homes);
        l->addWidget(allBox("chkAllPlates", QStringLiteral("Tüm Plakalar"), homes), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblPlate", QStringLiteral("Plaka Seç:"), homes), 1, 0);
        txtPlate = textBox("txtPlate", homes);
        l->addWidget(txtPlate, 1, 1);
        l->addWidget(allBox("chkAllBlocks", QStringLiteral("Tüm Bloklar"), homes), 2, 0, 1, 2);
        l->addWidget(filterLabel("lblBlok", QStringLiteral("Blok Seç:"), homes), 3, 0);
        cmbBlok = lookupCombo("cmbBlok", homes);
        l->addWidget(cmbBlok, 3, 1);
        l->addWidget(allBox("chkAllFlats", QStringLiteral("Tüm Daireler"), homes), 4, 0, 1, 2);
        l->addWidget(filterLabel("lblDaire", QStringLiteral("Daire Seç:"), homes), 5, 0);
        txtDaire = textBox("txtDaire", homes);
        l->addWidget(txtDaire, 5, 1);
        l->setRowStretch(6, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(homes, 1);

    auto *access = new QGroupBox(this);
    access->setObjectName(QStringLiteral("frGrupBolge"));
    {
        auto *l = new QGridLayout(access);
        l->addWidget(allBox("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), access), 0, 0, 1, 2);
        l->addWidget(filterLabel("lblGroups", QStringLiteral("Geçiş Grubu Seç:"), access), 1, 0);
        cmbGroups = lookupCombo("cmbGroups", access);
        l->addWidget(cmbGroups, 1, 1);
        l->addWidget(allBox("chkAllZones", QStringLiteral("Tüm Global Kapı Bölgeleri"), access), 2, 0, 1, 2);
        l->addWidget(filterLabel("lblSelectedZone", QStringLiteral("Global Kapı Bölgesi Seçimi:"), access), 3, 0);
        cmbZones = lookupCombo("cmbZones", access);
        l->addWidget(cmbZones, 3, 1);
        QLabel *note = filterLabel(
            "lblSelectedZoneExpr",
            QStringLiteral("(Sadece Seçilen Global Kapı Bölgesi Kapılarından Geçiş İzni Olan Personel Listesi)"),
            access);
        note->setWordWrap(true);
        setDarkRed(note);
        // A note, not a control: greyed whatever the zone box says.
        note->setEnabled(false);
        l->addWidget(note, 4, 0, 1, 2);
        l->setRowStretch(5, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(access, 1);

    auto *fields = new QGroupBox(this);
    fields->setObjectName(QStringLiteral("frFields"));
    {
        auto *l = new QGridLayout(fields);
        l->addWidget(filterLabel("lblFields", QStringLiteral("Alan Seçimi:"), fields), 0, 0, 1, 2);
        // The minimum height of 20 lets the list shrink on a small window. Row 1's stretch gives
        // it any extra height.
        lstFields = new QListWidget(fields);
        lstFields->setObjectName(QStringLiteral("lstFields"));
        lstFields->setMinimumHeight(20);
        l->addWidget(lstFields, 1, 0, 1, 2);
        l->addWidget(filterLabel("lblSort", QStringLiteral("Kayıt Sıralama:"), fields), 2, 0);
        cmbSearchCriter = lookupCombo("cmbSearchCriter", fields);
        l->addWidget(cmbSearchCriter, 2, 1);
        l->addWidget(filterLabel("lblRecordCount1", QStringLiteral("Kayıt Sayısı:"), fields), 3, 0);
        // The count starts at "0", and Form_Load and cmdMakeReport_Click set it back to "0" before
        // each read.
        lblRecordCount = filterLabel("lblRecordCount", QStringLiteral("0"), fields);
        setDarkRed(lblRecordCount);
        QFont bold = lblRecordCount->font();
        bold.setBold(true);
        lblRecordCount->setFont(bold);
        l->addWidget(lblRecordCount, 3, 1);
        l->setRowStretch(1, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(fields, 1);

    const ReportButtons buttons = addReportButtons(this, band, m_report->ReportRS());

    // m_model is set through this call. cmdExportExcel_Click later dereferences it.
    grdReports = rowsGrid("grdReports", m_report->ReportRS(), this, m_model);
    outer->addWidget(grdReports, 1);
    outer->addWidget(readAcrossDeletionLabel(this, m_report->ReportRS(), *m_messages));

    // Narrower than the controls (a small screen), the window scrolls them.
    ui::scrollContent(this);
    resize(tw(14400), tw(8400));
    // Opens in the middle of the screen.
    ui::centreOnScreen(this);

    connect(buttons.cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(buttons.cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    // QComboBox::activated fires only on the operator's own choice. The fillCombo calls in
    // Form_Load therefore do not run cmbGroups_Click.
    connect(cmbGroups, qOverload<int>(&QComboBox::activated), this, [this](int i) { cmbGroups_Click(i); });
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    connect(buttons.cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // Ticking or unticking a field fires itemChanged. The item is turned into its row number,
    // which lstFields_Click passes to the columns as the item index.
    connect(lstFields, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { lstFields_Click(lstFields->row(item)); });
}

void frmPersonelListReports::Form_Load()
{
    // m_loaded stays false while the combos are filled and the first outcome is shown. It turns
    // true only before the captions are translated.
    m_loaded = false;
    lblRecordCount->setText(QStringLiteral("0"));
    // load() comes first, because the combos below are filled from the row sets the report holds.
    const StaffListReport::Outcome out = m_report->load();
    fillCombo(cmbZones, m_report->zonesRS(), "Global Bolge Adi");
    fillCombo(cmbDepartman, m_report->departmentsRS(), "Adi");
    fillCombo(cmbSirket, m_report->companiesRS(), "Adi");
    fillCombo(cmbBlok, m_report->blocksRS(), "Adi");
    fillCombo(cmbGroups, m_report->groupsRS(), "Grup Adi");
    showOutcome(out);
    m_loaded = true;
    translateCaptions();
}

StaffListChoices frmPersonelListReports::choices() const
{
    // Each "all" box is read by object name, and each chooser by its current index. An empty combo
    // gives -1. The plate and flat texts go in as typed, untrimmed.
    const auto box = [this](const char *name) { return isTicked(this, name); };
    StaffListChoices c;
    c.chkAllZones = box("chkAllZones");
    c.cmbZones = cmbZones->currentIndex();
    c.chkAllGroups = box("chkAllGroups");
    c.cmbGroups = cmbGroups->currentIndex();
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
    return c;
}

void frmPersonelListReports::cmdMakeReport_Click()
{
    // The count shows "0" until showOutcome shows the new read.
    lblRecordCount->setText(QStringLiteral("0"));
    showOutcome(m_report->makeReport(choices()));
}

// Shared by Form_Load and cmdMakeReport_Click. The count is shown with the report's current
// columns and layout.
void frmPersonelListReports::showOutcome(const StaffListReport::Outcome &out)
{
    showRead(out.count, m_report->columns(), m_report->layout());
}

void frmPersonelListReports::cmdExportExcel_Click()
{
    // The list on show: its zone, its rows in their sorted order; the
    // field list's ticks as they stand. The window stays as it is.
    m_output.exportShown(staffListExportTable(), staffListExportInput(*m_report, fieldTicks(lstFields)), grdReports,
                         *m_model);
}

void frmPersonelListReports::cmbSearchCriter_Click()
{
    // A blank or whitespace-only entry does not sort. Otherwise the combo's index picks the sort
    // entry.
    if (!cmbSearchCriter->currentText().trimmed().isEmpty())
        m_report->sortByEntry(cmbSearchCriter->currentIndex());
}

void frmPersonelListReports::cmdPrint_Click()
{
    const StaffListReport &r = *m_report;
    StaffListPrintInput in;
    // The rows on show, in the grid's order.
    in.rows = &m_report->ReportRS();
    // The zone of the list on show, not the one the chooser shows now.
    in.allZones = r.ReportAllZones();
    in.zoneName = r.ReportZoneName();
    in.ticks = fieldTicks(lstFields);
    // The form's texts are translated through the report.
    printStaffList(m_output.printer(), in, [this](const QString &t) { return m_report->translate(t); },
                   m_output.preview());
}

void frmPersonelListReports::lstFields_Click(int item)
{
    // item is the row in lstFields, as passed from the itemChanged connection in build().
    fieldClicked(m_report->columns(), item);
}

void frmPersonelListReports::cmbGroups_Click(int index)
{
    // The chosen group goes to the report at the moment of the pick. choices() carries only the
    // "all groups" box.
    m_report->cmbGroups_Click(index);
}

} // namespace vt::reports
