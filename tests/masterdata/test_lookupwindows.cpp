// The company, department and block editors on the main window with every
// module installed: each opens from its "Dosya" entry and from its button
// on the card-holder page, and what it stored shows in the card-holder
// page's pick list once it has closed.

#include "windowfixture.h"

#include "masterdata/frmlookup.h"
#include "masterdata/lookupeditor.h"
#include "masterdata/masterdatamodule.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

using namespace vt;
using namespace vt::mainwindow;

namespace {

class LookupWindows : public test::WindowFolder
{
protected:
    void SetUp() override
    {
        WindowFolder::SetUp();
        writeGoodServerFolder();
    }
};

// Opens each of the three editors twice, once from its menu entry and once from its button, and
// checks through the runDialog hook that the right dialog came up and that a row it saved reaches
// the pick list.
TEST_F(LookupWindows, EachEditorOpensFromItsMenuEntryAndItsButtonAndThePickListsFollow)
{
    s = station();
    StartupResult result;
    auto w = loadWindow(true, result);
    // On failure, the startup detail is printed so the reason the window was not Ready shows.
    ASSERT_EQ(result.outcome, StartupOutcome::Ready) << result.detail.toStdString();
    auto &masterData = module<masterdata::MasterDataModule>(*w);

    struct Case
    {
        MenuWindow menu;
        const char *button;
        const char *pickList;
        const char *form;
    };
    // Each case pairs a menu entry with the button's object name, the pick list's object name and
    // the dialog's object name.
    const Case cases[] = {
        {MenuWindow::Sirketler, "cmdSirketler", "cmbSirket", "frmSirketler"},
        {MenuWindow::Departmanlar, "cmdDepartmanlar", "cmbDepartman", "frmDepartmanlar"},
        {MenuWindow::Bloklar, "cmdBloklar", "cmbBlok", "frmBloklar"},
    };
    for (const Case &c : cases) {
        for (const bool byButton : {false, true}) {
            // The name differs for each editor and each way of opening, for example "frmBloklar
            // düğme", so a row saved in an earlier round cannot satisfy this round's findText.
            const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.form),
                                                             byButton ? QStringLiteral("düğme") : QStringLiteral("menü"));
            SCOPED_TRACE(name.toStdString());
            QString opened;
            // The hook is replaced on each round and captures opened and name by reference. It
            // adds a row, names it, saves it and then rejects, so the pick list must follow the
            // saved row even though the dialog was not accepted.
            masterData.runDialog = [&](QDialog &d) {
                opened = d.objectName();
                auto *editor = qobject_cast<masterdata::frmLookup *>(&d);
                // An ASSERT inside the lambda ends only the lambda, but opened is already set, so
                // the outer check still names the dialog.
                ASSERT_TRUE(editor);
                // Add comes before the name is typed, and Update comes after it, so the typed name
                // is what gets stored.
                editor->editor().cmdAdd_Click();
                editor->nameField()->setText(name);
                editor->editor().cmdUpdate_Click();
                d.reject();
            };
            QComboBox *pick = w->control<QComboBox>(QString::fromLatin1(c.pickList));
            ASSERT_TRUE(pick);
            // The name is absent before opening, so finding it afterwards proves this opening
            // stored it.
            EXPECT_EQ(pick->findText(name), -1);
            if (byButton) {
                QPushButton *b = w->control<QPushButton>(QString::fromLatin1(c.button));
                ASSERT_TRUE(b);
                // A disabled button would ignore click(), and the hook would never run.
                ASSERT_TRUE(b->isEnabled());
                b->click();
            } else {
                w->openMenuWindow(c.menu);
            }
            EXPECT_EQ(opened, QString::fromLatin1(c.form));
            EXPECT_GE(pick->findText(name), 0);
        }
    }
    // Six openings must pass without a single log-in prompt.
    EXPECT_EQ(loginDialogs, 0);
    w->close();
}

} // namespace
