#include "session/AppModel.h"

#include "core/Files.h"
#include "translation/TranslationHistoryStore.h"

#include <QFileInfo>
#include <QPointer>

namespace parlo {

void AppModel::loadTranslationHistory()
{
    // The store moves an unreadable file aside and starts empty. One it could not move
    // stays as it is and is never written over; the user is told why nothing is listed.
    translationHistory.set(historyStore_.load());
    if (const auto& recovery = historyStore_.recovery(); recovery && recovery->kept())
        translationHistoryNotice.set(recovery->message());
}

void AppModel::saveTranslationHistory()
{
    if (const auto saved = historyStore_.save(translationHistory.get()); !saved)
        translationHistoryNotice.set(saved.error().message);
}

QString AppModel::exportText(const QString& translation, const QString& source, const QString& pageTitle,
                             const QString& pageURL)
{
    QStringList lines;
    if (!pageTitle.isEmpty())
        lines.append(pageTitle);
    if (!pageURL.isEmpty())
        lines.append(pageURL);
    if (!lines.isEmpty())
        lines.append(QString());
    lines << u"■ 訳文"_qs << translation << QString() << u"■ 原文"_qs << source;
    return lines.join(u'\n');
}

QString AppModel::exportFileName(const QDateTime& now)
{
    return u"翻訳 "_qs + now.toString(u"yyyy-MM-dd HHmm"_qs) + u".txt"_qs;
}

void AppModel::exportTranslation()
{
    if (translationText.get().isEmpty())
        return;
    // What is shown when the user asks is what gets written, even if the view
    // changes while the dialog is open.
    const QByteArray content = exportText(translationText.get(), translationSource.get(), translationPageTitle.get(),
                                          translationPageURL.get())
                                   .toUtf8();
    const QPointer<AppModel> self(this);
    exportTask_ = core::spawn([self, content, name = exportFileName(QDateTime::currentDateTime())]() -> QCoro::Task<void> {
        if (!self)
            co_return;
        const auto choose = self->desktop.chooseExportLocation;
        const std::optional<QString> path = co_await choose(name);
        if (!self || !path || path->isEmpty())
            co_return;
        const auto written = core::writeFileAtomically(*path, content);
        if (written)
            self->status.set(u"翻訳を書き出しました："_qs + QFileInfo(*path).fileName());
        else
            self->status.set(u"翻訳を書き出せませんでした："_qs + written.error().message);
    });
}

} // namespace parlo
