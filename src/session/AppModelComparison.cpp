#include "session/AppModel.h"

#include "platform/SettingsStore.h"
#include "recognition/apple/DictationEngine.h"

namespace parlo {

void AppModel::turnOffComparisonMode(const QString& prefix)
{
    comparisonMode.set(false);
    defaults_.set(SettingsKeys::comparisonMode, false);
    engine_.comparisonEnabled = comparisonEnabled();
    comparisonRows.set({});
    comparisonNote.set({});
    comparisonStatus.set(prefix + u" 比較モードをオフにしました。"_qs);
    status.set(comparisonStatus.get());
}

} // namespace parlo
