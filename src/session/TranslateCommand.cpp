/*
 * Recognises a spoken translate command by normalising the recognised text and looking it up in a
 * fixed phrase set. Normalisation applies NFKC, removes whitespace and commas everywhere, then
 * trims final punctuation. Variants in width, spacing and ending therefore all meet one stored
 * form.
 */
#include "session/TranslateCommand.h"

#include "core/Characters.h"
#include "core/Graphemes.h"
#include "core/Normalization.h"

namespace parlo {

namespace {

bool isFinalPunctuation(char32_t c)
{
    switch (c) {
    case U'.':
    case U'。':
    case U'!':
    case U'?':
    case U'！':
    case U'？':
        return true;
    default:
        return false;
    }
}

} // namespace

const QSet<QString>& translateCommandPhrases()
{
    // Built once, on the first call, from translateCommandPhraseList; every later call shares the
    // same set.
    static const QSet<QString> phrases = [] {
        const QStringList list = translateCommandPhraseList();
        return QSet<QString>(list.begin(), list.end());
    }();
    return phrases;
}

QString normalizeTranslateCommand(const QString& text)
{
    const QList<uint> scalars = core::Normalization::nfkc(text).toUcs4();
    QList<char32_t> kept;
    kept.reserve(scalars.size());
    for (uint scalar : scalars) {
        const char32_t c = scalar;
        // NFKC has already folded a full-width comma into ',', so these two checks cover the comma
        // forms.
        if (core::Characters::isWhitespaceOrNewline(c) || c == U',' || c == U'、')
            continue;
        kept.push_back(c);
    }
    // Only trailing marks are trimmed, one after another: a text ending in two question marks
    // loses both, while marks inside it stay.
    while (!kept.isEmpty() && isFinalPunctuation(kept.back()))
        kept.removeLast();
    return QString::fromUcs4(kept.constData(), kept.size());
}

bool isTranslateCommand(const QString& recognised, bool sessionAllowsTranslation)
{
    if (!sessionAllowsTranslation)
        return false;
    // Each character takes at least one UTF-16 unit, so short texts need no counting.
    if (recognised.size() > translateCommandCharacterLimit
        && core::Graphemes::count(recognised) > translateCommandCharacterLimit)
        return false;
    return translateCommandPhrases().contains(normalizeTranslateCommand(recognised));
}

} // namespace parlo
