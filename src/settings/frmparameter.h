#pragma once

// frmParameter: the pick-list dialog. The caller hands it the rows to offer,
// names the fields it wants back, shows it modally and reads list().OK and
// list().ReturnITEMValue .. ReturnITEMValue4 afterwards. The decisions live
// in PickList; this window only shows them.
//
//     frmParameter dlg(messages, translator);
//     dlg.setRecordset(&model);
//     dlg.setWindowTitle(translator.Translate(QStringLiteral("Kullanıcı Arama")));
//     dlg.list().ReturnITEMName = QStringLiteral("ID");
//     dlg.exec();
//     if (dlg.list().OK == 1) ...

#include "settings/picklist.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vt {

class Translator;

class frmParameter : public QDialog
{
    Q_OBJECT
public:
    frmParameter(MessageService &messages, const Translator &translator, QWidget *parent = nullptr);

    // The caller's rows; the field combo is filled with their field names.
    void setRecordset(QAbstractItemModel *model);
    PickList &list() { return m_list; }

    void cmbSearchCriter_Click();
    void txtSearchText_Change();
    void txtSearchText_Enter();
    void cmdSelect_Click();
    void cmdClose_Click();

    QComboBox *fieldBox() const { return cmbSearchCriter; }
    QLineEdit *searchBox() const { return txtSearchText; }
    QTableView *grid() const { return grdSearch; }

public slots:
    // Whatever closes the dialog without a choice leaves OK = 2.
    void reject() override;

private:
    void showCurrentRow(int viewRow);
    // The field the combo's entry stands for; empty with none chosen.
    QString chosenField() const;

    PickList m_list;
    const Translator &m_translator;
    QLabel *lblParameter[2];
    QComboBox *cmbSearchCriter;
    QLineEdit *txtSearchText;
    QPushButton *cmdSelect;
    QPushButton *cmdClose;
    QTableView *grdSearch;
};

// One modal run of the pick list over `rows` under `title`: the fields a
// choice hands back (ReturnITEMName .. ReturnITEMName4, in order) and, when
// chosen, their values (four, the unnamed ones empty). translator none: the
// Turkish texts. prepare may adjust the dialog before it shows.
struct PickListChoice
{
    bool chosen = false;
    QList<QVariant> values;
};
PickListChoice runPickList(MessageService &messages, const Translator *translator, QWidget *parent,
                           QAbstractItemModel *rows, const QString &title, const QStringList &returnFields,
                           const std::function<void(frmParameter &)> &prepare = {});

} // namespace vt
