/*
 * Builds the requests for the import and export file dialogs and does the file access behind them.
 * Each core file error becomes a Japanese message for the user, while the underlying error goes to
 * the log. An import reads a bounded head of the file and passes it, with the file's suffix, to
 * the exchange reader. An export goes through an atomic write.
 */
#include "ui/vocabulary/VocabularyFiles.h"

#include "vocabulary/ExchangeFiles.h"

#include "core/Files.h"
#include "ui/Logging.h"

#include <QFileInfo>

namespace parlo::ui::VocabularyFiles {

namespace {

using VocabularyExchange::failure;

QString readFailureMessage(const core::FileError& error)
{
    // TooLarge and Failed fall through to the generic message below.
    switch (error.kind) {
    case core::FileError::Kind::NotFound:
        return QStringLiteral("ファイルが見つかりません。");
    case core::FileError::Kind::NotRegularFile:
        return QStringLiteral("フォルダや特殊なファイルは読み込めません。辞書ファイルを選んでください。");
    case core::FileError::Kind::AccessDenied:
        return QStringLiteral("ファイルを読み取る権限がありません。");
    case core::FileError::Kind::TooLarge:
    case core::FileError::Kind::Failed:
        break;
    }
    return QStringLiteral("ファイルを読み込めませんでした。");
}

} // namespace

QString exportFileName()
{
    return QStringLiteral("Parlo-dictionary.json");
}

FileDialogs::OpenRequest importDialog()
{
    return {QStringLiteral("辞書を読み込む"),
            QStringLiteral("ParloのJSON、CSV（aliases,term）、または1行1語のテキストを選んでください。"),
            QStringLiteral("辞書ファイル"), exchangeFileExtensions()};
}

FileDialogs::SaveRequest exportDialog()
{
    return {QStringLiteral("辞書を書き出す"), QStringLiteral("JSON"), {QStringLiteral("json")}, exportFileName()};
}

VocabularyExchange::Result<VocabularyExchange::Package> readImportFile(const QString& path)
{
    // Reading stops at `importReadLimit`, so a larger file arrives one byte over the reader's
    // maximum and the reader refuses it.
    const auto bytes = core::readFileHead(path, importReadLimit);
    if (!bytes) {
        qCWarning(uiLog) << "the vocabulary file could not be read:" << bytes.error().message;
        return failure(readFailureMessage(bytes.error()));
    }
    // The suffix is the text after the last dot, without the dot; the reader gets it together with
    // the bytes.
    return readExchangeFile(*bytes, QFileInfo(path).suffix());
}

VocabularyExchange::Result<void> writeExportFile(const QString& path, QByteArrayView data)
{
    if (const auto written = core::writeFileAtomically(path, data); !written) {
        qCWarning(uiLog) << "the vocabulary export could not be written:" << written.error().message;
        // The detailed error goes only to the log; the user sees this one message for every write
        // failure.
        return failure(QStringLiteral("ファイルを保存できませんでした。書き込める場所を選んでください。"));
    }
    return {};
}

} // namespace parlo::ui::VocabularyFiles
