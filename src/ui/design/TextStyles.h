#pragma once

#include <QFont>

// The text styles of the screens, in logical pixels.
namespace parlo::ui::TextStyles {

QFont title3();      // sheet titles: 15, semibold
QFont headline();    // section titles: 13, semibold
QFont body();        // 13
QFont subheadline(); // 12
QFont caption();     // help, notes and counts: 11

} // namespace parlo::ui::TextStyles
