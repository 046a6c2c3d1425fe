#pragma once

#include <QString>

// The texts of reading other applications that tell what this desktop needs, in one
// place for wording passes.
namespace parlo::IntegrationTexts {

// The window cannot be read: no X11 display to capture from.
QString screenReadingNeedsX11();
// The selection cannot be read: the accessibility service is not reachable.
QString selectionNeedsAccessibility();
// No script could be made to drive the mail application.
QString mailScriptNotMade();

} // namespace parlo::IntegrationTexts
