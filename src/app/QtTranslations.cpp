/*
 * Installs Qt's own Japanese translations for the dialogs Qt draws.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace parlo::app {

QTranslator* installQtTranslations(QCoreApplication& application)
{
    auto* translator = new QTranslator(&application);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // QTranslator tries qtbase with the Japanese locale's suffixes in Qt's translations folder,
    // most specific name first.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)
        || !QCoreApplication::installTranslator(translator)) {
        // A failed load or install deletes the translator rather than leaving it to the
        // application.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace parlo::app
