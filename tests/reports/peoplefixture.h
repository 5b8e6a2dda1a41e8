#pragma once

// A people-report window (attendance, staff list, inside/outside) over the
// report database, with the services every such window is opened with; and
// the real main window the menu opens them from.

#include "reportfixture.h"
#include "windowfixture.h"

#include "mainwindow/frmmain.h"
#include "settings/languagemenu.h"

#include "reports/cardholderreport.h"
#include "reports/reportdata.h"
#include "settings/messageservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QStringList>
#include <memory>

namespace vt::test {

template <typename Window>
class PeopleWindowTest : public ReportDatabase
{
protected:
    // The environment is made at the first window, after the fixture's own
    // rows are in.
    reports::CardHolderReportServices services(const QString &backupFolder)
    {
        if (!env)
            env = std::make_unique<ReportDataEnvironment>(path());
        return {db, config, panels, nullptr, messages, *env, path(), backupFolder};
    }
    QString backupFolder() const { return filePath(QStringLiteral("Yedek")); }

    // The schema comes with 64 numbered zones; two of them carry names.
    void nameTwoZones()
    {
        exec(QStringLiteral("DELETE FROM GlobalZones"));
        exec(QStringLiteral("INSERT INTO GlobalZones ([Global Bolge No], [Global Bolge Adi]) VALUES "
                            "(1, 'Fabrika'), (2, 'Ofis')"));
    }
    // Door rights: Genel (Mehmet) in zone 1, Yonetim (Ayse) in zone 2.
    void giveGroupsZones()
    {
        exec(QStringLiteral("INSERT INTO GroupsDetail ([Grup No], [Grup Adi], [Panel No], Kapi1, "
                            "[Kapi1 Global Bolge No]) VALUES (1, 'Genel', 1, -1, 1), (4, 'Yonetim', 1, -1, 2)"));
    }

    // Loads the window and shows it, as the menu does.
    template <typename W>
    static void load(W &window)
    {
        window.Form_Load();
        window.show();
        settleEvents();
    }

    template <typename T>
    T *child(const QString &name)
    {
        T *c = w->template findChild<T *>(name);
        EXPECT_NE(c, nullptr) << name.toStdString();
        return c;
    }
    template <typename T>
    T *child(const char *name)
    {
        return child<T>(QString::fromLatin1(name));
    }
    template <typename T>
    T *child(const QByteArray &name)
    {
        return child<T>(QString::fromLatin1(name));
    }

    void tick(const char *box, bool on) { child<QCheckBox>(box)->setChecked(on); }
    // The entries of the field list, top down.
    QStringList fieldItems()
    {
        QStringList out;
        auto *list = child<QListWidget>("lstFields");
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    ConfigRecord config;
    PanelTable panels;
    ScriptedMessages messages;
    std::unique_ptr<ReportDataEnvironment> env;
    std::unique_ptr<Window> w;
};

// On the real main window with every module.
class PeopleMenuTest : public WindowFolder
{
protected:
    // A good server folder with the language table given, its main
    // database holding what the statements write.
    void prepare(const QString &languageDb, const QStringList &statements)
    {
        WindowFolder::SetUp();
        writeGoodServerFolder(languageDb);
        auto opened = db::Database::open(folder().mainDatabase());
        ASSERT_TRUE(opened.ok());
        for (const QString &sql : statements)
            opened.value().exec(sql);
    }

    // The main window of an administrator, shown; in English when asked.
    void startWindow(bool english)
    {
        s = station();
        mainwindow::StartupResult result;
        window = loadWindow(true, result);
        ASSERT_EQ(result.outcome, mainwindow::StartupOutcome::Ready) << result.detail.toStdString();
        window->show();
        if (english) {
            window->languageMenu()->mnuChangeLanguage_Click(1);
            QApplication::processEvents();
        }
    }

    std::unique_ptr<mainwindow::frmMain> window;
};

} // namespace vt::test
