#pragma once

#include <QStringView>

// The standard first reading of a Chinese character (U+4E00 to U+9FA5) in
// upper-case Latin letters without tones, as ICU's Han-Latin transliteration
// spells it; empty for any other character or when ICU cannot spell it.
// Readings are computed once per character and kept; safe from any thread.
QStringView pinyinOf(char32_t codePoint);
