#pragma once

#include "session/VoicePhase.h"
#include "ui/design/Palette.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace parlo::ui {

// The model's translation values, as the translation window and its paste box read
// them at each change.
struct TranslationWindowSnapshot {
    VoicePhase phase = VoicePhase::idle;
    bool isCancelling = false;
    QString translationSource;
    QString translationText;
    QString translationStatus;
    bool translationFailed = false;
    QString translationHistoryNotice;
    QString translationPageTitle;
    QString translationPageURL;
    bool keepsTranslationHistory = true;
    QString pastedEnglish;
    QString pasteNotice;
    // Derived by the model.
    bool translationFailedWithoutSource = false;
    bool showsPasteBox = true;
    QString translationSourceLabel;
    // This computer has no English → Japanese translation (as the model last found).
    bool translationUnavailable = false;
    // The history holds at least one record.
    bool hasTranslationHistory = false;

    bool operator==(const TranslationWindowSnapshot&) const = default;
};

// What the result area holds.
enum class TranslationResultContent {
    translation, // the translation as selectable text (empty while it is being made)
    pasteHint, // how to translate copied or pasted English: no source could be captured
    idleHint, // how to start a translation
    unavailable, // why nothing can be translated on this computer
};

// The header's note where this computer cannot translate.
inline const QString translationUnavailableBadge = QStringLiteral("このコンピューターでは翻訳できません");

// Everything the translation window shows outside its paste box, from a snapshot. Pure.
struct TranslationWindowState {
    QString badge; // the header's note on where translation runs
    PaletteColor badgeColor = PaletteColor::secondaryText;
    bool showsProgress = false; // the indeterminate indicator before the status
    QString status;
    PaletteColor statusColor = PaletteColor::secondaryText;
    // Source section: absent without a source.
    bool showsSource = false;
    QString sourceLabel;
    // The page the source came from: only an http(s) address with a host.
    std::optional<QUrl> sourceLink;
    QString sourceLinkTitle; // the page title, or "ページを開く"
    QString historyNotice; // not shown when empty
    TranslationResultContent result = TranslationResultContent::idleHint;
    QString resultHint; // the hint's text; empty with a translation
    bool copyEnabled = false;
    bool exportEnabled = false;
    bool showsCancel = false;
    bool cancelEnabled = false;
    QString caption; // under the buttons; not shown when empty
    bool showsGlossaryTip = true; // how a glossary entry fixes a name in the next translation
    bool showsHistoryList = false;

    bool operator==(const TranslationWindowState&) const = default;

    static TranslationWindowState of(const TranslationWindowSnapshot& snapshot);
};

// The result area's height limits for a window content of `viewHeight`: at least 120,
// and at most 0.45 of the height but never less than 180.
namespace TranslationResultHeight {
inline constexpr int minimum = 120;
int maximum(qreal viewHeight);
} // namespace TranslationResultHeight

// The source area grows with its text up to this height, then scrolls.
inline constexpr int translationSourceMaximumHeight = 100;

} // namespace parlo::ui
