#pragma once

// The window of a company, department or block editor (frmSirketler,
// frmDepartmanlar, frmBloklar): the button bar, the number and the name of
// the current row, and the grid of the editor's rows. Thin: every button
// goes to the LookupEditor.

#include <QDialog>
#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace vt {
class Translator;
class WidgetBinder;
namespace grid {
class GridModel;
}
} // namespace vt

namespace vt::masterdata {

class LookupEditor;

class frmLookup : public QDialog
{
    Q_OBJECT
public:
    // Loads the editor (Form_Load) and translates the captions.
    frmLookup(LookupEditor &editor, const Translator *translator, QWidget *parent = nullptr);
    ~frmLookup() override;

    LookupEditor &editor() { return m_editor; }
    QLineEdit *keyField() const { return txtFields[0]; }
    QLineEdit *nameField() const { return txtFields[1]; }
    QTableView *grid() const { return grdRecords; }
    QPushButton *addButton() const { return cmdAdd; }

    void reject() override;

private:
    void build();
    void showState();
    void selectCurrentRow();

    LookupEditor &m_editor;
    std::unique_ptr<WidgetBinder> m_binder;
    std::unique_ptr<grid::GridModel> m_model;
    bool m_selecting = false;
    bool m_unloaded = false;

    QWidget *picButtons = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblKey = nullptr;
    QLabel *lblName = nullptr;
    std::array<QLineEdit *, 2> txtFields{};
    QTableView *grdRecords = nullptr;
};

} // namespace vt::masterdata
