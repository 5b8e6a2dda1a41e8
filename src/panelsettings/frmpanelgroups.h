#pragma once

// "Global Kapı Bölgeleri": the global zones in a grid with the current
// row's number and name in two boxes. Leaving a row writes its edit;
// "&Kaydet" writes what is pending and reads the zones again in zone order.
// A write the table refuses is reported and the edit stays for correction;
// a read that fails is told and the rows shown stay.

#include "panelsettings/globalzones.h"

#include <QDialog>

class QLineEdit;
class QTableView;
class QPushButton;

namespace vt {
class MessageService;
class Translator;
}

namespace vt::panelsettings {

class GlobalZonesModel;

class frmPanelGroups : public QDialog
{
    Q_OBJECT
public:
    frmPanelGroups(db::Database &db, MessageService &messages, const Translator *translator,
                   QWidget *parent = nullptr);
    ~frmPanelGroups() override;

    void Form_Load();
    void cmdRefreshPG_Click();
    void cmdUpdatePG_Click();
    void cmdClose_Click() { close(); }

    GlobalZonesEditor &zones() { return m_zones; }
    // Moves the grid (and the boxes) to a row, writing the left row's edit.
    void selectRow(int row);

private:
    void reportRefused(const db::Status &why);
    void reportNotRead(const db::Status &why);
    void showCurrent();
    void setColumns();

    MessageService &m_messages;
    const Translator *m_translator;
    GlobalZonesEditor m_zones;
    GlobalZonesModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    bool m_showing = false;
};

} // namespace vt::panelsettings
