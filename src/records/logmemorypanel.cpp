#include "records/logmemorypanel.h"

#include "settings/controlnames.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vt::records {

LabelStatus::LabelStatus(QLabel *label) : m_label(label) {}

void LabelStatus::setText(const QString &text)
{
    if (m_label)
        m_label->setText(text);
}

void LabelStatus::paintNow(const QString &text)
{
    if (!m_label)
        return;
    m_label->setText(text);
    if (m_label->isVisible())
        m_label->repaint();
}

QString LabelStatus::text() const
{
    return m_label ? m_label->text() : QString();
}

void ApplicationBeeper::beep()
{
    QApplication::beep();
}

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
        m_ownProcess.setLabel(lblProcess);
    }

    auto *g = new QGridLayout(this);
    g->addWidget(opsPanelOptionR[0], 0, 0);
    g->addWidget(opsPanelOptionR[1], 1, 0);
    g->addWidget(cmdReadData, 0, 1);
    g->addWidget(chkClearRAM, 1, 1);
    g->addWidget(cmdReadCounter, 0, 2);
    g->addWidget(cmdClearCounter, 1, 2);
    auto *count = m_countRow = new QHBoxLayout;
    count->addWidget(lblRecordCount);
    if (lblRecordCounter)
        count->addWidget(lblRecordCounter);
    count->addStretch(1);
    g->addLayout(count, 0, 3);
    if (lblProcess)
        g->addWidget(lblProcess, 2, 0, 1, 4);
    g->setColumnStretch(3, 1);

    m_download = std::make_unique<RecordDownload>(services, *m_process);
    m_memory = std::make_unique<RecordMemory>(services, *m_counter);

    connect(cmdReadData, &QPushButton::clicked, this, [this] { cmdReadData_Click(); });
    connect(cmdReadCounter, &QPushButton::clicked, this, [this] { cmdReadCounter_Click(); });
    connect(cmdClearCounter, &QPushButton::clicked, this, [this] { cmdClearCounter_Click(); });
}

LogMemoryPanel::~LogMemoryPanel() = default;

void LogMemoryPanel::placeCounterLabel(QLabel *label)
{
    if (label && !lblRecordCounter)
        m_countRow->insertWidget(1, label);
}

panels::RunScope LogMemoryPanel::scope() const
{
    return opsPanelOptionR[0]->isChecked() ? panels::RunScope::SelectedPanel : panels::RunScope::AllPanels;
}

void LogMemoryPanel::setPanelOption(int index)
{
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
    return m_memory->cmdReadCounter_Click(scope() == panels::RunScope::AllPanels, [this] { setPanelOption(0); });
}

panels::RunOutcome LogMemoryPanel::cmdClearCounter_Click()
{
    return m_memory->cmdClearCounter_Click(scope());
}

} // namespace vt::records
