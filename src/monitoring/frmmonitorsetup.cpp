/*
 * Builds the live-monitoring options dialog, fills its three check boxes from the stored options
 * and saves only the boxes the operator changed. Form_Load records each box's opening state in
 * m_opened, using the partial state for every box when the read fails. cmOk_Click compares the
 * boxes with m_opened and sends a LiveOptionsChange whose unset entries leave the stored values
 * alone. showUnknownState keeps the warning line in step with any box still partial.
 */
#include "monitoring/frmmonitorsetup.h"

#include "monitoring/liveoptions.h"
#include "settings/databasefailure.h"
#include "settings/messageservice.h"
#include "settings/translateform.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::monitoring {

frmMonitorSetup::frmMonitorSetup(db::Database &db, MessageService &messages, const Translator *translator,
                                 QWidget *parent)
    : QDialog(parent), m_db(db), m_messages(messages)
{
    setObjectName(QStringLiteral("frmMonitorSetup"));
    setWindowTitle(QStringLiteral("Canlı İzleme Ayarları"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto box = [this, column](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        // A box left unknown by the opening takes two states once set.
        connect(b, &QCheckBox::stateChanged, this, [this, b](int state) {
            // Once a box leaves the partial state its tristate is dropped, so clicks only toggle
            // between checked and unchecked and the box cannot return to unknown.
            if (state != Qt::PartiallyChecked)
                b->setTristate(false);
            showUnknownState();
        });
        return b;
    };
    chkNoAntipassback = box("chkNoAntipassback", QStringLiteral("Antipassback İhlal Mesajlarını Alma"));
    chkNoDenied = box("chkNoDenied", QStringLiteral("Engellenen İstek Mesajlarını Alma"));
    chkNoUnknown = box("chkNoUnknown", QStringLiteral("Tanımsız Geçiş Mesajlarını Alma"));
    lblUnknownState = new QLabel(QStringLiteral("Gri kutuların durumu bilinmiyor: ayarlar okunamadı."), this);
    lblUnknownState->setObjectName(QStringLiteral("lblUnknownState"));
    lblUnknownState->hide();
    column->addWidget(lblUnknownState);
    column->addSpacing(8);
    cmOk = new QPushButton(QStringLiteral("Kaydet - Kapat"), this);
    cmOk->setObjectName(QStringLiteral("cmOk"));
    cmOk->setAutoDefault(false);
    column->addWidget(cmOk, 0, Qt::AlignRight);
    column->setSizeConstraint(QLayout::SetMinimumSize);

    connect(cmOk, &QPushButton::clicked, this, &frmMonitorSetup::cmOk_Click);
    // Form_Load runs after the handlers are connected, so the states it sets also update the
    // warning line. Translation comes last, once every caption exists.
    Form_Load();
    if (translator)
        TranslateForm(this, *translator);
}

void frmMonitorSetup::Form_Load()
{
    const db::Result<LiveOptions> stored = readStoredLiveOptions(m_db);
    // Only a successful read gives real states; m_opened is filled in box order: antipassback,
    // denied, unknown.
    if (stored) {
        const LiveOptions &o = stored.value();
        m_opened = {o.noAntipassback ? Qt::Checked : Qt::Unchecked, o.noDenied ? Qt::Checked : Qt::Unchecked,
                    o.noUnknown ? Qt::Checked : Qt::Unchecked};
    } else {
        // Not a clear box: a save would take it for the operator's choice.
        m_opened = {Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked};
        m_messages.inform(Msg("Canlı izleme ayarları okunamadı:") + "\n" + databaseFailureReason(stored.status()),
                          MsgIcon::Warning);
    }
    const auto shown = boxes();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setTristate(m_opened[i] == Qt::PartiallyChecked);
        shown[i]->setCheckState(m_opened[i]);
    }
    showUnknownState();
}

void frmMonitorSetup::showUnknownState()
{
    bool unknown = false;
    for (const QCheckBox *b : boxes())
        unknown = unknown || (b && b->checkState() == Qt::PartiallyChecked);
    lblUnknownState->setHidden(!unknown);
}

void frmMonitorSetup::cmOk_Click()
{
    // Only what the operator changed: a box set back as it opened is none.
    const auto shown = boxes();
    std::array<std::optional<bool>, 3> changed;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Qt::CheckState now = shown[i]->checkState();
        // A box that is still partial or back at its opening state stays unset. A box opened
        // unknown and now checked gives true; one opened checked and left checked gives nothing.
        if (now != m_opened[i] && now != Qt::PartiallyChecked)
            changed[i] = now == Qt::Checked;
    }
    const db::Status saved = saveLiveOptions(m_db, LiveOptionsChange{changed[0], changed[1], changed[2]});
    // On a failed save the dialog stays open and m_opened is unchanged, so asking again sends the
    // same changes.
    if (!saved) {
        m_messages.inform(Msg("Canlı izleme ayarları kaydedilemedi:") + "\n" + databaseFailureReason(saved),
                          MsgIcon::Warning);
        return;
    }
    accept();
}

} // namespace vt::monitoring
