/*
 * Picks the advice shown beside a build from the machine's memory. At 12 GiB or more, only the
 * compact build gets an accuracy note; below that, the speed warning decides.
 */
#include "recognition/whisper/WhisperBuildHints.h"

using namespace Qt::StringLiterals;

namespace parlo {

std::optional<QString> whisperBuildHint(const MachineProfile& machine, WhisperModelVariant build)
{
    if (machine.hasTwelveGigabytes()) {
        if (build == WhisperModelVariant::largeV3Compact947)
            return u"省メモリ版は速く動きますが、精度は少し下がります（試験での文字の誤り：通常版2.0%、省メモリ版5.2%）。"_s;
        return std::nullopt;
    }
    return whisperSpeedHint(machine, build);
}

std::optional<QString> whisperSpeedHint(const MachineProfile& machine, WhisperModelVariant build)
{
    if (machine.hasTwelveGigabytes())
        return std::nullopt;
    // Below 12 GiB the normal build is always warned about; the compact build is warned about only
    // where it is the only choice.
    if (build == WhisperModelVariant::largeV3)
        return u"このコンピューターでは認識に時間がかかる場合があります。省メモリ版のほうが速く動きます。"_s;
    // Below 8 GiB the memory-saving build is all there is, and it is slow there too.
    if (machine.allowsOnlyCompactBuild())
        return u"このコンピューターでは認識に時間がかかる場合があります。"_s;
    return std::nullopt;
}

} // namespace parlo
