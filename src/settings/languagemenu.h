#pragma once

// The main window's language menu mnuLang ("Dil") with the items
// mnuChangeLanguage(0) .. mnuChangeLanguage(10), and the switch it runs:
// save the choice, tick its item, translate the main window, then raise
// the language-changed event, whose steps run in their fixed order. Windows
// that are open elsewhere take the new language the next time they load.

#include "settings/languagechanged.h"

#include <QObject>
#include <array>

class QAction;
class QMenu;
class QWidget;

namespace vt {

class ConfigStore;
class MessageService;
class QtTranslations;
class Translator;

class LanguageMenu : public QObject
{
    Q_OBJECT
public:
    // mainWindow owns the menu; the caller adds menu() to its menu bar.
    LanguageMenu(QWidget *mainWindow, ConfigStore &config, const Translator &translator,
                 MessageService &messages, LanguageChanged &changed);

    QMenu *menu() const { return m_menu; }
    QAction *item(int index) const;

    // Ticks the item of the saved language (none for a value outside 0..10).
    void tickSaved();

    // Qt's own texts follow every switch (none installed: they stay as they are).
    void setQtTranslations(QtTranslations *qt) { m_qt = qt; }

    void mnuChangeLanguage_Click(int index);

    // Makes the language's locale the default and has every window take it
    // (dates in their boxes and calendars change form); a widget given a
    // locale of its own keeps it.
    static void applyLocale(int language);

private:
    void tick(int index);

    QWidget *m_mainWindow;
    ConfigStore &m_config;
    const Translator &m_translator;
    MessageService &m_messages;
    LanguageChanged &m_changed;
    QtTranslations *m_qt = nullptr;
    QMenu *m_menu;
    std::array<QAction *, 11> m_items{};
};

} // namespace vt
