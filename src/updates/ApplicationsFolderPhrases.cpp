/*
 * Builds the user-facing texts of the move from fixed sentences. originSentence words each Origin
 * kind. locationWarning and offerMessage join an origin sentence to placeReason, with further
 * blocks separated by a blank line. Each alert builder returns a MoveAlert with its style, title,
 * body and buttons. The final index names the button the header marks for Escape, or the single OK
 * button.
 */
#include "updates/ApplicationsFolderPhrases.h"

using namespace Qt::StringLiterals;

namespace parlo::ApplicationsFolderPolicy {

namespace {

// Why the move helps here: the desktop's menu entry then starts one copy from one place.
const QString placeReason
    = QStringLiteral("アプリケーションフォルダに移すと、メニューからいつも同じ Parlo を開けて、コピーも1つにまとまります。");
// This sentence is shared by originSentence, locationWarning and offerMessage for a translocated
// copy that lies in an applications folder.
const QString translocatedSentence = QStringLiteral("システムが Parlo を一時的な場所で開いています。");
const QString settingsKeptSentence = QStringLiteral("設定・単語辞書はそのまま使えます。");
const QString paragraph = QStringLiteral("\n\n");

// The plans that end with the copy in an applications folder opened (the others refuse).
bool opensACopy(const Plan& plan)
{
    // The switch has no default, so a new Plan kind must be placed on one side here.
    switch (plan.kind) {
    case Plan::Kind::copy:
    case Plan::Kind::replaceAfterConfirming:
    case Plan::Kind::openExisting:
    case Plan::Kind::openNewer:
    case Plan::Kind::sameLocation:
        return true;
    case Plan::Kind::refuseRunning:
    case Plan::Kind::refuseOtherApp:
    case Plan::Kind::refuseNotReplaceable:
        break;
    }
    return false;
}

} // namespace

QString originSentence(const Origin& origin)
{
    switch (origin.kind) {
    case Origin::Kind::downloads:
        return QStringLiteral("Parlo は「ダウンロード」フォルダから開かれています。");
    case Origin::Kind::desktop:
        return QStringLiteral("Parlo はデスクトップから開かれています。");
    case Origin::Kind::diskImage:
        return QStringLiteral("Parlo はディスクイメージから開かれています。");
    case Origin::Kind::translocatedUnknown:
        return QStringLiteral("Parlo はダウンロードした場所から開かれています（システムが一時的な場所で開いています）。");
    case Origin::Kind::translocatedInApplications:
        return translocatedSentence;
    case Origin::Kind::folder:
        break;
    }
    // Only the folder kind reaches this line. It embeds origin.folder as given: "~", "~/Apps" or a
    // full path.
    return u"Parlo は「"_s + origin.folder + u"」から開かれています。"_s;
}

std::optional<QString> locationWarning(const Location& location)
{
    // No warning is given unless the program started as an app bundle. A translocated location
    // warns even when its path lies in an applications folder.
    if (!location.isAppBundle || (!location.isTranslocated && isInApplicationsFolder(location.bundlePath, location.places)))
        return std::nullopt;
    // Every non-translocated origin shares one generic first sentence here, rather than the
    // per-kind wording of originSentence.
    const QString first = origin(location).kind == Origin::Kind::translocatedInApplications
        ? translocatedSentence
        : QStringLiteral("アプリケーションフォルダ以外の場所から開いています。");
    return first + placeReason;
}

QString offerMessage(const Location& location, const Plan& plan)
{
    const Origin where = origin(location);
    QString text = where.kind == Origin::Kind::translocatedInApplications ? translocatedSentence + placeReason
                                                                          : originSentence(where) + placeReason;
    text += paragraph + QStringLiteral("移動すると、アプリケーションフォルダの Parlo を開き直します。") + settingsKeptSentence;
    // Refusal plans open no copy, so they show no destination line.
    if (opensACopy(plan))
        text += paragraph + u"移動先："_s + plan.path;
    // A copy outside systemApplications means the system folder was not writable, so the plan
    // chose the home folder. For example, "/home/u/Applications/Parlo" is not inside "/opt", so
    // the extra sentence is added.
    if (plan.kind == Plan::Kind::copy && !isInside(plan.path, location.places.systemApplications))
        text += paragraph
            + QStringLiteral("このコンピューターの「アプリケーション」フォルダには書き込めないため、ホームフォルダの「アプリケーション」フォルダに移動します。");
    return text;
}

QString leftBehindNote(const Location& location, bool trashing)
{
    // The trash note wins when a left-behind folder exists. Otherwise mounted volumes get the
    // eject wording and every other place the delete wording.
    if (trashing)
        return QStringLiteral("開いている古い Parlo は、ゴミ箱に入れます。");
    if (origin(location).kind == Origin::Kind::diskImage)
        return QStringLiteral("開いている古い Parlo は使わないため、ディスクイメージは取り出してかまいません。");
    return QStringLiteral("開いている古い Parlo は使わないため、削除してかまいません。");
}

QString runningCopyRefusal()
{
    return QStringLiteral("アプリケーションフォルダの Parlo が起動しているため、置き換えられません。");
}

QString otherAppRefusal()
{
    return u"アプリケーションフォルダに、別の「"_s + bundleName + u"」があります（個人用の版など）。置き換えずに残しました。"_s;
}

QString notReplaceableRefusal(const AppBundleIdentity& installed)
{
    return u"アプリケーションフォルダに Parlo（"_s + installed.versionText()
        + u"）があり、このユーザーには置き換える権限がありません。"_s;
}

MoveAlert launchOfferAlert(const QString& offerMessage)
{
    // The button order matches offerAtLaunch's cases: 0 move, 1 later, 2 never ask.
    return {MoveAlert::Style::informational, QStringLiteral("Parlo をアプリケーションフォルダに移動しますか？"), offerMessage,
            {QStringLiteral("アプリケーションフォルダに移動"), QStringLiteral("あとで"), QStringLiteral("今後は確認しない")}, 1};
}

MoveAlert settingsOfferAlert()
{
    return {MoveAlert::Style::informational, QStringLiteral("アプリケーションフォルダに移動して、開き直しますか？"),
            u"Parlo を一度終了し、アプリケーションフォルダの Parlo を開きます。"_s + settingsKeptSentence,
            {QStringLiteral("移動して開き直す"), QStringLiteral("キャンセル")}, 1};
}

MoveAlert replaceAlert(const AppBundleIdentity& installed, const AppBundleIdentity& running)
{
    return {MoveAlert::Style::informational, QStringLiteral("アプリケーションフォルダの Parlo を置き換えますか？"),
            u"アプリケーションフォルダには Parlo（"_s + installed.versionText() + u"）があります。開いている Parlo（"_s
                + running.versionText() + u"）に置き換え、今までのアプリはゴミ箱に入れます。"_s + settingsKeptSentence,
            {QStringLiteral("置き換える"), QStringLiteral("キャンセル")}, 1};
}

MoveAlert newerCopyAlert(const AppBundleIdentity& installed, const AppBundleIdentity& running, const QString& note)
{
    return {MoveAlert::Style::informational, QStringLiteral("アプリケーションフォルダに、新しいバージョンの Parlo があります"),
            u"アプリケーションフォルダの Parlo（"_s + installed.versionText() + u"）は、開いている Parlo（"_s
                + running.versionText()
                + u"）より新しいバージョンです。置き換えずに、アプリケーションフォルダの Parlo を開きます。"_s
                + settingsKeptSentence + paragraph + note,
            {QStringLiteral("アプリケーションフォルダの Parlo を開く"), QStringLiteral("キャンセル")}, 1};
}

MoveAlert failureAlert(const QString& message)
{
    return {MoveAlert::Style::warning, QStringLiteral("アプリケーションフォルダに移動できませんでした"),
            message + paragraph
                + QStringLiteral("ファイルマネージャーでドラッグしてください。Parlo を終了してから、「Parlo」をアプリケーションフォルダへドラッグします。「2つのフォルダを開く」で、今の場所とアプリケーションフォルダを開きます。"),
            {QStringLiteral("2つのフォルダを開く"), QStringLiteral("閉じる")}, 1};
}

MoveAlert openFailureAlert(const QString& description)
{
    // Its only button, OK, is at index 0.
    return {MoveAlert::Style::warning, QStringLiteral("アプリケーションフォルダの Parlo を開けませんでした"),
            u"移動は済んでいます（"_s + description
                + u"）。この Parlo を終了してから、アプリケーションフォルダの Parlo を開いてください。"_s,
            {QStringLiteral("OK")}, 0};
}

} // namespace parlo::ApplicationsFolderPolicy
