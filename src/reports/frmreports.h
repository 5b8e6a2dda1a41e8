#pragma once

// frmReports, "Personel Raporları": the card-holder report window. A thin
// window over CardHolderReport (the lists, the statement, the rows) and the
// filter rules (AllBoxRules): it copies the operator's choices in and shows
// what comes back. Opened without an owner and without blocking the main
// window; each opening is a new window with a fresh state.

#include "reports/allboxrules.h"
#include "reports/cardholderreport.h"

#include <QWidget>
#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimeEdit;

namespace vt::grid {
class GridModel;
}

namespace vt::reports {

// The open-file dialog of the program.
class QtBackupFileDialog final : public BackupFileDialog
{
public:
    explicit QtBackupFileDialog(QWidget *parent) : m_parent(parent) {}
    std::optional<QString> getOpenFileName(const QString &title, const QString &folder,
                                           const QString &filter) override;

private:
    QWidget *m_parent;
};

class frmReports : public QWidget
{
    Q_OBJECT
public:
    frmReports(CardHolderReportServices services, QWidget *parent = nullptr);
    ~frmReports() override;

    // The opening: lists, the initial report, the grid, the captions.
    void Form_Load();

    // The file dialog behind cmdSelectDB (the program's own by default).
    void setFileDialog(BackupFileDialog *dialog) { m_dialog = dialog; }

    void cmdMakeReport_Click();
    void cmbSearchCriter_Click();
    void lstFields_Click(int item);
    void opsDBType_Click(int index);
    void cmdSelectDB_Click();
    void cmbGroups_Click(int index);

    CardHolderReport &report() { return *m_report; }
    const AllBoxRules &rules() const { return m_rules; }
    bool mLoaded() const { return m_loaded; }
    // The options the window shows now.
    CardHolderChoices choices() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void bindRules();
    void showGrid();
    void showDatabaseChoice();
    void setGridColour(const std::optional<std::uint32_t> &bgr);
    QWidget *control(const QString &name) const;

    std::unique_ptr<CardHolderReport> m_report;
    const Translator *m_translator;
    AllBoxRules m_rules;
    QtBackupFileDialog m_qtDialog;
    BackupFileDialog *m_dialog;
    grid::GridModel *m_model = nullptr;
    grid::GridLayout m_layout;
    bool m_loaded = false;

    QLabel *lblPersonelAdi = nullptr;
    QPushButton *cmdAra = nullptr;
    QComboBox *cmbGroups = nullptr;
    QDateEdit *dateStart = nullptr;
    QDateEdit *dateEnd = nullptr;
    QTimeEdit *dtHourStart = nullptr;
    QTimeEdit *dtHourEnd = nullptr;
    QLineEdit *txtPlate = nullptr;
    QLineEdit *txtDaire = nullptr;
    QComboBox *cmbBlok = nullptr;
    QComboBox *cmbSirket = nullptr;
    QComboBox *cmbDepartman = nullptr;
    QComboBox *cmbZones = nullptr;
    QLabel *lblRecordCount = nullptr;
    QListWidget *lstFields = nullptr;
    QComboBox *cmbSearchCriter = nullptr;
    QListWidget *lstPanel = nullptr;
    std::array<QRadioButton *, 2> opsType{};
    std::array<QCheckBox *, 4> chkReaders{};
    std::array<QRadioButton *, 5> opsAccessResult{};
    std::array<QRadioButton *, 2> opsDBType{};
    QPushButton *cmdSelectDB = nullptr;
    QLabel *lblCurrentDB = nullptr;
    QTableView *grdReports = nullptr;
};

} // namespace vt::reports
