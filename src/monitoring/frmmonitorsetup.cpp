#include "monitoring/frmmonitorsetup.h"

#include "monitoring/liveoptions.h"
#include "settings/translateform.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::monitoring {

frmMonitorSetup::frmMonitorSetup(db::Database &db, const Translator *translator, QWidget *parent)
    : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("frmMonitorSetup"));
    setWindowTitle(QStringLiteral("Canlı İzleme Ayarları"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    auto box = [this, column](const char *name, const QString &caption) {
        auto *b = new QCheckBox(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        column->addWidget(b);
        return b;
    };
    chkNoAntipassback = box("chkNoAntipassback", QStringLiteral("Antipassback İhlal Mesajlarını Alma"));
    chkNoDenied = box("chkNoDenied", QStringLiteral("Engellenen İstek Mesajlarını Alma"));
    chkNoUnknown = box("chkNoUnknown", QStringLiteral("Tanımsız Geçiş Mesajlarını Alma"));
    column->addSpacing(8);
    cmOk = new QPushButton(QStringLiteral("Kaydet - Kapat"), this);
    cmOk->setObjectName(QStringLiteral("cmOk"));
    cmOk->setAutoDefault(false);
    column->addWidget(cmOk, 0, Qt::AlignRight);
    column->setSizeConstraint(QLayout::SetMinimumSize);

    const LiveOptions stored = readLiveOptions(m_db);
    chkNoAntipassback->setChecked(stored.noAntipassback);
    chkNoDenied->setChecked(stored.noDenied);
    chkNoUnknown->setChecked(stored.noUnknown);
    connect(cmOk, &QPushButton::clicked, this, &frmMonitorSetup::cmOk_Click);
    if (translator)
        TranslateForm(this, *translator);
}

void frmMonitorSetup::cmOk_Click()
{
    LiveOptions o;
    o.noAntipassback = chkNoAntipassback->isChecked();
    o.noDenied = chkNoDenied->isChecked();
    o.noUnknown = chkNoUnknown->isChecked();
    saveLiveOptions(m_db, o);
    accept();
}

} // namespace vt::monitoring
