#include "reports/frmotherreports.h"

#include "platform/bandpreview.h"
#include "platform/designsize.h"
#include "platform/gridmodel.h"
#include "platform/gridview.h"
#include "platform/wincolor.h"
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
#include <algorithm>

namespace vt::reports {

using ui::tw;

namespace {

// The design's twips give the frames' places and proportions, drawn a
// little larger than 15 twips a pixel so that the controls get the room
// today's fonts and styles ask for, in every language.
constexpr double kScaleX = 1.26;
constexpr double kScaleY = 1.12;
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

QCheckBox *check(const QString &name, const QString &caption, QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

QLabel *label(const char *name, const QString &caption, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The text colour while the control is usable; disabled, it greys as any
// other control does.
void colour(QWidget *w, std::uint32_t bgr)
{
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, fromBgr(bgr));
    w->setPalette(p);
}

} // namespace

frmOtherReports::frmOtherReports(CardHolderReportServices services, QWidget *parent)
    : QWidget(parent), m_report(std::make_unique<OtherEventsReport>(services)), m_translator(services.translator),
      m_rules(otherEventsBoxRules()), m_qtDialog(this), m_dialog(&m_qtDialog), m_exportFolder(QDir::tempPath()),
      m_messages(&services.messages),
      m_printer(std::make_unique<ReportPrinter>(services.mainDbPath, services.messages))
{
    m_preview = [this](const print::BandDesign &design, const db::RowSet &rows) {
        print::showPreview(design, rows, this);
    };
    setObjectName(QStringLiteral("frmOtherReports"));
    setWindowTitle(QStringLiteral("Diğer Geçiş Raporlar"));
    build();
    bindRules();
    m_rules.open();
}

frmOtherReports::~frmOtherReports() = default;

void frmOtherReports::build()
{
    resize(twx(13170), twy(10125));

    QGroupBox *operations = frame(this, "frOperations", 60, 0, 2475, 2355);
    {
        auto *l = tight<QVBoxLayout>(operations);
        l->addWidget(check(QStringLiteral("chkAllOperations"), QStringLiteral("TÜMÜ"), operations));
        const QString captions[kOperationKinds] = {
            QStringLiteral("Operatör Tetiklemeleri"), QStringLiteral("Operatör Açma"),
            QStringLiteral("Operatör Kapatma"),       QStringLiteral("Buton Tetiklemeleri"),
            QStringLiteral("Programlı Açma"),         QStringLiteral("Programlı Kapama")};
        for (int i = 0; i < kOperationKinds; ++i) {
            opsAccessResult[i] = new QRadioButton(captions[i], operations);
            opsAccessResult[i]->setObjectName(controlArrayName(QStringLiteral("opsAccessResult"), i));
            if (i == 3)
                colour(opsAccessResult[i], 0x0000FF);
            else if (i > 3)
                colour(opsAccessResult[i], 0xFF0000);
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
    QGroupBox *dates = frame(this, "frDates", 2550, 0, 2205, 2355);
    {
        auto *l = tight<QGridLayout>(dates);
        l->addWidget(check(QStringLiteral("chkAllDates"), QStringLiteral("Tüm Tarihler"), dates), 0, 0, 1, 2);
        l->addWidget(check(QStringLiteral("chkTwoDate"), QStringLiteral("İki Tarih Arası"), dates), 1, 0, 1, 2);
        l->addWidget(label("lblDateStart", QStringLiteral("Başlangıç:"), dates), 2, 0);
        dateStart = new QDateEdit(dates);
        dateStart->setObjectName(QStringLiteral("dateStart"));
        l->addWidget(dateStart, 2, 1);
        l->addWidget(label("lblDateEnd", QStringLiteral("Bitiş:"), dates), 3, 0);
        dateEnd = new QDateEdit(dates);
        dateEnd->setObjectName(QStringLiteral("dateEnd"));
        l->addWidget(dateEnd, 3, 1);
        l->addWidget(check(QStringLiteral("chkTwoHour"), QStringLiteral("İki Saat Arası"), dates), 4, 0, 1, 2);
        l->addWidget(label("lblTimeStart", QStringLiteral("Başlangıç:"), dates), 5, 0);
        dtHourStart = new QTimeEdit(dates);
        dtHourStart->setObjectName(QStringLiteral("dtHourStart"));
        l->addWidget(dtHourStart, 5, 1);
        l->addWidget(label("lblTimeEnd", QStringLiteral("Bitiş:"), dates), 6, 0);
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
    QGroupBox *direction = frame(this, "frTypes", 4770, 0, 1425, 2355);
    {
        auto *l = tight<QVBoxLayout>(direction);
        l->addWidget(check(QStringLiteral("chkAllTypes"), QStringLiteral("Tüm Yönler"), direction));
        const QString captions[] = {QStringLiteral("Giriş"), QStringLiteral("Çıkış")};
        for (int i = 0; i < 2; ++i) {
            opsType[i] = new QRadioButton(captions[i], direction);
            opsType[i]->setObjectName(controlArrayName(QStringLiteral("opsType"), i));
            l->addWidget(opsType[i]);
        }
        opsType[0]->setChecked(true);
        l->addStretch(1);
    }
    QGroupBox *stations = frame(this, "frStations", 6210, 0, 3735, 2355);
    {
        auto *l = tight<QGridLayout>(stations);
        l->addWidget(check(QStringLiteral("chkAllStations"), QStringLiteral("Tüm Paneller"), stations), 0, 0);
        lstPanel = new QListWidget(stations);
        lstPanel->setObjectName(QStringLiteral("lstPanel"));
        lstPanel->setMinimumHeight(20);
        l->addWidget(lstPanel, 1, 0, 5, 1);
        l->addWidget(check(QStringLiteral("chkAllReaders"), QStringLiteral("Tüm Cihazlar"), stations), 0, 1);
        for (int i = 0; i < 4; ++i) {
            chkReaders[i] = check(controlArrayName(QStringLiteral("chkReaders"), i),
                                  QStringLiteral("Cihaz %1").arg(i + 1), stations);
            l->addWidget(chkReaders[i], 1 + i, 1);
        }
        l->setRowStretch(5, 1);
        l->setColumnStretch(0, 1);
    }
    QGroupBox *count = frame(this, "frCount", 9960, 0, 1725, 2355);
    {
        auto *l = tight<QVBoxLayout>(count);
        l->addWidget(label("lblCount", QStringLiteral("Kayıt Sayısı:"), count));
        lblRecordCount = label("lblRecordCount", QStringLiteral("0"), count);
        QFont bold = lblRecordCount->font();
        bold.setBold(true);
        bold.setPointSize(12);
        lblRecordCount->setFont(bold);
        colour(lblRecordCount, 0x000080);
        l->addWidget(lblRecordCount);
        l->addWidget(label("lblSort", QStringLiteral("Kayıt Sıralama:"), count));
        cmbSearchCriter = new QComboBox(count);
        cmbSearchCriter->setObjectName(QStringLiteral("cmbSearchCriter"));
        cmbSearchCriter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cmbSearchCriter->setMinimumContentsLength(6);
        l->addWidget(cmbSearchCriter);
        l->addStretch(1);
    }
    const auto sideButton = [this](const char *name, const QString &caption, int top) {
        QPushButton *b = ui::button(name, caption, this);
        b->setGeometry(twx(11730), twy(top), twx(1395), twy(555));
        return b;
    };
    QPushButton *cmdMakeReport = sideButton("cmdMakeReport", QStringLiteral("Rapor Oluştur"), 90);
    QPushButton *cmdPrint = sideButton("cmdPrint", QStringLiteral("Yazdır"), 660);
    QPushButton *cmdExportExcel = sideButton("cmdExportExcel", QStringLiteral("Excel'e Aktar"), 1215);
    QPushButton *cmdClose = sideButton("cmdClose", QStringLiteral("Kapat"), 1815);

    QGroupBox *database = frame(this, "frBackupDB", 30, 2400, 13110, 795);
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
        lblCurrentDB = label("lblCurrentDB", QString(), database);
        // A long path must not squeeze the button beside it.
        lblCurrentDB->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        lblCurrentDB->setMinimumWidth(tw(3000));
        l->addWidget(lblCurrentDB, 1);
    }

    grdReports = new QTableView(this);
    grdReports->setObjectName(QStringLiteral("grdReports"));
    grdReports->setGeometry(twx(60), twy(3180), twx(13065), twy(6885));
    grdReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdReports->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdReports->verticalHeader()->setDefaultSectionSize(18);
    m_model = new grid::GridModel(&m_report->mReportRS(), this);
    grdReports->setModel(m_model);

    connect(cmdMakeReport, &QPushButton::clicked, this, [this] { cmdMakeReport_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdExportExcel, &QPushButton::clicked, this, [this] { cmdExportExcel_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdSelectDB, &QPushButton::clicked, this, [this] { cmdSelectDB_Click(); });
    connect(cmbSearchCriter, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbSearchCriter_Click(); });
    m_report->databaseChoice().changed = [this] { showDatabaseChoice(); };
}

void frmOtherReports::bindRules()
{
    m_rules.onEnabled = [this](const QString &name, bool on) {
        if (QWidget *w = findChild<QWidget *>(name))
            w->setEnabled(on);
    };
    m_rules.onValue = [this](const QString &name, bool ticked) {
        if (auto *box = findChild<QCheckBox *>(name); box && box->isChecked() != ticked)
            box->setChecked(ticked);
    };
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        const QString name = box->objectName();
        if (!m_rules.hasBox(name))
            continue;
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { m_rules.setValue(name, on); });
    }
}

void frmOtherReports::Form_Load()
{
    const QDate today = QDate::currentDate();
    dateStart->setDate(today);
    dateEnd->setDate(today);
    dtHourStart->setTime(QTime(8, 15, 0));
    dtHourEnd->setTime(QTime(18, 0, 0));

    // The first kind again, as the options show it.
    opsAccessResult[0]->setChecked(true);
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

    lblRecordCount->setText(QString::number(m_report->mReportRS().rowCount()));
    cmbSearchCriter->clear();
    cmbSearchCriter->addItems(m_report->sortEntries(false));
    cmbSearchCriter->setCurrentIndex(-1);
    showGrid();
    if (m_translator)
        TranslateForm(this, *m_translator);
}

void frmOtherReports::showGrid()
{
    const grid::GridLayout layout = m_report->layout();
    m_model->setLayout(layout);
    grid::applyLayout(grdReports, *m_model, layout);
}

void frmOtherReports::showDatabaseChoice()
{
    reports::showDatabaseChoice(m_report->databaseChoice(), opsDBType, cmdSelectDB, lblCurrentDB);
}

int frmOtherReports::chosenOperation() const
{
    for (int i = 0; i < kOperationKinds; ++i)
        if (opsAccessResult[i]->isChecked())
            return i;
    return 0;
}

void frmOtherReports::opsAccessResult_Click(int index)
{
    m_report->opsAccessResult_Click(index);
}

OtherEventsChoices frmOtherReports::choices() const
{
    const auto box = [this](const char *name) {
        auto *b = findChild<QCheckBox *>(QString::fromLatin1(name));
        return b && b->isChecked();
    };
    OtherEventsChoices c;
    c.chkAllOperations = box("chkAllOperations");
    c.chkAllStations = box("chkAllStations");
    for (int i = 0; i < lstPanel->count(); ++i)
        if (lstPanel->item(i)->checkState() == Qt::Checked)
            c.tickedPanelItems << lstPanel->item(i)->text();
    c.chkAllReaders = box("chkAllReaders");
    for (int i = 0; i < 4; ++i)
        c.chkReaders[i] = chkReaders[i]->isChecked();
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

void frmOtherReports::cmdMakeReport_Click()
{
    lblRecordCount->setText(QStringLiteral("0"));
    const OtherEventsReport::Outcome out = m_report->makeReport(choices());
    lblRecordCount->setText(QString::number(out.count));
    cmbSearchCriter->clear();
    cmbSearchCriter->addItems(m_report->sortEntries(true));
    cmbSearchCriter->setCurrentIndex(-1);
    showGrid();
}

void frmOtherReports::cmbSearchCriter_Click()
{
    m_report->cmbSearchCriter_Click(cmbSearchCriter->currentText());
}

void frmOtherReports::opsDBType_Click(int index)
{
    m_report->databaseChoice().opsDBType_Click(index);
}

void frmOtherReports::cmdSelectDB_Click()
{
    m_report->databaseChoice().cmdSelectDB_Click(*m_dialog);
}

ExportInput frmOtherReports::exportInput() const
{
    ExportInput in;
    in.rows = &m_report->mReportRS();
    in.translate = [this](const QString &t) { return m_report->translate(t); };
    return in;
}

void frmOtherReports::cmdExportExcel_Click()
{
    exportReport(otherEventsExportTable(), exportInput(), m_exportFolder, QDateTime::currentDateTime(), *m_opener,
                 *m_messages);
    if (m_model->rowCount() > 0)
        grdReports->setCurrentIndex(m_model->index(0, 0));
}

void frmOtherReports::cmdPrint_Click()
{
    PrintOptions options;
    options.sortText = cmbSearchCriter->currentText();
    const auto *all = findChild<QCheckBox *>(QStringLiteral("chkAllOperations"));
    options.chkAllOperations = all && all->isChecked();
    options.opsAccessResult = chosenOperation();
    m_printer->setSource(m_report->mReportSource());
    m_printer->print(
        PrintWindow::OtherEvents, m_report->mReportSQL(), QString(), options,
        [this](const QString &t) { return m_report->translate(t); },
        [this](const QString &t) { return m_report->reverseTranslate(t); }, m_preview);
}

void frmOtherReports::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Each setting by itself: a size the grid cannot take (a window smaller
    // than the grid's top) leaves that one as it was.
    const int outerHeight = std::max(frameGeometry().height(), height());
    const int outerWidth = std::max(frameGeometry().width(), width());
    const int h = outerHeight - grdReports->y() - twy(550);
    if (h >= 0)
        grdReports->resize(grdReports->width(), h);
    grdReports->move(0, grdReports->y());
    const int w = outerWidth - twx(250);
    if (w >= 0)
        grdReports->resize(w, grdReports->height());
}

} // namespace vt::reports
