#pragma once

class QCoreApplication;
class QTranslator;

namespace parlo::app {

// Loads Qt's own Japanese texts (standard buttons, file dialogs, the menus of text
// fields), so that the dialogs Qt draws speak the language of the rest of Parlo
// whatever the locale. Returns the installed translator, owned by `application`, or
// nothing when the translation files are not installed (those texts stay English).
QTranslator* installQtTranslations(QCoreApplication& application);

} // namespace parlo::app
