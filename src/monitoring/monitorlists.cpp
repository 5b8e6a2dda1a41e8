#include "monitoring/monitorlists.h"

#include "panels/panelstation.h"
#include "platform/legacynumbers.h"
#include "platform/wincolor.h"

#include <QHash>

namespace vt::monitoring {

namespace {

QString translated(const TranslateFn &translate, const QString &text)
{
    return translate ? translate(text) : text;
}

// The Turkish texts of the direction column; keys of the language database.
QString entryText(const TranslateFn &translate) { return translate ? translate(QStringLiteral("Giriş")) : QStringLiteral("Giriş"); }
QString exitText(const TranslateFn &translate) { return translate ? translate(QStringLiteral("Çıkış")) : QStringLiteral("Çıkış"); }

// The one column of a list that could not be read; its caption is empty.
const QString kUnreadColumn = QStringLiteral("Okunamadi");

// The row a list that could not be read shows, in the operator's words.
QString unreadText(const db::Status &why, const TranslateFn &translate)
{
    return translated(translate, db::heldByAnotherStation(why)
                                     ? QStringLiteral("Liste okunamadı, veritabanı başka bir istasyonda kullanılıyor.")
                                     : QStringLiteral("Liste okunamadı, veritabanı hatası oluştu!"));
}

QList<int> watchedPanels(const panels::StationAccess &station)
{
    QList<int> out;
    for (int n = 1; n <= 64; ++n)
        if (station.watches(n))
            out << n;
    return out;
}

} // namespace

grid::GridLayout monitorGridLayout(MonitorMode mode, const QStringList &columns, bool allDetails,
                                   const TranslateFn &translate)
{
    grid::GridLayout layout(columns);
    const struct
    {
        const char *name;
        int twips;
    } widths[] = {{"ID", 500},        {"Kart ID", mode == MonitorMode::UnknownCard ? 1400 : 825},
                  {"Adi", 1050},      {"Soyadi", 1050}, {"Plaka", 925},   {"TCKimlik", 900},
                  {"Sirket", 900},    {"Departman", 1050}, {"Blok", 700}, {"Daire", 535},
                  {"Grup Adi", 1100}, {"Panel", 535},   {"Kapi", 435},    {"Gecis", 675},
                  {"Tarih", 1600},    {"Operasyon", 2000}};
    for (const auto &w : widths)
        layout.setWidthTwips(QString::fromLatin1(w.name), w.twips);
    for (const char *hidden : {"Kod", "Resim", "Canli Resim"})
        layout.setHidden(QString::fromLatin1(hidden), true);
    layout.setYesNo(QStringLiteral("Gecis"), {entryText(translate), exitText(translate)});
    layout.setDateTime(QStringLiteral("Tarih"));
    for (const char *detail : {"Daire", "Departman", "Grup Adi", "TCKimlik"})
        layout.setHidden(QString::fromUtf8(detail), !allDetails);
    for (const char *name : {"Kart ID", "Adi", "Soyadi", "Plaka", "TCKimlik", "Sirket", "Departman", "Blok",
                             "Daire", "Grup Adi", "Panel", "Kapi", "Gecis", "Tarih", "Operasyon"})
        layout.translateCaption(QString::fromLatin1(name), translate);
    layout.setButton(QStringLiteral("Kart ID"), mode == MonitorMode::UnknownCard);
    return layout;
}

// --- ColourList -------------------------------------------------------------

QString ColourList::text(int row, int column) const
{
    if (row < 0 || row >= m_cells.size() || column < 0 || column >= m_cells.at(row).size())
        return QString();
    return m_cells.at(row).at(column).text;
}

QColor ColourList::background(int row, int column) const
{
    if (row < 0 || row >= m_cells.size() || column < 0 || column >= m_cells.at(row).size())
        return QColor();
    return m_cells.at(row).at(column).background;
}

QFont ColourList::headerFont()
{
    QFont f(QStringLiteral("Calibri"));
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

int ColourList::fieldWidthTwips(const QString &field, bool allDetails)
{
    static const QHash<QString, int> fixed{
        {QStringLiteral("ID"), 550},     {QStringLiteral("Kart ID"), 1000}, {QStringLiteral("Adi"), 1100},
        {QStringLiteral("Soyadi"), 1100}, {QStringLiteral("Sirket"), 900},  {QStringLiteral("Plaka"), 800},
        {QStringLiteral("Blok"), 800},   {QStringLiteral("Panel"), 550},    {QStringLiteral("Kapi"), 450},
        {QStringLiteral("Tarih"), 1300}, {QStringLiteral("Gecis"), 600},    {QStringLiteral("Operasyon"), 1700},
        {QStringLiteral("Resim"), 0},    {QStringLiteral("Kod"), 0},        {QStringLiteral("Kayit No"), 0},
        {QStringLiteral("Canli Resim"), 0}};
    static const QHash<QString, int> details{{QStringLiteral("Departman"), 1000},
                                             {QStringLiteral("TCKimlik"), 800},
                                             {QStringLiteral("Daire"), 500},
                                             {QStringLiteral("Grup Adi"), 1100}};
    if (const auto it = fixed.find(field); it != fixed.end())
        return *it;
    if (const auto it = details.find(field); it != details.end())
        return allDetails ? *it : 0;
    return -1;
}

int ColourList::fill(const db::RowSet &records, bool allDetails, const TranslateFn &translate,
                     const std::function<void(int record)> &onRow)
{
    const int fields = records.columnCount();
    const int n = records.rowCount();
    const int filled = qMin(n, kMaxRows);

    // Geometry: the fields plus the margin, the filled rows plus the header.
    // Cells of a kept row keep their content until they are written again.
    m_columnCount = fields + 1;
    m_rowCount = filled + 1;
    m_cells.resize(m_rowCount);
    for (auto &row : m_cells)
        row.resize(m_columnCount);
    m_widths.resize(m_columnCount, -1);
    m_widths[0] = kMarginTwips;

    for (int k = 0; k < fields; ++k) {
        const QString &name = records.columns().at(k);
        m_cells[0][k + 1] = {translated(translate, name), QColor()};
        const int w = fieldWidthTwips(name, allDetails);
        if (w >= 0)
            m_widths[k + 1] = w;
    }
    if (n < 1)
        return 0;

    const int kodColumn = records.column(QStringLiteral("Kod"));
    const int gecisColumn = records.column(QStringLiteral("Gecis"));
    const int tarihColumn = records.column(QStringLiteral("Tarih"));
    const QString entry = entryText(translate);
    const QString exit = exitText(translate);
    for (int r = 1; r <= filled; ++r) {
        if (onRow)
            onRow(r - 1);
        const db::Row &record = records.row(r - 1);
        const QVariant kodValue = kodColumn >= 0 ? record.value(kodColumn) : QVariant();
        const QColor colour = codeColour(kodValue.isNull() ? -1 : int(legacy::Val(kodValue.toString())));
        for (int k = 0; k < fields; ++k) {
            const QVariant v = record.value(k);
            QString text;
            if (k == gecisColumn)
                text = v.isNull() ? QString() : (legacy::Val(v.toString()) == 0 ? entry : exit);
            else if (k == tarihColumn)
                text = grid::dateTimeText(v);
            else
                text = grid::plainText(v);
            m_cells[r][k + 1] = {text, colour};
        }
    }
    return filled;
}

void ColourList::showText(const QString &text)
{
    m_columnCount = 2;
    m_rowCount = 2;
    m_cells = {{Cell{}, Cell{}}, {Cell{}, Cell{text, QColor()}}};
    // The text's column keeps its width; the grid widens it to the text.
    m_widths = {kMarginTwips, -1};
}

// --- DetailPane -------------------------------------------------------------

QString DetailPane::boundField(int index)
{
    static const char *const fields[kFields] = {"Kart ID", "Adi",  "Soyadi", "Sirket", "Departman",
                                                "Plaka",   "Blok", "Daire",  "Tarih",  "Panel",
                                                "Kapi",    "Gecis", "TCKimlik"};
    return index >= 0 && index < kFields ? QString::fromLatin1(fields[index]) : QString();
}

QString DetailPane::designCaption(int index)
{
    static const char *const captions[kFields] = {"Kart ID:", "Adı:",  "Soyadı:", "Şirket:", "Bölüm:",
                                                  "Plaka:",   "Blok:", "Daire:",  "Tarih:",  "Panel:",
                                                  "Kapı:",    "Geçiş:", "TCKimlik:"};
    return index >= 0 && index < kFields ? QString::fromUtf8(captions[index]) : QString();
}

// --- MonitorLists -----------------------------------------------------------

QColor MonitorLists::fromBgrDefault()
{
    return vt::fromBgr(0x80FF80);
}

MonitorLists::MonitorLists(const db::Database &db, const panels::StationAccess &station, TranslateFn translate,
                           int *monitorMode, int *fillingAccessRecords, QObject *parent)
    : QObject(parent),
      m_db(db),
      m_station(station),
      m_translate(std::move(translate)),
      m_monitorMode(monitorMode ? monitorMode : &m_ownMode),
      m_filling(fillingAccessRecords ? fillingAccessRecords : &m_ownFilling)
{
    m_detail.captionVisible.fill(true);
    m_detail.valueVisible.fill(true);
    arrangeDetail(1);
}

QString MonitorLists::T(const QString &text) const
{
    return translated(m_translate, text);
}

db::Statement MonitorLists::listQuery(MonitorMode mode) const
{
    return monitorList(mode, m_station.server ? schema::StationMode::Server : schema::StationMode::Client,
                       watchedPanels(m_station));
}

void MonitorLists::RefreshMonitorGrid(int TDisplayOption)
{
    // 3-6: a fresh list of the mode, read whole, bound to the grid.
    const MonitorMode mode = monitorModeFrom(TDisplayOption);
    // Read whole: no statement stays open. A list that cannot be read is
    // no list of no records: its grid says so.
    if (const db::Status read = m_records.query(m_db, listQuery(mode)); !read) {
        showUnread(mode, read);
        return;
    }
    m_unread = false;
    showListed(mode);
}

bool MonitorLists::RefreshMonitorGridIfReadable(int TDisplayOption)
{
    const MonitorMode mode = monitorModeFrom(TDisplayOption);
    db::RowSet read;
    if (!read.query(m_db, listQuery(mode)))
        return false;
    m_records.swapRows(read);
    m_unread = false;
    showListed(mode);
    return true;
}

void MonitorLists::showUnread(MonitorMode mode, const db::Status &why)
{
    m_unread = true;
    captionDetail(m_selectedTab);
    m_cardButton = false;
    m_listedMode = mode;
    if (const auto bgr = listBackgroundBgr(mode))
        m_background = vt::fromBgr(*bgr);
    const QString text = unreadText(why, m_translate);
    m_records.setRows({kUnreadColumn}, {db::Row{text}});
    m_layout = grid::GridLayout(m_records.columns());
    m_layout.setCaption(kUnreadColumn, QString());
    if (usesColourList(mode)) {
        m_colour.showText(text);
        m_colourVisible = true;
    }
    // No record is current: the detail pane and the pictures show none.
    recordMoved(-1);
    emit listChanged();
    emit detailChanged();
}

void MonitorLists::showListed(MonitorMode mode)
{
    // The captions in the language of the moment: the page is built before
    // the start-up reads the station's language, and the first list is
    // read after it.
    captionDetail(m_selectedTab);
    // 1-2: the cell button off; the mode and the grid's background.
    m_cardButton = false;
    m_listedMode = mode;
    if (const auto bgr = listBackgroundBgr(mode))
        m_background = vt::fromBgr(*bgr);

    if (usesColourList(mode)) {
        // 7: the colour-coded list; the data grid is bound but not laid out.
        m_layout = grid::GridLayout(m_records.columns());
        m_current = -1;
        m_colourVisible = false;
        FillAccessRecordsGrid(m_records);
        // The newest record (row 1 of the list) becomes current by its
        // record number.
        const int recordNoColumn = m_records.column(QStringLiteral("Kayit No"));
        const QString text = recordNoColumn >= 0 ? m_colour.text(1, recordNoColumn + 1) : QString();
        if (legacy::IsNumeric(text)) {
            const double wanted = legacy::Val(text);
            for (int r = 0; r < m_records.rowCount(); ++r)
                if (legacy::Val(m_records.value(r, recordNoColumn).toString()) == wanted) {
                    recordMoved(r);
                    break;
                }
        } else {
            recordMoved(m_records.rowCount() > 0 ? 0 : -1);
        }
        m_colourVisible = true;
        emit listChanged();
        emit detailChanged();
        return;
    }

    // 8: lay out the data grid by column name.
    m_layout = monitorGridLayout(mode, m_records.columns(), m_allDetails, m_translate);
    m_cardButton = mode == MonitorMode::UnknownCard;
    recordMoved(m_records.rowCount() > 0 ? 0 : -1);
    emit listChanged();
    emit detailChanged();
}

void MonitorLists::FillAccessRecordsGrid(const db::RowSet &records)
{
    if (records.rowCount() < 1) {
        // The header alone; the detail pane stays as it is.
        m_colour.fill(records, m_allDetails, m_translate);
        return;
    }
    *m_filling = -1;
    for (int i = 0; i < DetailPane::kFields; ++i) {
        m_detail.captionVisible[size_t(i)] = false;
        m_detail.valueVisible[size_t(i)] = false;
    }
    m_detail.pictureVisible = false;
    m_colour.fill(records, m_allDetails, m_translate, [this](int record) { recordMoved(record); });
    *m_filling = 0;
    arrangeDetail(m_selectedTab);
}

void MonitorLists::recordMoved(int row)
{
    m_current = row;
    // The data source's record-change handler does nothing while the
    // colour-coded list fills.
    if (*m_filling == -1)
        return;
    bindDetailValues();
    if (onRecordChanged)
        onRecordChanged(m_records, row);
}

void MonitorLists::setCurrentRecord(int row)
{
    if (m_unread || row < -1 || row >= m_records.rowCount() || row == m_current)
        return;
    recordMoved(row);
    emit detailChanged();
}

void MonitorLists::bindDetailValues()
{
    for (int i = 0; i < DetailPane::kFields; ++i) {
        QString field = DetailPane::boundField(i);
        // The operation lists name the door's columns "Panel ID" and
        // "Kapi ID".
        if (!m_records.hasColumn(field) && (field == QStringLiteral("Panel") || field == QStringLiteral("Kapi")))
            field += QStringLiteral(" ID");
        const QVariant v = m_current >= 0 ? m_records.value(m_current, field) : QVariant();
        QString text;
        if (field == QStringLiteral("Gecis"))
            text = v.isNull() || !v.isValid() ? QString() : (legacy::Val(v.toString()) == 0 ? T(QStringLiteral("Giriş")) : T(QStringLiteral("Çıkış")));
        else if (field == QStringLiteral("Tarih"))
            text = grid::dateTimeText(v);
        else
            text = grid::plainText(v);
        m_detail.values[size_t(i)] = text;
    }
}

void MonitorLists::captionDetail(int tab)
{
    for (int i = 0; i < DetailPane::kFields; ++i)
        m_detail.captions[size_t(i)] = T(DetailPane::designCaption(i));
    if (tab < 6 || tab > kMonitorTabs)
        return;
    // The door operations name the panel, and all but the programmed ones
    // the door beside it.
    m_detail.captions[9] = tab == 8 ? QStringLiteral("Panel:")
                                    : QStringLiteral("Panel:") + QString(27, u' ') + T(QStringLiteral("Kapı"))
                                          + QStringLiteral(":");
}

void MonitorLists::arrangeDetail(int tab)
{
    // Every tab sets the whole pane, so nothing an earlier tab hid or
    // recaptioned stays behind.
    captionDetail(tab);
    const bool operations = tab >= 6 && tab <= kMonitorTabs;
    if (!operations) {
        // A list of card holders' passages: every field and the pictures.
        m_detail.captionVisible.fill(true);
        m_detail.valueVisible.fill(true);
        m_detail.pictureVisible = true;
        if (tab == 4) {
            // Undefined cards carry no card holder: the card number, the
            // event's door and direction, and the snapshot.
            for (int i = 1; i <= 7; ++i) {
                m_detail.captionVisible[size_t(i)] = false;
                m_detail.valueVisible[size_t(i)] = false;
            }
            m_detail.captionVisible[12] = false;
            m_detail.valueVisible[12] = false;
        }
        return;
    }
    // A list of door operations: date, panel and door, direction.
    for (int i = 0; i < DetailPane::kFields; ++i) {
        const bool shown = i >= 8 && i <= 11;
        m_detail.captionVisible[size_t(i)] = shown;
        m_detail.valueVisible[size_t(i)] = shown;
    }
    m_detail.pictureVisible = false;
    if (tab == 8) {
        // Programmed operations name the panel only.
        m_detail.valueVisible[10] = false;
        m_detail.valueVisible[11] = false;
    }
}

void MonitorLists::TabMonitoring_Click(int tab)
{
    m_selectedTab = tab;
    const bool colour = tab == 5 || tab == 10;
    m_gridVisible = !colour;
    m_colourVisible = colour;
    m_allDetailsEnabled = tab >= 1 && tab <= 5;
    if (!m_allDetailsEnabled)
        m_allDetails = false;
    *m_monitorMode = monitorModeOfTab(tab);
    RefreshMonitorGrid(*m_monitorMode);
    arrangeDetail(tab);
    emit listChanged();
    emit detailChanged();
}

void MonitorLists::chkAllDetails_Click()
{
    RefreshMonitorGrid(*m_monitorMode);
}

void MonitorLists::languageChanged()
{
    RefreshMonitorGrid(*m_monitorMode);
    arrangeDetail(m_selectedTab);
    emit detailChanged();
}

} // namespace vt::monitoring
