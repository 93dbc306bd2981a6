#pragma once

#include <QFont>

// The face the window is designed for, and the platform's default
// user-interface font for Japanese that the picture surfaces use.
inline constexpr const char* kDesignFaceName = "ＭＳ Ｐゴシック";

// Maps the design's face names (full-width and ASCII spellings) to IPA P
// Gothic, with Noto Sans CJK JP and other proportional Japanese faces as
// fallbacks. fontconfig knows none of these names and would otherwise pick a
// Latin face with wide glyphs from the monospaced IPA Gothic. Idempotent.
void RegisterFontSubstitutions();

// The design font at a character height of 12 pixels, regular style.
QFont DesignFont();

// The font of the message dialogs: the same Japanese face at the same size.
QFont MessageFont();
