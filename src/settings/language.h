#pragma once

// The user-interface languages: the value of Language in Config.cfg, the
// column it selects in both tables of the language database, the caption of
// its entry in the language menu and the font character set it implies.

#include <QString>
#include <QtGlobal>
#include <array>

namespace vt {

enum class UiLanguage : qint16 {
    Turkce = 0,
    English = 1,
    Arabic = 2,
    Bosnian = 3,
    Macedonian = 4,
    Albanian = 5,
    Spanish = 6,
    Polish = 7,
    Romanian = 8,
    Russian = 9,
    BahasaMelayu = 10,
};

inline constexpr int kLanguageCount = 11;

// The eleven language columns, spelled as in the database. SQL names a
// language column only through this list, never through outside text.
inline constexpr std::array<const char *, kLanguageCount> kLanguageColumns = {
    "Turkce", "English", "Arabic", "Bosnian", "Macedonian", "Albanian",
    "Spanish", "Polish", "Romanian", "Russian", "Bahasa Melayu",
};

// Captions of the language menu's items 0..10.
inline constexpr std::array<const char *, kLanguageCount> kLanguageMenuCaptions = {
    "Türkçe", "English", "Arabic", "Bosnian", "Macedonian", "Albanian",
    "Spanish", "Polish", "Romanian", "Russian", "Bahasa Melayu",
};

// The column a Language value reads: its own for 1..10, Turkce for 0 and
// for anything else a damaged Config.cfg may hold.
inline QString languageColumn(int language)
{
    const int i = (language >= 1 && language < kLanguageCount) ? language : 0;
    return QString::fromLatin1(kLanguageColumns[size_t(i)]);
}

// gLanguageCharset: Windows font character sets per Language value 0..16.
// Qt fonts are Unicode and have no character set, so windows only use the
// table's companion rule below; the table stays for code that writes files
// or reports for the old character-set model.
inline constexpr std::array<qint16, 17> gLanguageCharset = {
    162, 1, 178, 238, 238, 238, 0, 238, 238, 204, 1, 0, 0, 0, 0, 0, 0,
};

// Arabic and Russian switch every window to Arial; nothing switches it back
// until the program restarts.
inline bool languageUsesArial(int language)
{
    return language == int(UiLanguage::Arabic) || language == int(UiLanguage::Russian);
}

} // namespace vt
