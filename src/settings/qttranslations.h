#pragma once

// Qt's own texts (the standard buttons OK, Yes, No, Cancel; the file
// dialog; the context menus of text boxes) in the program's language. Qt
// ships them as catalogues qtbase_<locale>.qm; this object keeps one of them
// installed on the application and replaces it when the language changes.
// A language Qt has no catalogue for leaves Qt's English texts.

#include <QString>

#include <memory>

class QTranslator;

namespace vt {

class QtTranslations
{
public:
    // directory: where the catalogues are; Qt's own translations folder
    // when empty.
    explicit QtTranslations(QString directory = {});
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // The locale of a Language value of Config.cfg: "tr" for Turkish and for
    // every value outside 1..10 (those read the Turkish texts everywhere).
    static QString localeName(int language);

    // Makes the language's locale QLocale's default, so dates and numbers
    // are written in the language's form from then on (Turkish for every
    // value outside 1..10, as the texts are). Windows that exist already
    // take it when they are told of the change (LanguageMenu does).
    static void applyLocale(int language);

    // Installs the catalogue of the language, replacing the one installed
    // before. False when Qt has none for it: Qt's texts are English then.
    bool apply(int language);

    // The locale whose catalogue is installed, or empty.
    QString installedLocale() const { return m_installed; }

private:
    QString m_directory;
    std::unique_ptr<QTranslator> m_translator;
    QString m_installed;
};

} // namespace vt
