#pragma once

#include <QLoggingCategory>

namespace parlo {

// The vocabulary's log: packs and exchange files that could not be read or written.
// Warnings show by default; debug lines only when QT_LOGGING_RULES turns them on
// ("parlo.vocabulary.debug=true"). Never the user's text.
Q_DECLARE_LOGGING_CATEGORY(vocabularyLog)

} // namespace parlo
