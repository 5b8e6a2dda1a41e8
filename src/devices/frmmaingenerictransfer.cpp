/*
 * Builds and runs the modal window for other makers' terminals: a grid of the entries on the left
 * and the fields of one entry on the right. Form_Load reads the shared list, fills the grid and
 * shows entry 1. Choosing a row, by click or by keys, copies that entry into the fields through
 * SelectDevice and highlights it through SelectFlexRow. "Kaydet" writes the fields back into the
 * entry held in m_shownEntry and redraws its row. The download runs a TerminalDownload over the
 * same list, with this window as its view, while m_running blocks the buttons and closing;
 * Form_Unload then writes the list back once, at closing.
 */
#include "devices/frmmaingenerictransfer.h"

#include "widgets/designsize.h"
#include "platform/fileopener.h"
#include "platform/wincolor.h"
#include "protocol/commandchannel.h"
#include "records/accessview.h"
#include "settings/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vt::devices {

using ui::tw;

namespace {

// Column widths are in the design's units, converted through tw; InitFlex widens a column when its
// heading needs more room.
constexpr int kColumns = 9;
constexpr int kWidths[kColumns] = {400, 900, 650, 900, 800, 900, 1600, 800, 1175};
// Index 5 ("115200") is the rate Form_Load and opsDeviceType_Click select.
const char *const kBaudRates[] = {"9600", "19200", "28800", "38400", "57600", "115200"};
// Background of the chosen row, converted by fromBgr in SelectFlexRow.
constexpr std::uint32_t kHighlight = 0x8080FF;

// A number typed into a field: the blanks removed, nothing when it is none.
std::optional<int> numberIn(const QString &text)
{
    QString t = text;
    // Removing the blanks lets "19 200" parse as 19200; empty or non-numeric text gives nullopt,
    // and the caller then keeps the stored value.
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// Labels start empty; ApplyLanguageCaptions gives them their text.
QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

frmMainGenericTransfer::frmMainGenericTransfer(GenericTransferServices services, QWidget *parent)
    : QDialog(parent), m_s(std::move(services))
{
    setObjectName(QStringLiteral("frmMainGenericTransfer"));
    setModal(true);

    // The grid is read-only and has no selection of its own: SelectFlexRow paints the chosen row's
    // background instead. Rows are the font height plus 6 pixels.
    FlexDevice = new QTableWidget(this);
    FlexDevice->setObjectName(QStringLiteral("FlexDevice"));
    FlexDevice->verticalHeader()->hide();
    FlexDevice->setSelectionMode(QAbstractItemView::NoSelection);
    FlexDevice->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FlexDevice->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FlexDevice->setWordWrap(false);
    FlexDevice->verticalHeader()->setDefaultSectionSize(FlexDevice->fontMetrics().height() + 6);

    lblID = label("lblID", this);
    lblIndex = label("lblIndex", this);
    lblActive = label("lblActive", this);
    chkActive = new QCheckBox(this);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    lblDeviceID = label("lblDeviceID", this);
    txtID = new QLineEdit(this);
    txtID->setObjectName(QStringLiteral("txtID"));
    lblConnection = label("lblConnection", this);
    // Button 0 is RS232 and button 1 is TCP/IP; cmdSave stores UseTcp as 0 only when button 0 is
    // checked.
    for (int i = 0; i < 2; ++i) {
        opsConType[i] = new QRadioButton(i == 0 ? QStringLiteral("RS232") : QStringLiteral("TCP/IP"), this);
        opsConType[i]->setObjectName(QStringLiteral("opsConType(%1)").arg(i));
    }
    lblComPort = label("lblComPort", this);
    cmbCOMPort = new QComboBox(this);
    cmbCOMPort->setObjectName(QStringLiteral("cmbCOMPort"));
    lblBaudRate = label("lblBaudRate", this);
    cmbBaudRate = new QComboBox(this);
    cmbBaudRate->setObjectName(QStringLiteral("cmbBaudRate"));
    lblIPAddress = label("lblIPAddress", this);
    txtIP = new QLineEdit(this);
    txtIP->setObjectName(QStringLiteral("txtIP"));
    lblTCPPort = label("lblTCPPort", this);
    txtPort = new QLineEdit(this);
    txtPort->setObjectName(QStringLiteral("txtPort"));
    frDeviceType = new QGroupBox(this);
    frDeviceType->setObjectName(QStringLiteral("frDeviceType"));
    auto *typeBox = new QVBoxLayout(frDeviceType);
    for (int i = 0; i < 2; ++i) {
        opsDeviceType[i] = new QRadioButton(frDeviceType);
        opsDeviceType[i]->setObjectName(QStringLiteral("opsDeviceType(%1)").arg(i));
        typeBox->addWidget(opsDeviceType[i]);
        // clicked fires only for the operator's click, not for setChecked in SelectDevice, so
        // showing an entry never resets its port and rate.
        connect(opsDeviceType[i], &QRadioButton::clicked, this, [this, i] { opsDeviceType_Click(i); });
    }
    cmdSave = new QPushButton(this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    chkDelete = new QCheckBox(this);
    chkDelete->setObjectName(QStringLiteral("chkDelete"));
    cmdReceiveLog = new QPushButton(this);
    cmdReceiveLog->setObjectName(QStringLiteral("cmdReceiveLog"));
    cmdOpen = new QPushButton(QStringLiteral("\"AccessFile.txt\" Aç"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    lblCount = label("lblCount", this);
    lblPBar = label("lblPBar", this);
    lblMesg = label("lblMesg", this);
    lblMesg->setWordWrap(true);

    // The list on the left, the fields and buttons on the right.
    auto *fields = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each pair takes the next grid row: the label in column 0,
    // the field in column 1.
    auto pair = [&](QLabel *l, QWidget *w) {
        fields->addWidget(l, row, 0);
        fields->addWidget(w, row, 1);
        ++row;
    };
    pair(lblID, lblIndex);
    pair(lblActive, chkActive);
    pair(lblDeviceID, txtID);
    auto *connection = new QWidget(this);
    auto *connectionRow = new QHBoxLayout(connection);
    connectionRow->setContentsMargins(0, 0, 0, 0);
    connectionRow->addWidget(opsConType[0]);
    connectionRow->addWidget(opsConType[1]);
    pair(lblConnection, connection);
    pair(lblComPort, cmbCOMPort);
    pair(lblBaudRate, cmbBaudRate);
    pair(lblIPAddress, txtIP);
    pair(lblTCPPort, txtPort);
    fields->addWidget(frDeviceType, row++, 0, 1, 2);
    fields->addWidget(cmdSave, row++, 0, 1, 2);
    fields->addWidget(chkDelete, row++, 0, 1, 2);
    fields->addWidget(cmdReceiveLog, row++, 0, 1, 2);
    fields->addWidget(cmdOpen, row++, 0, 1, 2);
    fields->addWidget(cmdExit, row++, 0, 1, 2);
    auto *counter = new QHBoxLayout;
    counter->addWidget(lblCount);
    counter->addWidget(lblPBar, 1);
    fields->addLayout(counter, row++, 0, 1, 2);
    // Stretching the row after the last one keeps the fields packed at the top.
    fields->setRowStretch(row, 1);

    auto *top = new QHBoxLayout;
    top->addWidget(FlexDevice, 1);
    top->addLayout(fields);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addWidget(lblMesg);

    connect(FlexDevice, &QTableWidget::cellClicked, this, [this] { FlexDevice_Click(); });
    // The fields follow the current row however it moves (the arrow keys,
    // Page Down, a click), so "Kaydet" never stores one entry's fields
    // into another.
    connect(FlexDevice, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        // m_selecting is set while SelectFlexRow moves the current cell itself, which keeps this
        // handler from running again. Moves within the same row, and a current row cleared to -1,
        // are ignored.
        if (m_selecting || row == previousRow || row < 0)
            return;
        // Grid rows count from 0 and entries from 1, so row 0 is entry 1.
        SelectDevice(row + 1);
        SelectFlexRow(row + 1);
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdReceiveLog, &QPushButton::clicked, this, [this] { cmdReceiveLog_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });

    // The design captions are the Turkish ones.
    ApplyLanguageCaptions(0);
    Form_Load();

    // This must follow Form_Load, because InitFlex sets the widths. The minimum width covers every
    // column plus the vertical scroll bar and 4 pixels, so the grid needs no horizontal scrolling.
    int gridWidth = 0;
    for (int c = 0; c < kColumns; ++c)
        gridWidth += FlexDevice->columnWidth(c);
    FlexDevice->setMinimumWidth(gridWidth + FlexDevice->verticalScrollBar()->sizeHint().width() + 4);
    resize(sizeHint().width(), std::max(sizeHint().height(), tw(7200)));
}

QString frmMainGenericTransfer::translate(const QString &text) const
{
    // Without a translate function the Turkish text is shown as it is.
    return m_s.translate ? m_s.translate(text) : text;
}

void frmMainGenericTransfer::Form_Load()
{
    // Items 0..15 hold ports 1..16, so SelectDevice shows port p at index p-1 and cmdSave stores
    // index+1.
    for (int i = 1; i <= 16; ++i)
        cmbCOMPort->addItem(QString::number(i));
    cmbCOMPort->setCurrentIndex(0);
    for (const char *rate : kBaudRates)
        cmbBaudRate->addItem(QString::fromLatin1(rate));
    cmbBaudRate->setCurrentIndex(5);
    FlexDevice->setColumnCount(kColumns);
    // Entry e sits on row e-1.
    FlexDevice->setRowCount(kOtherDevicesShown);

    // A list that fails to load is still shown and edited, but m_listUnreadable keeps Form_Unload
    // from writing it over the file. The warning appears only when a message service is set.
    const ListFileResult read = LoadOtherDevices(m_s.listPath, *m_s.list);
    if (!read.ok) {
        m_listUnreadable = true;
        if (m_s.messages)
            m_s.messages->inform(Msg("ConfigOtherDevices.cfg Dosyası Okunamadı!") + "\n" + m_s.listPath + "\n"
                                     + read.error + "\n" + Msg("Liste kapanışta kaydedilmeyecek."),
                                 MsgIcon::Warning);
    }
    applyLoadDefaults(*m_s.list);
    InitFlex();
    // Every row gets its items here, and SelectFlexRow can colour only items that already exist.
    for (int e = 1; e <= kOtherDevicesShown; ++e)
        UpdateFlex(e);
    SelectDevice(1);
    SelectFlexRow(1);
    // By default the terminal's memory is erased after a transfer.
    chkDelete->setChecked(true);
    ApplyLanguageCaptions(m_s.language);
}

void frmMainGenericTransfer::InitFlex()
{
    // "No", "Com Port", "Baud Rate" and "TCP Port" are not translated.
    const QString headings[kColumns] = {
        QStringLiteral("No"),        translate(QStringLiteral("Cihaz ID")),
        translate(QStringLiteral("Aktif")), translate(QStringLiteral("Bağlantı")),
        QStringLiteral("Com Port"),  QStringLiteral("Baud Rate"),
        translate(QStringLiteral("IP Adres")), QStringLiteral("TCP Port"),
        translate(QStringLiteral("Cihaz Tipi"))};
    for (int c = 0; c < kColumns; ++c) {
        auto *item = new QTableWidgetItem(headings[c]);
        item->setTextAlignment(Qt::AlignCenter);
        FlexDevice->setHorizontalHeaderItem(c, item);
        // The designed width, or what the heading (and a bold kind name)
        // needs in this language's font.
        QFont bold = FlexDevice->font();
        bold.setBold(true);
        // Each width is the larger of tw(kWidths[c]) and the heading's advance plus 14 pixels.
        // Column 8 must also fit "BIO OFFICE" in bold, because the rows of active entries are
        // bold.
        int needed = FlexDevice->horizontalHeader()->fontMetrics().horizontalAdvance(headings[c]) + 14;
        if (c == 8)
            needed = std::max(needed, QFontMetrics(bold).horizontalAdvance(QStringLiteral("BIO OFFICE")) + 14);
        FlexDevice->setColumnWidth(c, std::max(tw(kWidths[c]), needed));
    }
}

void frmMainGenericTransfer::UpdateFlex(int TDev)
{
    // Entry numbers outside 1..kOtherDevicesShown are ignored.
    if (TDev < 1 || TDev > kOtherDevicesShown)
        return;
    const OtherDeviceRecord &r = (*m_s.list)[TDev];
    const QString cells[kColumns] = {
        QString::number(TDev),
        QString::number(r.DeviceID),
        r.Active == 1 ? translate(QStringLiteral("Evet")) : translate(QStringLiteral("Hayır")),
        r.UseTcp != 0 ? QStringLiteral("TCP/IP") : QStringLiteral("RS232"),
        QString::number(r.ComPort),
        QString::number(r.BaudRate),
        r.ipAddress(),
        QString::number(r.TcpPort),
        deviceTypeName(r.DeviceType).trimmed()};
    for (int c = 0; c < kColumns; ++c) {
        QTableWidgetItem *item = FlexDevice->item(TDev - 1, c);
        // Items are created once, with their base background. Later calls change only the text and
        // font and leave the background to SelectFlexRow.
        if (!item) {
            item = new QTableWidgetItem;
            item->setBackground(palette().color(c == 0 ? QPalette::Button : QPalette::Base));
            FlexDevice->setItem(TDev - 1, c, item);
        }
        item->setText(cells[c]);
        item->setTextAlignment(Qt::AlignCenter);
        QFont font = FlexDevice->font();
        // The whole row of an active entry is bold.
        font.setBold(r.Active == 1);
        item->setFont(font);
    }
}

void frmMainGenericTransfer::SelectFlexRow(int TDev)
{
    if (TDev < 1 || TDev > kOtherDevicesShown)
        return;
    // Painting is held back while every row is reset (column 0 in the button colour, the rest in
    // the base colour) and row TDev-1 is highlighted.
    FlexDevice->setUpdatesEnabled(false);
    const QColor face = palette().color(QPalette::Button);
    const QColor window = palette().color(QPalette::Base);
    for (int r = 0; r < kOtherDevicesShown; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (QTableWidgetItem *item = FlexDevice->item(r, c))
                item->setBackground(c == 0 ? face : window);
    for (int c = 0; c < kColumns; ++c)
        if (QTableWidgetItem *item = FlexDevice->item(TDev - 1, c))
            item->setBackground(fromBgr(kHighlight));
    FlexDevice->setUpdatesEnabled(true);
    // The earlier flag is restored rather than cleared, so a call made from within the
    // currentCellChanged handler keeps the outer state. The current column is kept, or becomes 0
    // when there is none.
    const bool selecting = m_selecting;
    m_selecting = true;
    FlexDevice->setCurrentCell(TDev - 1, FlexDevice->currentColumn() < 0 ? 0 : FlexDevice->currentColumn());
    m_selecting = selecting;
}

void frmMainGenericTransfer::SelectDevice(int TDev)
{
    if (TDev < 1 || TDev > kOtherDevicesShown)
        return;
    const OtherDeviceRecord &r = (*m_s.list)[TDev];
    // cmdSave writes into this entry, whatever row the grid later stands on.
    m_shownEntry = TDev;
    lblIndex->setText(QString::number(TDev));
    chkActive->setChecked(r.Active == 1);
    txtID->setText(QString::number(r.DeviceID));
    opsConType[r.UseTcp != 0 ? 1 : 0]->setChecked(true);
    // Port 3 shows as index 2; a port outside 1..16 shows as port 1.
    cmbCOMPort->setCurrentIndex(r.ComPort >= 1 && r.ComPort <= 16 ? r.ComPort - 1 : 0);
    const int baud = cmbBaudRate->findText(QString::number(r.BaudRate));
    if (baud >= 0) {
        cmbBaudRate->setCurrentIndex(baud);
    } else {
        // A rate outside the list is shown as it is.
        cmbBaudRate->setEditable(true);
        cmbBaudRate->setEditText(QString::number(r.BaudRate));
    }
    // DeviceType 1 selects the second button and any other value the first, so saving stores that
    // entry with type 0.
    opsDeviceType[r.DeviceType == 1 ? 1 : 0]->setChecked(true);
    txtIP->setText(r.ipAddress());
    txtPort->setText(QString::number(r.TcpPort));
}

void frmMainGenericTransfer::FlexDevice_Click()
{
    // With no current row, currentRow() is -1, which gives entry 0 and is rejected by both calls.
    const int entry = FlexDevice->currentRow() + 1;
    SelectDevice(entry);
    SelectFlexRow(entry);
}

void frmMainGenericTransfer::opsDeviceType_Click(int index)
{
    // Each device type resets the rate to 115200 and the port to its own default: 4370 for type 1
    // and 5010 for type 0.
    cmbBaudRate->setCurrentIndex(5);
    txtPort->setText(index == 1 ? QStringLiteral("4370") : QStringLiteral("5010"));
}

void frmMainGenericTransfer::cmdSave_Click()
{
    // Saving is refused while a download runs over the list.
    if (m_running)
        return;
    // The entry the fields show, whatever row the grid stands on.
    const int entry = m_shownEntry;
    if (entry < 1 || entry > kOtherDevicesShown)
        return;
    OtherDeviceRecord &r = (*m_s.list)[entry];
    r.Active = chkActive->isChecked() ? 1 : 0;
    // An ID, rate or port that cannot be parsed leaves the stored value unchanged.
    if (const auto id = numberIn(txtID->text()))
        r.DeviceID = *id;
    r.UseTcp = opsConType[0]->isChecked() ? 0 : 1;
    r.ComPort = cmbCOMPort->currentIndex() + 1;
    if (const auto baud = numberIn(cmbBaudRate->currentText()))
        r.BaudRate = *baud;
    r.DeviceType = opsDeviceType[1]->isChecked() ? 1 : 0;
    r.setIpAddress(txtIP->text());
    if (const auto port = numberIn(txtPort->text()))
        r.TcpPort = *port;
    UpdateFlex(entry);
}

void frmMainGenericTransfer::cmdOpen_Click()
{
    // As the access-data page's button: a file no download has written yet
    // is told as missing, not as a viewer that could not start.
    if (m_s.opener && m_s.messages)
        records::openAccessFileAt(*m_s.opener, m_s.accessFilePath, *m_s.messages);
}

std::vector<TerminalOutcome> frmMainGenericTransfer::cmdReceiveLog_Click()
{
    // Returns no outcomes when a download is already running or no download is provided. The guard
    // matters because the yield below lets clicks through during the run.
    if (m_running || !m_s.download)
        return {};
    m_running = true;
    // cmdOpen stays usable during a download; the other three buttons would start a second
    // download, change the list or close the window.
    for (QWidget *w : {static_cast<QWidget *>(cmdReceiveLog), static_cast<QWidget *>(cmdSave),
                       static_cast<QWidget *>(cmdExit)})
        w->setEnabled(false);
    DisableWindow();
    TerminalDownloadServices services = m_s.download();
    // The yield processes pending events, so the window repaints and shows this view's messages
    // and counters while the run goes on.
    services.yield = [] { QCoreApplication::processEvents(); };
    // This window is the download's view: it receives showEntry, setMessage and setCounter.
    TerminalDownload download(std::move(services), *this);
    std::vector<TerminalOutcome> outcomes = download.run(*m_s.list, chkDelete->isChecked());
    // The window is enabled before the buttons, mirroring the order of the start.
    EnableWindow();
    for (QWidget *w : {static_cast<QWidget *>(cmdReceiveLog), static_cast<QWidget *>(cmdSave),
                       static_cast<QWidget *>(cmdExit)})
        w->setEnabled(true);
    m_running = false;
    return outcomes;
}

void frmMainGenericTransfer::DisableWindow()
{
    // Override cursors stack, so each DisableWindow must be paired with exactly one EnableWindow.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_s.busy)
        m_s.busy->setBusy(true);
}

void frmMainGenericTransfer::EnableWindow()
{
    if (m_s.busy)
        m_s.busy->setBusy(false);
    QApplication::restoreOverrideCursor();
}

void frmMainGenericTransfer::showEntry(int entry)
{
    // The row is highlighted first, then the fields show the entry.
    SelectFlexRow(entry);
    SelectDevice(entry);
}

void frmMainGenericTransfer::setMessage(const QString &text)
{
    lblMesg->setText(text);
}

void frmMainGenericTransfer::setCounter(const QString &text)
{
    lblPBar->setText(text);
}

void frmMainGenericTransfer::ApplyLanguageCaptions(int language)
{
    // Language 1 selects English; any value other than 1 or 2 selects Turkish.
    if (language == 2)
        return; // the design captions stay: the Turkish ones
    const bool en = language == 1;
    // The generic lambda serves labels, buttons, check boxes and radio buttons alike, since each
    // has setText.
    auto set = [en](auto *w, const char *tr, const char *english) {
        w->setText(en ? QString::fromUtf8(english) : QString::fromUtf8(tr));
    };
    setWindowTitle(en ? QStringLiteral("Transfer Event Logs From Other Devices V1.1")
                      : QStringLiteral("Genel ZOZI Cihaz Veri Transferi V1.1"));
    set(lblID, "Sıra No:", "No:");
    set(lblActive, "Aktif:", "Active:");
    set(lblDeviceID, "Cihaz ID:", "Device ID:");
    set(lblConnection, "Bağlantı:", "Connection:");
    set(lblComPort, "COM Port:", "COM Port:");
    set(lblBaudRate, "Baud Rate:", "Baud Rate:");
    set(lblIPAddress, "IP Adres:", "IP Address:");
    set(lblTCPPort, "TCP Port:", "TCP Port:");
    set(lblCount, "Kayıt:", "Log:");
    set(cmdSave, "Kaydet", "Save Settings");
    set(cmdReceiveLog, "Geçiş Verilerini Al - Kaydet", "Upload - Save Event Logs");
    set(cmdExit, "Kapat", "Close");
    frDeviceType->setTitle(en ? QStringLiteral("Device Type") : QStringLiteral("Cihaz Tipi"));
    set(opsDeviceType[0], "BioOffice - Genel", "BioOffice - Generic");
    set(opsDeviceType[1], "ZK Teco - Genel", "ZK Teco - Generic");
    set(chkDelete, "Aldıktan Sonra Belleği Sil", "Erase Log Memory After Transfer");
}

void frmMainGenericTransfer::Form_Unload()
{
    // Escape leads to reject and the close box to closeEvent; the flag makes sure the list is
    // written only once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    if (m_listUnreadable)
        return; // told at the opening: what the file holds stays
    const ListFileResult written = SaveOtherDevices(m_s.listPath, *m_s.list);
    if (!written.ok && m_s.messages)
        m_s.messages->inform(Msg("ConfigOtherDevices.cfg Dosyasına Yazılamadı!") + "\n" + m_s.listPath + "\n"
                                 + written.error,
                             MsgIcon::Warning);
}

void frmMainGenericTransfer::closeEvent(QCloseEvent *event)
{
    // The close box is refused while a download runs.
    if (m_running) {
        event->ignore();
        return;
    }
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmMainGenericTransfer::reject()
{
    // Escape is ignored while a download runs.
    if (m_running)
        return;
    Form_Unload();
    QDialog::reject();
}

} // namespace vt::devices
