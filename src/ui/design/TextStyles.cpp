/*
 * Builds each named style from systemFont at a fixed size, with DemiBold weight for title3 and
 * headline and regular weight otherwise.
 */
#include "ui/design/TextStyles.h"

#include "ui/design/DesignMetrics.h"

namespace parlo::ui::TextStyles {

QFont title3()
{
    return systemFont(15, QFont::DemiBold);
}

QFont headline()
{
    return systemFont(13, QFont::DemiBold);
}

QFont body()
{
    return systemFont(13);
}

QFont subheadline()
{
    return systemFont(12);
}

QFont caption()
{
    return systemFont(11);
}

} // namespace parlo::ui::TextStyles
