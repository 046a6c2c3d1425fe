#pragma once

#include <QFont>
#include <QStringList>

namespace parlo::ui {

// The families of the interface font, in order: proportional Latin faces first (Latin
// letters come from the first one installed), then proportional Japanese faces for the
// kana and kanji the Latin faces lack. Under a Japanese locale fontconfig's
// "sans-serif" can be a fixed-width Japanese face, which sets Latin words like
// terminal text.
QStringList interfaceFontFamilies();

// `base` (its size and weight) in the interface families.
QFont interfaceFont(QFont base);

} // namespace parlo::ui
