#pragma once

#include "updates/AppBundleIdentity.h"
#include "updates/ApplicationsFolderLocation.h"
#include "updates/ApplicationsFolderPlan.h"
#include "updates/MovePresenter.h"

// The fixed texts of the move and its alerts.
namespace parlo::ApplicationsFolderPolicy {

// The launch offer's explanation: where Parlo runs from, why moving helps (one copy,
// started from one place by the desktop's menu), where the copy goes when the plan opens
// one, and, when the plan copies into the user's applications folder, why it goes there.
QString offerMessage(const Location& location, const Plan& plan);
// What becomes of the copy that stays behind.
QString leftBehindNote(const Location& location, bool trashing);

QString runningCopyRefusal();
QString otherAppRefusal();
QString notReplaceableRefusal(const AppBundleIdentity& installed);

// Buttons: move, later (Escape), never ask.
MoveAlert launchOfferAlert(const QString& offerMessage);
// Buttons: move and reopen, cancel (Escape).
MoveAlert settingsOfferAlert();
// Buttons: replace, cancel (Escape).
MoveAlert replaceAlert(const AppBundleIdentity& installed, const AppBundleIdentity& running);
// Buttons: open the copy in the applications folder, cancel (Escape).
MoveAlert newerCopyAlert(const AppBundleIdentity& installed, const AppBundleIdentity& running, const QString& note);
// Buttons: open both folders, close (Escape).
MoveAlert failureAlert(const QString& message);
// Button: OK.
MoveAlert openFailureAlert(const QString& description);

} // namespace parlo::ApplicationsFolderPolicy
