/*
 * Builds the shipped pack table lazily. packages() caches the built-in packages, all() pairs them
 * by position with a fixed label table, and pack() looks one up by id. Both caches are
 * function-local statics, so each is built on its first call, and the references returned stay
 * valid for the rest of the program.
 */
#include "vocabulary/OfficialVocabularyPacks.h"

namespace parlo::OfficialVocabularyPacks {

const QList<VocabularyExchange::Package>& packages()
{
    static const QList<VocabularyExchange::Package> packages = detail::builtInPackages();
    return packages;
}

const QList<Pack>& all()
{
    static const QList<Pack> packs = [] {
        struct Label {
            const char* id;
            QString shortName;
            qsizetype firstVersionCount;
        };
        const Label labels[] = {
            {"basic", QStringLiteral("基本"), 25},
            {"youtube-video", QStringLiteral("YouTube"), 25},
            {"ai-bgm", QStringLiteral("AI・BGM"), 25},
            {"ai-development", QStringLiteral("AI・開発"), 50},
            {"design-photo", QStringLiteral("デザイン"), 50},
            {"streaming-game", QStringLiteral("配信・ゲーム"), 50},
        };
        QList<Pack> result;
        // Labels and packages are paired by index. Whichever list is longer has its extra items
        // dropped, so all() never holds more than six packs.
        const qsizetype count = std::min<qsizetype>(std::size(labels), packages().size());
        for (qsizetype i = 0; i < count; ++i)
            result.append({QString::fromLatin1(labels[i].id), labels[i].shortName, packages()[i], labels[i].firstVersionCount});
        return result;
    }();
    return packs;
}

const Pack* pack(const QString& id)
{
    // A linear search over the static table. The pointer it returns points into that table, so it
    // outlives the call.
    for (const Pack& candidate : all()) {
        if (candidate.id == id)
            return &candidate;
    }
    return nullptr;
}

} // namespace parlo::OfficialVocabularyPacks
