/*
 * Builds the eleven checkable language actions. On a click, it applies the chosen language in this
 * order: settings record and file, locale, Qt's own texts, menu tick, main window captions, then
 * the language-changed event. A failed save is reported only after all of that.
 */
#include "settings/languagemenu.h"

#include "settings/configstore.h"
#include "settings/controlnames.h"
#include "settings/language.h"
#include "settings/messageservice.h"
#include "settings/qttranslations.h"
#include "settings/translateform.h"
#include "settings/translator.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace vt {

LanguageMenu::LanguageMenu(QWidget *mainWindow, ConfigStore &config, const Translator &translator,
                           MessageService &messages, LanguageChanged &changed)
    : QObject(mainWindow),
      m_mainWindow(mainWindow),
      m_config(config),
      m_translator(translator),
      m_messages(messages),
      m_changed(changed),
      m_menu(new QMenu(QStringLiteral("Dil"), mainWindow))
{
    m_menu->setObjectName(QStringLiteral("mnuLang"));
    for (int i = 0; i < kLanguageCount; ++i) {
        auto *a = new QAction(QString::fromUtf8(kLanguageMenuCaptions[size_t(i)]), m_menu);
        a->setObjectName(controlArrayName(QStringLiteral("mnuChangeLanguage"), i));
        a->setCheckable(true);
        // Each action passes its own index, which becomes the stored Language value.
        connect(a, &QAction::triggered, this, [this, i] { mnuChangeLanguage_Click(i); });
        m_menu->addAction(a);
        m_items[size_t(i)] = a;
    }
}

QAction *LanguageMenu::item(int index) const
{
    return (index >= 0 && index < kLanguageCount) ? m_items[size_t(index)] : nullptr;
}

void LanguageMenu::tick(int index)
{
    // Every other item is unchecked, so only one stays ticked; an index outside 0..10 unticks all
    // of them.
    for (int i = 0; i < kLanguageCount; ++i)
        m_items[size_t(i)]->setChecked(i == index);
}

void LanguageMenu::tickSaved()
{
    tick(m_config.config().Language);
}

void LanguageMenu::applyLocale(int language)
{
    QtTranslations::applyLocale(language);
    // Widgets without a locale of their own drop any inherited one and take the new default.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->testAttribute(Qt::WA_SetLocale))
            w->unsetLocale();
}

void LanguageMenu::mnuChangeLanguage_Click(int index)
{
    m_config.config().Language = qint16(index);
    // The result is kept and reported only at the end, so a failed write does not stop the switch.
    const bool saved = m_config.SaveConfig();
    applyLocale(index);
    if (m_qt)
        m_qt->apply(index);
    tick(index);
    TranslateForm(m_mainWindow, m_translator);
    m_changed.raise();
    // The switch holds for this run either way; the operator learns that the
    // next start will not remember it.
    if (!saved)
        m_messages.inform(Msg("Ayarlar kaydedilemedi!"), MsgIcon::Warning);
}

} // namespace vt
