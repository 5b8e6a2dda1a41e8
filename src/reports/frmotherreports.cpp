/*
 * Builds and runs the other-events window, which reports operator, button and scheduled door
 * operations over a period, by direction and by station. Frames and buttons are placed at absolute
 * positions, from design twips through kScale. The base PassageReportWindow supplies the period,
 * direction, station, database and grid parts. Form_Load() restores the opening state and loads
 * the report. "Rapor Oluştur" runs OtherEventsReport with choices() and redraws the count, the
 * sort list and the grid. Print and export work from the report's last rows.
 */
#include "reports/frmotherreports.h"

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
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vt::reports {

using ui::tw;

namespace {

// The design's twips give the frames' places and proportions, drawn a
// little larger than 15 twips a pixel so that the controls get the room
// today's fonts and styles ask for, in every language.
constexpr WindowScale kScale{1.26, 1.12};

} // namespace

frmOtherReports::frmOtherReports(CardHolderReportServices services, QWidget *parent)
    : PassageReportWindow(services, otherEventsBoxRules(), parent),
      m_report(std::make_unique<OtherEventsReport>(services))
{
    setObjectName(QStringLiteral("frmOtherReports"));
    setWindowTitle(QStringLiteral("Diğer Geçiş Raporlar"));
    build();
    scrollControls();
    // The rules are bound and opened only after build() and scrollControls(), when every widget
    // they name exists.
    bindRules(false);
    m_rules.open();
}

frmOtherReports::~frmOtherReports() = default;

void frmOtherReports::build()
{
    // Each twip value is multiplied by kScale's own factor for width or height, so the window and
    // all frames grow together.
    resize(kScale.twx(13170), kScale.twy(10125));

    QGroupBox *operations = kScale.frame(this, "frOperations", 60, 0, 2475, 2355);
    {
        auto *l = tightLayout<QVBoxLayout>(operations);
        l->addWidget(checkBox(QStringLiteral("chkAllOperations"), QStringLiteral("TÜMÜ"), operations));
        // kOperationKinds sizes both the captions and opsAccessResult; a seventh kind needs a
        // caption here too.
        const QString captions[kOperationKinds] = {
            QStringLiteral("Operatör Tetiklemeleri"), QStringLiteral("Operatör Açma"),
            QStringLiteral("Operatör Kapatma"),       QStringLiteral("Buton Tetiklemeleri"),
            QStringLiteral("Programlı Açma"),         QStringLiteral("Programlı Kapama")};
        for (int i = 0; i < kOperationKinds; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], operations);
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            // The colour while usable; disabled, the option greys as any
            // other control does.
            if (i == 3)
                setTextColour(opsAccessResult[i], 0x0000FF, true);
            else if (i > 3)
                setTextColour(opsAccessResult[i], 0xFF0000, true);
            l->addWidget(opsAccessResult[i]);
            // Chosen by a click or from code alike.
            connect(opsAccessResult[i], &QRadioButton::toggled, this, [this, i](bool on) {
                if (on)
                    opsAccessResult_Click(i);
            });
        }
        opsAccessResult[0]->setChecked(true);
        l->addStretch(1);
    }
    const PeriodPickers period = periodRows(kScale.frame(this, "frDates", 2550, 0, 2205, 2355),
                                            {"lblDateStart", "lblDateEnd", "lblTimeStart", "lblTimeEnd"});
    takePeriod(period);
    opsType = directionOptions(kScale.frame(this, "frTypes", 4770, 0, 1425, 2355), QStringLiteral("Tüm Yönler"),
                               QStringLiteral("Giriş"), QStringLiteral("Çıkış"));
    lstPanel = stationControls(kScale.frame(this, "frStations", 6210, 0, 3735, 2355), QStringLiteral("Tüm Cihazlar"),
                               chkReaders, false);
    QGroupBox *count = kScale.frame(this, "frCount", 9960, 0, 1725, 2355);
    {
        auto *l = tightLayout<QVBoxLayout>(count);
        l->addWidget(filterLabel("lblCount", QStringLiteral("Kayıt Sayısı:"), count));
        lblRecordCount = countLabel(count);
        l->addWidget(lblRecordCount);
        l->addWidget(filterLabel("lblSort", QStringLiteral("Kayıt Sıralama:"), count));
        cmbSearchCriter = lookupCombo("cmbSearchCriter", count, 6);
        l->addWidget(cmbSearchCriter);
        l->addStretch(1);
    }
    // The four buttons stack at one x, at the design's tops 90, 660, 1215 and 1815 twips, each
    // 1395 by 555 twips.
    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(kScale.twx(11730), kScale.twy(top), kScale.twx(1395), kScale.twy(555));
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 90);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 660);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1215);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 1815);

    placeDatabaseControls(kScale.frame(this, "frBackupDB", 30, 2400, 13110, 795));

    placeGrid(QRect(kScale.twx(60), kScale.twy(3180), kScale.twx(13065), kScale.twy(6885)), kScale.twy(550),
              kScale.twx(250));

    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    // The export button is tied to mReportRS().
    exportFollowsReport(cmdExportExcel, m_report->mReportRS());
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connectDatabaseAndSort();
}

void frmOtherReports::Form_Load()
{
    // Each load resets the dates and hours to the opening period.
    showOpeningPeriod(dateStart, dateEnd, dtHourStart, dtHourEnd);

    // The first kind again, as the options show it.
    opsAccessResult[0]->setChecked(true);
    m_report->load();
    showDatabaseChoice();
    fillPanelList(lstPanel, m_report->panelItems());

    // Shows the count of whatever rows the report already holds after load(), not a fixed 0.
    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
    showGrid();
    // Translation is skipped when no translator was given.
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmOtherReports::showGrid()
{
    // The model takes the layout before the view applies it, so the view sizes columns the model
    // already has.
    const grid::GridLayout layout = m_report->layout();
    m_model->setLayout(layout);
    grid::applyLayout(grdReports, *m_model, layout);
}

void frmOtherReports::opsAccessResult_Click(int index)
{
    m_report->opsAccessResult_Click(index);
}

OtherEventsChoices frmOtherReports::choices() const
{
    OtherEventsChoices c;
    // The shared passage filters are read by the common helper; only the "all operations" box is
    // this window's own.
    readPassageChoices(c, this, lstPanel, chkReaders, {dateStart, dateEnd, dtHourStart, dtHourEnd}, opsType);
    c.chkAllOperations = isTicked(this, "chkAllOperations");
    return c;
}

void frmOtherReports::cmdMakeReport_Click()
{
    // The count shows 0 during the run and the real count after.
    lblRecordCount->setText(QStringLiteral("0"));
    const OtherEventsReport::Outcome out = m_report->makeReport(choices());
    lblRecordCount->setText(QString::number(out.count));
    // The sort entries are refreshed from the new report before the grid is redrawn.
    showSortEntries(cmbSearchCriter, m_report->sortEntries());
    showGrid();
}

ExportInput frmOtherReports::exportInput() const
{
    ExportInput in;
    in.rows = &m_report->mReportRS();
    // The lambda refers to m_report and is valid only while the window lives.
    in.translate = [this](const QString &t) { return m_report->translate(t); };
    return in;
}

void frmOtherReports::cmdExportExcel_Click()
{
    // The current time is passed in along with the export folder.
    exportReport(otherEventsExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    // After the export the grid is set back on its first row.
    standOnFirstRow(grdReports);
}

void frmOtherReports::cmdPrint_Click()
{
    PrintOptions options;
    options.chkAllOperations = isTicked(this, "chkAllOperations");
    // Both options are read at the click, not from the last run's choices.
    options.opsAccessResult = chosenOption(opsAccessResult);
    printLastReport(PrintWindow::OtherEvents, QString(), options);
}

} // namespace vt::reports
