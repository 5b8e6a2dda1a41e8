#pragma once

// Applies the current language to one window: its title (key "Me"), the
// caption of every named control and menu item, and every tab of its tab
// strips. Controls are found by objectName in the window's child order (see
// controlnames.h for how array members and tabs are named). A control without
// a row, or whose row is empty or blank in the current language, shows its
// design (Turkish) caption: the one it had before any translation replaced
// it, so a switch from a translated language to one without translations
// brings the Turkish captions back. A control no translation ever replaced
// keeps what it shows. Grid headers, list entries and texts set in code are
// not touched: the code that builds them passes each text through Translate.

class QWidget;

namespace vt {

class Translator;

// Set to true on a control whose caption shows data written by code (a
// door's name): the translation leaves that caption alone, so what the code
// wrote stays; the code translates what it needs itself.
inline constexpr const char *kCaptionFromData = "vtCaptionFromData";

void TranslateForm(QWidget *window, const Translator &translator);

} // namespace vt
