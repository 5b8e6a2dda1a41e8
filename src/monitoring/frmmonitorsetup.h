#pragma once

// "Canlı İzleme Ayarları": the three kinds of live event the station does
// not take. "Kaydet - Kapat" writes to ProgInit the boxes the operator
// changed since the window opened (another station may have saved the
// others meanwhile) and closes; a write the file refuses is told and the
// window stays open as the operator left it, so the save can be asked
// again. The window's close box writes nothing. When the options cannot be
// read at the opening, that is told and each box shows its third state
// (not known) until the operator sets it; while a box shows it, a line of
// the window says these boxes' state is not known (the third state alone
// reads as "partly on").

#include "database/database.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace vt {
class MessageService;
class Translator;
}

namespace vt::monitoring {

class frmMonitorSetup : public QDialog
{
    Q_OBJECT
public:
    frmMonitorSetup(db::Database &db, MessageService &messages, const Translator *translator,
                    QWidget *parent = nullptr);

    void cmOk_Click();

    QCheckBox *chkNoAntipassback = nullptr;
    QCheckBox *chkNoDenied = nullptr;
    QCheckBox *chkNoUnknown = nullptr;
    QLabel *lblUnknownState = nullptr;
    QPushButton *cmOk = nullptr;

private:
    void Form_Load();
    // The line on the unknown boxes shows while one is left.
    void showUnknownState();
    std::array<QCheckBox *, 3> boxes() const { return {chkNoAntipassback, chkNoDenied, chkNoUnknown}; }

    db::Database &m_db;
    MessageService &m_messages;
    // Each box as the opening read showed it.
    std::array<Qt::CheckState, 3> m_opened{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
};

} // namespace vt::monitoring
