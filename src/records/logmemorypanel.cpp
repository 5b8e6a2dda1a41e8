/*
 * Builds the record-memory panel and the progress-line helpers it writes through. LabelStatus puts
 * text on a QLabel, optionally through a LineElider child that cuts the line to the label's width
 * again on each resize or font change. LogMemoryPanel makes its own progress and count labels only
 * for the StatusLabels the caller did not pass. It then builds RecordDownload and RecordMemory on
 * them. Each click reads the scope and the checkbox at that moment.
 */
#include "records/logmemorypanel.h"

#include "settings/controlnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vt::records {

namespace {

// Keeps a label's line cut to the label's width: shown again at each
// resize, whole in the tooltip. Lives as long as its label.
class LineElider final : public QObject
{
public:
    static constexpr const char *kName = "vtLineElider";

    // Parented to the label, so it is deleted with the label. The Ignored horizontal policy lets
    // the layout give the label less width than its text needs, and plain text makes the elided
    // string show exactly as written.
    explicit LineElider(QLabel *label) : QObject(label), m_label(label)
    {
        setObjectName(QLatin1String(kName));
        QSizePolicy policy = label->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Ignored);
        label->setSizePolicy(policy);
        label->setTextFormat(Qt::PlainText);
        m_text = m_shown = label->text();
        label->installEventFilter(this);
    }

    void setText(const QString &text)
    {
        m_text = text;
        show();
    }
    QString text() const { return setElsewhere() ? m_label->text() : m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange)) {
            // A text put on the label from outside becomes the line to elide from then on, so a
            // resize does not bring back the old one.
            if (setElsewhere())
                m_text = m_label->text();
            show();
        }
        return false;
    }

private:
    // The window may clear or set the label itself: that is the line then.
    bool setElsewhere() const { return m_label->text() != m_shown; }

    void show()
    {
        // This is the room inside the margins on both sides, never below zero: a contents width of
        // 100 with a margin of 5 leaves 90 pixels.
        const int width = qMax(0, m_label->contentsRect().width() - 2 * m_label->margin());
        m_shown = m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, width);
        if (m_label->text() != m_shown)
            m_label->setText(m_shown);
        m_label->setToolTip(m_text);
    }

    QLabel *m_label;
    QString m_text;
    QString m_shown;
};

} // namespace

LabelStatus::LabelStatus(QLabel *label, bool elide)
{
    setLabel(label, elide);
}

void LabelStatus::setLabel(QLabel *label, bool elide)
{
    m_label = label;
    // A former label's elider stays on that label; this status only lets go of it.
    m_elider.clear();
    if (!label || !elide)
        return;
    // One per label: a second LabelStatus on it shares the first's.
    QObject *elider = label->findChild<QObject *>(QLatin1String(LineElider::kName), Qt::FindDirectChildrenOnly);
    // The static_casts in setText and text rely on the child with this name being a LineElider.
    m_elider = elider ? elider : new LineElider(label);
}

void LabelStatus::setText(const QString &text)
{
    if (!m_label)
        return;
    if (m_elider)
        static_cast<LineElider *>(m_elider.data())->setText(text);
    else
        m_label->setText(text);
}

void LabelStatus::paintNow(const QString &text)
{
    if (!m_label)
        return;
    setText(text);
    // repaint draws at once without waiting for the event loop, so the line shows during work that
    // blocks the loop. A hidden label only gets its text.
    if (m_label->isVisible())
        m_label->repaint();
}

QString LabelStatus::text() const
{
    if (m_label && m_elider)
        return static_cast<const LineElider *>(m_elider.data())->text();
    return m_label ? m_label->text() : QString();
}

void ApplicationBeeper::beep()
{
    QApplication::beep();
}

// A StatusLabel left as nullptr falls back to the panel's own member, which gets a label made
// below.
LogMemoryPanel::LogMemoryPanel(const RecordServices &services, StatusLabel *process, StatusLabel *counter,
                               QWidget *parent)
    : QWidget(parent), m_process(process ? process : &m_ownProcess), m_counter(counter ? counter : &m_ownCounter)
{
    setObjectName(QStringLiteral("LogMemoryPanel"));

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    cmdReadData = button("cmdReadData", QStringLiteral("Geçiş Verilerini Al - Kaydet"));
    cmdReadCounter = button("cmdReadCounter", QStringLiteral("Kayıt Sayısını Oku"));
    cmdClearCounter = button("cmdClearCounter", QStringLiteral("Panel Geçiş Hafızasını Sil"));
    opsPanelOptionR[0] = new QRadioButton(QStringLiteral("Seçilen Panel"), this);
    opsPanelOptionR[1] = new QRadioButton(QStringLiteral("Tüm Paneller"), this);
    for (int i = 0; i < 2; ++i)
        opsPanelOptionR[size_t(i)]->setObjectName(controlArrayName(QStringLiteral("opsPanelOptionR"), i));
    opsPanelOptionR[0]->setChecked(true);
    chkClearRAM = new QCheckBox(QStringLiteral("Aldıktan Sonra Sil"), this);
    chkClearRAM->setObjectName(QStringLiteral("chkClearRAM"));
    lblRecordCount = new QLabel(QStringLiteral("Kayıt Sayısı:"), this);
    lblRecordCount->setObjectName(QStringLiteral("lblRecordCount"));
    // Labels are made only for the StatusLabels the caller did not supply, and only lblProcess
    // elides its lines.
    if (!counter) {
        lblRecordCounter = new QLabel(this);
        lblRecordCounter->setObjectName(QStringLiteral("lblRecordCounter"));
        lblRecordCounter->setMinimumWidth(60);
        m_ownCounter.setLabel(lblRecordCounter);
    }
    if (!process) {
        lblProcess = new QLabel(this);
        lblProcess->setObjectName(QStringLiteral("lblProcess"));
        lblProcess->setMinimumWidth(420);
        m_ownProcess.setLabel(lblProcess, true);
    }

    auto *g = new QGridLayout(this);
    g->addWidget(opsPanelOptionR[0], 0, 0);
    g->addWidget(opsPanelOptionR[1], 1, 0);
    g->addWidget(cmdReadData, 0, 1);
    g->addWidget(chkClearRAM, 1, 1);
    g->addWidget(cmdReadCounter, 0, 2);
    g->addWidget(cmdClearCounter, 1, 2);
    // The count row is kept so placeCounterLabel can insert another window's label after
    // lblRecordCount.
    auto *count = m_countRow = new QHBoxLayout;
    count->addWidget(lblRecordCount);
    if (lblRecordCounter)
        count->addWidget(lblRecordCounter);
    count->addStretch(1);
    g->addLayout(count, 0, 3);
    if (lblProcess)
        g->addWidget(lblProcess, 2, 0, 1, 4);
    g->setColumnStretch(3, 1);

    // These are built only after the labels are set up, since each takes the StatusLabel it
    // writes.
    m_download = std::make_unique<RecordDownload>(services, *m_process);
    m_memory = std::make_unique<RecordMemory>(services, *m_counter);

    connect(cmdReadData, &QPushButton::clicked, this, [this] { cmdReadData_Click(); });
    connect(cmdReadCounter, &QPushButton::clicked, this, [this] { cmdReadCounter_Click(); });
    connect(cmdClearCounter, &QPushButton::clicked, this, [this] { cmdClearCounter_Click(); });
}

LogMemoryPanel::~LogMemoryPanel() = default;

void LogMemoryPanel::placeCounterLabel(QLabel *label)
{
    // Does nothing for a null label or when the panel has its own count label. Index 1 places the
    // label right after lblRecordCount.
    if (label && !lblRecordCounter)
        m_countRow->insertWidget(1, label);
}

panels::RunScope LogMemoryPanel::scope() const
{
    return opsPanelOptionR[0]->isChecked() ? panels::RunScope::SelectedPanel : panels::RunScope::AllPanels;
}

void LogMemoryPanel::setPanelOption(int index)
{
    // Index 0 picks the selected panel and any other index picks all panels, so 1 and 5 both
    // choose all panels.
    opsPanelOptionR[size_t(index == 0 ? 0 : 1)]->setChecked(true);
}

bool LogMemoryPanel::clearAfterRead() const
{
    return chkClearRAM->isChecked();
}

panels::RunOutcome LogMemoryPanel::cmdReadData_Click()
{
    return m_download->cmdReadData_Click(scope(), clearAfterRead());
}

panels::RunOutcome LogMemoryPanel::cmdReadCounter_Click()
{
    // The callback handed over sets the scope back to the selected panel whenever RecordMemory
    // calls it.
    return m_memory->cmdReadCounter_Click(scope() == panels::RunScope::AllPanels, [this] { setPanelOption(0); });
}

panels::RunOutcome LogMemoryPanel::cmdClearCounter_Click()
{
    return m_memory->cmdClearCounter_Click(scope());
}

} // namespace vt::records
