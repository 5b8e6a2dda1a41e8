#include "settings/qttranslations.h"

#include "settings/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <array>

namespace vt {

namespace {

// Language values 0..10 in order (see language.h).
constexpr std::array<const char *, kLanguageCount> kLocales = {
    "tr", "en", "ar", "bs", "mk", "sq", "es", "pl", "ro", "ru", "ms",
};

} // namespace

QtTranslations::QtTranslations(QString directory)
    : m_directory(directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : std::move(directory))
{
}

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::localeName(int language)
{
    const int i = (language >= 1 && language < kLanguageCount) ? language : 0;
    return QString::fromLatin1(kLocales[size_t(i)]);
}

void QtTranslations::applyLocale(int language)
{
    QLocale::setDefault(QLocale(localeName(language)));
}

bool QtTranslations::apply(int language)
{
    const QString locale = localeName(language);
    if (m_translator && m_installed == locale)
        return true;
    // The new catalogue is loaded before the old one goes, so a language
    // without a catalogue falls back to Qt's English, not to the last one.
    auto next = std::make_unique<QTranslator>();
    const bool loaded = next->load(QStringLiteral("qtbase_") + locale, m_directory);
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
        m_installed.clear();
    }
    if (!loaded)
        return false;
    QCoreApplication::installTranslator(next.get());
    m_translator = std::move(next);
    m_installed = locale;
    return true;
}

} // namespace vt
