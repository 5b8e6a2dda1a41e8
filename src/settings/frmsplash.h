#pragma once

// The program's first window. Its load reads Config.cfg and opens the
// language database so that every later window can be translated; it shows
// the product for six ticks (or until a click or a key), and its closing
// either refuses a second running copy or hands over to the main window.
//
// The program wires it like this:
//     if (!splash.Form_Load()) return 0;          // message already shown
//     connect(&splash, &frmSplash::mainWindowRequested, ...show frmMain...);
//     splash.show();
// A refused second copy leaves no window, so the program ends; so does a
// data folder in which the lock file cannot be made, with exit code 1.

#include <QWidget>

class QLabel;
class QTimer;

namespace vt {

class ConfigStore;
class InstanceGuard;
class MessageService;
class Translator;

class frmSplash : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 300;
    static constexpr int kTicksShown = 5; // closes on the tick after the fifth
    // Exit codes of a start the splash refuses: a second copy ends as the
    // running copy's message asks; a lock file that cannot be made ends as
    // a failed start-up check does.
    static constexpr int kExitSecondCopy = 0;
    static constexpr int kExitNoLockFile = 1;

    frmSplash(ConfigStore &config, Translator &translator, MessageService &messages,
              InstanceGuard &instance, QWidget *parent = nullptr);
    ~frmSplash() override;

    // Tests shrink the tick; the count of ticks stays.
    void setTickInterval(int ms);

    // Load steps. False when the language database cannot be opened: the
    // message has been shown and the program must end.
    bool Form_Load();

    // While the start-up brings an older database up to date: a note under
    // the product ("Veritabanı güncelleniyor..." in the station's language)
    // and the wait cursor, until endDatabaseUpdate.
    void showDatabaseUpdate();
    // While the start-up overwrites the space of records a deletion left:
    // the same place says so with its share ("Silinen kayıtların yeri
    // sıfırlanıyor: %40"), under the wait cursor, until endDatabaseUpdate
    // (or a share below 0).
    void showOwedZeroing(int percent);
    void endDatabaseUpdate();
    bool showsDatabaseUpdate() const { return m_updating; }

    void tmSplash_Timer();
    int tickCount() const { return m_ticks; }
    bool isClosing() const { return m_closing; }

signals:
    // Show frmMain now (its start-up runs inside this signal, with the
    // splash still on screen behind its dialogs).
    void mainWindowRequested();
    // Another copy runs; the message has been shown.
    void secondCopyRefused();
    // The start is refused (second copy, or no lock file could be made);
    // its message has been shown. The program ends with exitCode.
    void startRefused(int exitCode);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void closeOnce();

    ConfigStore &m_config;
    Translator &m_translator;
    MessageService &m_messages;
    InstanceGuard &m_instance;
    QTimer *m_tmSplash;
    QLabel *m_picVeltranoLogo;
    QLabel *m_lblProductName;
    QLabel *m_lblVersion;
    QLabel *m_lblStatus;
    int m_ticks = 0;
    bool m_updating = false;
    bool m_closing = false;
};

} // namespace vt
