#pragma once

// The stage every picture is drawn on: a loopback station in a temporary
// folder, the fake panel it talks to and the segment that answers its
// panel search, and the real main window over it with every module
// installed, loaded and shown at the size it opens at, the administrator
// logged in. Nothing is sent beyond 127.0.0.1 and nothing is left behind
// but the picture.

#include "fakepanel.h"
#include "fakesearch.h"
#include "mainwindow/datafolder.h"
#include "mainwindow/frmmain.h"
#include "mainwindow/startupstate.h"
#include "settings/configstore.h"
#include "settings/messageservice.h"
#include "settings/qttranslations.h"
#include "settings/supervisorgate.h"
#include "settings/translator.h"

#include <QPixmap>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace vt::shots {

struct StageOptions
{
    // The quick start's five card holders in the group "Genel".
    bool sampleCardHolders = false;
    // Sample rows written into the new main database before the start-up.
    std::function<void(db::Database &)> seed;
    // Files the station keeps (photos), written before the start-up.
    std::function<bool()> files;
};

class Stage
{
public:
    Stage();
    ~Stage();

    // Seeds the folder, runs the start-up and shows the window. False (and
    // error()) when the window did not come up.
    bool open(const StageOptions &options);
    const QString &error() const { return m_error; }

    mainwindow::DataFolder folder() const { return mainwindow::DataFolder(m_dir.path()); }
    QString photosFolder() const;
    mainwindow::MainContext &context() { return *m_context; }
    mainwindow::frmMain &window() { return *m_window; }
    ScriptedMessages &messages() { return m_messages; }
    // Panel slot 1 is the fake panel; the second one is there for scenes
    // that put it in slot 2.
    fake::FakePanel &panel() { return m_panel; }
    fake::FakePanel &secondPanel() { return m_second; }
    fake::FakeSearchSegment &segment() { return m_segment; }

    // The page (1..4) and, on "Sistem Ayarları", the sub-page (1..4).
    void show(int page, int subPage = 0);
    // Lets the event loop settle the layouts and late timers.
    static void settle(int ms = 50);
    // The whole window as it stands.
    QPixmap grab();

private:
    QTemporaryDir m_dir;
    fake::FakePanel m_panel;
    fake::FakePanel m_second;
    fake::FakeSearchSegment m_segment;
    std::unique_ptr<ConfigStore> m_config;
    std::unique_ptr<Translator> m_translator;
    // Qt's own texts (the file and print dialogs) in the station's language,
    // installed by the start-up as the program's are.
    QtTranslations m_qtTranslations;
    ScriptedMessages m_messages;
    std::unique_ptr<mainwindow::MainContext> m_context;
    std::unique_ptr<SupervisorGate> m_gate;
    std::unique_ptr<mainwindow::frmMain> m_window;
    QString m_error;
};

// A panel slot in PanelSettings: serial, name, the four door names (empty:
// none) and the door types, at 127.0.0.1 on port.
void writePanel(db::Database &db, int slot, int serial, const QString &name, const QStringList &doors,
                quint16 port);

// A drawn stand-in for a person's photo.
bool drawPhoto(const QString &file, const QColor &background, const QColor &figure);

// Runs trigger, which opens a window of class className (its namespaces may
// be left out; modal or not, and
// may stay in it); the window is drawn once it has settled and, when it is
// modal, closed so trigger returns. keepDrawing: drawn again until it goes
// (a window that lingers after its job). A null picture when none opened.
QPixmap grabWindowDuring(const std::function<void()> &trigger, const char *className, bool keepDrawing = false);

// dialog with a title bar and a thin frame, as a window manager shows it,
// in the middle of main.
QPixmap composeOver(const QPixmap &main, QWidget &dialog);

} // namespace vt::shots
