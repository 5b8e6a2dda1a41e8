#pragma once

// The import window frmImport: a "Kullanıcılar" frame and a "Gruplar" frame,
// each with its file box and picker, its column boxes, its grid of staged
// rows and its two buttons; the first-row box, "Durdur" and "Kapat" beside
// them. Thin: staging and transfer are the Importer's. While a staging run
// reads rows only "Durdur" is enabled, so no second run or transfer starts
// and the window does not close under the run.

#include "masterdata/importer.h"
#include "masterdata/stagedrowsmodel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vt {
class Translator;
}

namespace vt::masterdata {

// The open-file dialog behind both pickers. The window build shows a
// QFileDialog; tests pass a script.
struct FilePick
{
    bool cancelled = false;
    QString error;      // an error the dialog reported (shown, then the pick goes on)
    QString path;       // the chosen file; may be empty
};
using PickFile = std::function<FilePick(QWidget *parent, const QString &title, const QString &folder,
                                        const QString &filter)>;
FilePick pickWithFileDialog(QWidget *parent, const QString &title, const QString &folder, const QString &filter);

class frmImport : public QDialog
{
    Q_OBJECT
public:
    // Form_Load: the grids show what the staging tables hold; the captions
    // are translated.
    frmImport(Importer &importer, db::Database &db, MessageService &messages, const Translator *translator,
              PickFile pickFile, QWidget *parent = nullptr);
    ~frmImport() override;

    Importer &importer() { return m_importer; }
    QTableView *usersGrid() const { return grdUsers; }
    QTableView *groupsGrid() const { return grdGroups; }

    void cmdSelectUsersExcel_Click() { pick(ImportKind::Users); }
    void cmdSelectGroupsExcel_Click() { pick(ImportKind::Groups); }
    void cmdImportUsers_Click() { stage(ImportKind::Users); }
    void cmdImportGroups_Click() { stage(ImportKind::Groups); }
    void cmdSaveUsers_Click();
    void cmdSaveGroups_Click();
    void cmdStop_Click() { m_importer.requestStop(); }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void pick(ImportKind kind);
    void stage(ImportKind kind);
    void requery(ImportKind kind);
    void setRunning(bool running);
    QStringList columnBoxes(ImportKind kind) const;

    Importer &m_importer;
    db::Database &m_db;
    MessageService &m_messages;
    const Translator *m_translator;
    PickFile m_pickFile;
    std::unique_ptr<StagedRowsModel> m_usersModel;
    std::unique_ptr<StagedRowsModel> m_groupsModel;
    QList<QWidget *> m_lockedDuringRun;

    QLineEdit *txtUsersFile = nullptr;
    QLineEdit *txtGroupsFile = nullptr;
    QLineEdit *txtID = nullptr;
    QLineEdit *txtKartID = nullptr;
    QLineEdit *txtAdi = nullptr;
    QLineEdit *txtSoyadi = nullptr;
    QLineEdit *txtUserGrupNo = nullptr;
    QLineEdit *txtPlaka = nullptr;
    QLineEdit *txtSirket = nullptr;
    QLineEdit *txtDepartman = nullptr;
    QLineEdit *txtGrupNo = nullptr;
    QLineEdit *txtGrupAdi = nullptr;
    QTableView *grdUsers = nullptr;
    QTableView *grdGroups = nullptr;
    QCheckBox *chkClearCurrentUsers = nullptr;
    QCheckBox *chkClearCurrentGroups = nullptr;
    QCheckBox *chkCancelFirstRow = nullptr;
    QPushButton *cmdStop = nullptr;
    QPushButton *cmdClose = nullptr;
};

} // namespace vt::masterdata
