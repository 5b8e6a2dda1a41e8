#pragma once

// "Canlı İzleme Ayarları": the three kinds of live event the station does
// not take. "Kaydet - Kapat" writes the ticks to ProgInit and closes; the
// window's close box writes nothing.

#include "database/database.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace vt {
class Translator;
}

namespace vt::monitoring {

class frmMonitorSetup : public QDialog
{
    Q_OBJECT
public:
    frmMonitorSetup(db::Database &db, const Translator *translator, QWidget *parent = nullptr);

    void cmOk_Click();

    QCheckBox *chkNoAntipassback = nullptr;
    QCheckBox *chkNoDenied = nullptr;
    QCheckBox *chkNoUnknown = nullptr;
    QPushButton *cmOk = nullptr;

private:
    db::Database &m_db;
};

} // namespace vt::monitoring
