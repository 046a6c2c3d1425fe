/*
 * Gives a font base the interface's family list, with a sans-serif hint for when none of the
 * families is installed.
 */
#include "ui/design/InterfaceFont.h"

namespace parlo::ui {

QStringList interfaceFontFamilies()
{
    return {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("IPAPGothic")};
}

QFont interfaceFont(QFont base)
{
    base.setFamilies(interfaceFontFamilies());
    base.setStyleHint(QFont::SansSerif);
    return base;
}

} // namespace parlo::ui
