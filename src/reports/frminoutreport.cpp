/*
 * Builds and runs the in/out window, which lists the people inside or outside one global zone. The
 * person kind and the direction are two independent option groups. Choosing visitors forces
 * "inside", ticks every "all" box and disables the group and company filters. build() lays out the
 * controls and connects them. Form_Load() fills the four lists. "Rapor" copies the screen into
 * InOutChoices, runs InOutReport and shows its rows and count. Print reads the kind and direction
 * from the options at the click, while export reads the report's last run.
 */
#include "reports/frminoutreport.h"

#include "widgets/bandpreview.h"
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
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

// Three rules, each pairing an "all" box with the label and list it governs, by object name.
QList<AllBoxRule> inOutBoxRules()
{
    const auto rule = [](const char *box, const char *label, const char *combo) {
        return allBoxRule(box, {QString::fromLatin1(label), QString::fromLatin1(combo)});
    };
    return {rule("chkAllGroups", "lblGroup", "cmbGroups"), rule("chkAllSirket", "lblSirket", "cmbSirket"),
            rule("chkAllDepartman", "lblDepartman", "cmbDepartman")};
}

namespace {

// This window's lists are a little wider than the other people reports'.
QComboBox *combo(const char *name, QWidget *parent)
{
    // 10 is passed to lookupCombo() as given; the other people windows pass a different value or
    // none.
    return lookupCombo(name, parent, 10);
}

} // namespace

frmInOutReport::frmInOutReport(CardHolderReportServices services, QWidget *parent)
    : PeopleReportFrame(services, inOutBoxRules(), parent), m_report(std::make_unique<InOutReport>(services))
{
    // The preview is shown with this window as parent and the window's messages and translator as
    // options.
    m_output.setPreview(
        [this](const print::BandDesign &design, const db::RowSet &rows) {
            print::showPreview(design, rows, this, previewOptions(*m_messages, m_translator));
        });
    setObjectName(QStringLiteral("frmInOutReport"));
    setWindowTitle(QStringLiteral("İçerdekiler-Dışardakiler Raporu"));
    build();
    // openRules() follows build(), so the widgets the rules name already exist.
    openRules();
}

frmInOutReport::~frmInOutReport() = default;

void frmInOutReport::build()
{
    QVBoxLayout *outer = nullptr;
    QHBoxLayout *band = startLayout(outer);

    // Person kind and direction: two option groups of their own.
    auto *choice = new QGridLayout;
    const QString kinds[] = {QStringLiteral("Personel"), QStringLiteral("Ziyaretçi")};
    const QString directions[] = {QStringLiteral("İçerdekiler"), QStringLiteral("Dışardakiler")};
    // All four radio buttons share this window as parent, so without the two groups Qt would make
    // them one exclusive set; each group keeps its own pair exclusive.
    auto *kindGroup = new QButtonGroup(this);
    auto *directionGroup = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        opsUserType[i] = new QRadioButton(kinds[i], this);
        opsUserType[i]->setObjectName(controlArrayName(QStringLiteral("opsUserType"), i));
        kindGroup->addButton(opsUserType[i]);
        choice->addWidget(opsUserType[i], i, 0);
        connect(opsUserType[i], &QRadioButton::clicked, this, [this, i] { opsUserType_Click(i); });
        opsInOut[i] = new QRadioButton(directions[i], this);
        opsInOut[i]->setObjectName(controlArrayName(QStringLiteral("opsInOut"), i));
        directionGroup->addButton(opsInOut[i]);
        choice->addWidget(opsInOut[i], i, 1);
        connect(opsInOut[i], &QRadioButton::clicked, this, [this, i] { opsInOut_Click(i); });
    }
    // The defaults, personnel and inside, leave every filter enabled; no click handler runs for
    // them.
    opsUserType[0]->setChecked(true);
    opsInOut[0]->setChecked(true);
    choice->addWidget(filterLabel("lblDoorZone", QStringLiteral("Global Kapı Bölgesi:"), this), 2, 0, 1, 2);
    // The zone list has no "all" box: a report always names one zone.
    cmbGlobalBolgeAdi = combo("cmbGlobalBolgeAdi", this);
    choice->addWidget(cmbGlobalBolgeAdi, 3, 0, 1, 2);
    choice->setRowStretch(4, 1);
    band->addLayout(choice);

    frGroup = new QGroupBox(this);
    frGroup->setObjectName(QStringLiteral("frGroup"));
    {
        auto *l = new QGridLayout(frGroup);
        chkAllGroups = allBox("chkAllGroups", QStringLiteral("Tüm Geçiş Grupları"), frGroup);
        l->addWidget(chkAllGroups, 0, 0, 1, 2);
        l->addWidget(filterLabel("lblGroup", QStringLiteral("Grup:"), frGroup), 1, 0);
        cmbGroups = combo("cmbGroups", frGroup);
        l->addWidget(cmbGroups, 1, 1);
        l->setRowStretch(2, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(frGroup, 1);

    frSirketDepartman = new QGroupBox(this);
    frSirketDepartman->setObjectName(QStringLiteral("frSirketDepartman"));
    {
        auto *l = new QGridLayout(frSirketDepartman);
        chkAllSirket = allBox("chkAllSirket", QStringLiteral("Tüm Şirketler"), frSirketDepartman);
        l->addWidget(chkAllSirket, 0, 0, 1, 2);
        l->addWidget(filterLabel("lblSirket", QStringLiteral("Şirket:"), frSirketDepartman), 1, 0);
        cmbSirket = combo("cmbSirket", frSirketDepartman);
        l->addWidget(cmbSirket, 1, 1);
        chkAllDepartman = allBox("chkAllDepartman", QStringLiteral("Tüm Departmanlar"), frSirketDepartman);
        l->addWidget(chkAllDepartman, 2, 0, 1, 2);
        l->addWidget(filterLabel("lblDepartman", QStringLiteral("Departman:"), frSirketDepartman), 3, 0);
        cmbDepartman = combo("cmbDepartman", frSirketDepartman);
        l->addWidget(cmbDepartman, 3, 1);
        l->setRowStretch(4, 1);
        l->setColumnStretch(1, 1);
    }
    band->addWidget(frSirketDepartman, 1);

    // Two by two at the top right.
    auto *buttons = new QGridLayout;
    cmdReport = ui::button("cmdReport", QStringLiteral("Rapor"), this);
    cmdPrint = ui::button("cmdPrint", QStringLiteral("Yazdır"), this);
    cmdExportExcel = ui::button("cmdExportExcel", QStringLiteral("Excel'e Aktar"), this);
    cmdExit = ui::button("cmdExit", QStringLiteral("Kapat"), this);
    buttons->addWidget(cmdReport, 0, 0);
    buttons->addWidget(cmdPrint, 0, 1);
    buttons->addWidget(cmdExportExcel, 1, 0);
    buttons->addWidget(cmdExit, 1, 1);
    buttons->setRowStretch(2, 1);
    band->addLayout(buttons);

    auto *countRow = new QHBoxLayout;
    countRow->addWidget(filterLabel("lblCount", QStringLiteral("Kayıt Sayısı:"), this));
    lblRCNT = filterLabel("lblRCNT", QStringLiteral("0"), this);
    {
        QPalette p = lblRCNT->palette();
        // autoFillBackground is set below, so the label paints the Window colour as its
        // background, not only the text colour.
        p.setColor(QPalette::WindowText, fromBgr(0xFFFF00));
        p.setColor(QPalette::Window, fromBgr(0x000000));
        lblRCNT->setPalette(p);
        lblRCNT->setAutoFillBackground(true);
        lblRCNT->setMinimumWidth(tw(1000));
        lblRCNT->setContentsMargins(4, 0, 4, 0);
    }
    countRow->addWidget(lblRCNT);
    countRow->addStretch(1);
    outer->addLayout(countRow);

    // The grid takes the rest of the window and follows its size.
    grdInOut = rowsGrid("grdInOut", m_report->ReportRS(), this, m_model);
    outer->addWidget(grdInOut, 1);
    outer->addWidget(readAcrossDeletionLabel(this, m_report->ReportRS(), *m_messages));

    resize(tw(11400), tw(7200));

    connect(cmdReport, &QPushButton::clicked, this, [this] { cmdReport_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    // exportFollowsReport() ties the export button to ReportRS().
    exportFollowsReport(cmdExportExcel, m_report->ReportRS());
}

void frmInOutReport::cmdPrint_Click()
{
    InOutPrintInput in;
    in.rows = &m_report->ReportRS();
    in.zoneName = m_report->ReportZoneName();
    // Read from the options at the click: the visitor button gives 1, anything else 0. The
    // direction is 0 when "İçerdekiler" is checked.
    in.opsUserType = opsUserType[1]->isChecked() ? 1 : 0;
    in.opsInOut = opsInOut[0]->isChecked() ? 0 : 1;
    printInOut(m_output.printer(), in, [this](const QString &t) { return m_report->translate(t); },
               m_output.preview());
}

void frmInOutReport::Form_Load()
{
    // The report loads first; each fillCombo() then reads a set the load filled.
    m_report->load();
    fillCombo(cmbSirket, m_report->companiesRS(), "Adi");
    fillCombo(cmbDepartman, m_report->departmentsRS(), "Adi");
    fillCombo(cmbGroups, m_report->groupsRS(), "Grup Adi");
    fillCombo(cmbGlobalBolgeAdi, m_report->zonesRS(), "Global Bolge Adi");
    translateCaptions();
}

void frmInOutReport::opsUserType_Click(int index)
{
    const bool visitors = index == 1;
    // Checking "inside" in code makes the direction group uncheck "outside", with no click signal.
    if (visitors) {
        opsInOut[0]->setChecked(true);
        // Visitors are never filtered: every box ticked, as a click would.
        for (QCheckBox *box : {chkAllGroups, chkAllSirket, chkAllDepartman})
            box->setChecked(true);
    }
    // Choosing personnel again enables the five widgets but leaves the boxes ticked as visitors
    // left them.
    for (QWidget *w : std::initializer_list<QWidget *>{chkAllGroups, chkAllSirket, chkAllDepartman, frGroup,
                                                       frSirketDepartman})
        w->setEnabled(!visitors);
}

void frmInOutReport::opsInOut_Click(int)
{
    // The visitor report always lists who is inside.
    if (opsUserType[1]->isChecked())
        opsInOut[0]->setChecked(true);
}

InOutChoices frmInOutReport::choices() const
{
    InOutChoices c;
    // 0 for personnel, 1 for visitors; the direction likewise gives 0 for inside and 1 for
    // outside.
    c.opsUserType = opsUserType[0]->isChecked() ? 0 : 1;
    c.opsInOut = opsInOut[0]->isChecked() ? 0 : 1;
    c.cmbGlobalBolgeAdi = cmbGlobalBolgeAdi->currentIndex();
    c.chkAllGroups = chkAllGroups->isChecked();
    c.cmbGroups = cmbGroups->currentIndex();
    c.chkAllSirket = chkAllSirket->isChecked();
    c.cmbSirket = cmbSirket->currentIndex();
    c.chkAllDepartman = chkAllDepartman->isChecked();
    c.cmbDepartman = cmbDepartman->currentIndex();
    return c;
}

// Unlike the attendance window, this one stays enabled during the run; only the cursor changes.
void frmInOutReport::cmdReport_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const InOutReport::Outcome out = m_report->makeReport(choices());
    lblRCNT->setText(QString::number(out.count));
    // The layout is kept so that gridLayout() returns what the grid on screen shows.
    m_layout = m_report->layout();
    showGrid(grdInOut);
    QApplication::restoreOverrideCursor();
}

void frmInOutReport::cmdExportExcel_Click()
{
    // The report on show: its kind, direction and zone, whatever the
    // options say now.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // inOutExportTable() takes the report itself, so titles follow the last run's kind, direction
    // and zone.
    m_output.exportShown(inOutExportTable(*m_report), inOutExportInput(*m_report), grdInOut, *m_model);
    QApplication::restoreOverrideCursor();
}

} // namespace vt::reports
