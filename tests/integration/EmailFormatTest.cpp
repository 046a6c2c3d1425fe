/*
 * Tests EmailFormat from end to end: saving to and loading from a settings store, the style
 * instruction text, building a mail body and removing its signature, deriving a subject, spotting
 * reply prefixes, building mailto URLs, and finding the default mail app. Settings go through an
 * in-memory store, where the format must be kept as a data value and not as text. Mail opening and
 * app identity go through FakeWorkspace. Each test sets that fake's openSucceeds, defaults and
 * applications fields before it makes its calls.
 */
#include "integration/EmailFormat.h"
#include "platform/fakes/FakeWorkspace.h"
#include "platform/settings/InMemorySettingsStore.h"
#include "support/Async.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Each of the eleven fields is given a value, so the equality after load covers all of them.
TEST(EmailFormatStorage, RoundTripsAllElevenKeys)
{
    EmailFormat format;
    format.tone = EmailTone::formal;
    format.honorific = false;
    format.opening = u"お世話になっております。"_s;
    format.closing = u"よろしくお願いいたします。"_s;
    format.signature = u"山田"_s;
    format.preferences = u"短く"_s;
    format.opensMailApp = true;
    format.signatureInMailApp = false;
    format.senderAddress = u"a@example.com"_s;
    format.subjectByAI = false;
    format.trimsForReplies = false;

    platform::InMemorySettingsStore store;
    format.save(store);
    ASSERT_TRUE(store.dataValue(EmailFormat::settingsKey)); // stored as data, not text
    EXPECT_EQ(EmailFormat::load(store), format);
    // None of the values here holds an ASCII colon, so eleven colons means eleven key/value pairs
    // were written. A key added to or dropped from save changes this count.
    EXPECT_EQ(store.dataValue(EmailFormat::settingsKey)->count(':'), 11);
}

TEST(EmailFormatStorage, EachKeyFallsBackOnItsOwn)
{
    // Missing keys get their defaults; a bad key costs only its own field.
    const EmailFormat partial = EmailFormat::decoded(R"({"tone":"friendly","honorific":false,"opening":"拝啓"})");
    EXPECT_EQ(partial.tone, EmailTone::friendly);
    EXPECT_FALSE(partial.honorific);
    EXPECT_FALSE(partial.opensMailApp);
    EXPECT_TRUE(partial.signatureInMailApp);

    // "casual" is not a tone raw value, "yes" is not a boolean and null is not a string. Only
    // those three fields fall back, while opening and subjectByAI still decode.
    const EmailFormat bad = EmailFormat::decoded(
        R"({"tone":"casual","honorific":"yes","opening":"拝啓","signature":null,"subjectByAI":false})");
    // polite is the default tone.
    EXPECT_EQ(bad.tone, EmailTone::polite);
    EXPECT_TRUE(bad.honorific);
    EXPECT_EQ(bad.opening, u"拝啓"_s);
    EXPECT_FALSE(bad.subjectByAI);

    // A top-level array or text that is not JSON gives the whole default format, not a partial
    // one.
    EXPECT_EQ(EmailFormat::decoded("[1]"), EmailFormat{});
    EXPECT_EQ(EmailFormat::decoded("not json"), EmailFormat{});

    platform::InMemorySettingsStore store;
    // load reads only data values, so even valid JSON stored as text yields the defaults.
    store.set(EmailFormat::settingsKey, u"{\"honorific\":false}"_s); // text, not data
    EXPECT_EQ(EmailFormat::load(store), EmailFormat{});
}

// The tone instruction, the trimmed preferences and the trimmed extra text are joined with single
// spaces, and blank parts are dropped. " \n" adds nothing, while "箇条書き" adds " 箇条書き" after "
// 結論から".
TEST(EmailFormatInstructions, JoinsNonEmptyParts)
{
    EmailFormat format;
    format.preferences = u"  結論から \n"_s;
    EXPECT_EQ(format.styleInstructions(u" \n"_s), instruction(EmailTone::polite) + u" 結論から"_s);
    EXPECT_EQ(format.styleInstructions(u"箇条書き"_s), instruction(EmailTone::polite) + u" 結論から 箇条書き"_s);
}

// One row of the formatBody table. recipient is nullopt when no recipient name is passed, and text
// is the drafted body.
struct BodyCase {
    const char16_t* name;
    bool honorific;
    std::optional<const char16_t*> recipient;
    const char16_t* closing;
    const char16_t* text;
    const char16_t* expected;
};

class FormatBody : public testing::TestWithParam<BodyCase> {};

// The signature has newlines on both sides, and the expected mails show it trimmed after a blank
// line.
TEST_P(FormatBody, BuildsTheMail)
{
    const BodyCase& c = GetParam();
    EmailFormat format;
    format.honorific = c.honorific;
    format.opening = u"お世話になっております。"_s;
    format.closing = QString::fromUtf16(c.closing);
    format.signature = u"\n山田太郎\n"_s;
    std::optional<QString> recipient;
    if (c.recipient)
        recipient = QString::fromUtf16(*c.recipient);
    // Both flags are true here. EmptyPartsAddNothing shows that with both false, neither the
    // opening nor the signature is added.
    EXPECT_EQ(format.formatBody(QString::fromUtf16(c.text), recipient, true, true), QString::fromUtf16(c.expected));
}

// With honorific on, a leading "name さん、" or "name様、" becomes a "name様" line above the opening. A
// recipient whose name starts with that name replaces it and removes it from the text. Another
// recipient heads the mail and the text keeps its salutation. With honorific off, no name line is
// added and the text stays as written. A two-sentence closing is skipped only when the text ends
// with all of it. If only its last sentence is there, the whole closing is still added.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatBody,
    testing::Values(
        BodyCase{u"salutation from the text", true, std::nullopt, u"", u"佐藤さん、明日伺います。",
                 u"佐藤様\n\nお世話になっております。\n\n明日伺います。\n\n山田太郎"},
        BodyCase{u"recipient matches the salutation", true, u"佐藤 花子", u"", u"佐藤様、明日伺います。",
                 u"佐藤 花子様\n\nお世話になっております。\n\n明日伺います。\n\n山田太郎"},
        BodyCase{u"recipient of another name", true, u"鈴木 一郎", u"", u"佐藤様、明日伺います。",
                 u"鈴木 一郎様\n\nお世話になっております。\n\n佐藤様、明日伺います。\n\n山田太郎"},
        BodyCase{u"honorific off", false, u"鈴木", u"", u"佐藤さん、明日伺います。",
                 u"お世話になっております。\n\n佐藤さん、明日伺います。\n\n山田太郎"},
        BodyCase{u"short closing phrase already there", false, std::nullopt, u"よろしくお願いいたします。",
                 u"明日伺います。どうぞよろしくお願いします。",
                 u"お世話になっております。\n\n明日伺います。どうぞよろしくお願いします。\n\n山田太郎"},
        BodyCase{u"closing of another kind is added", false, std::nullopt, u"以上です。",
                 u"明日伺います。どうぞよろしくお願いします。",
                 u"お世話になっております。\n\n明日伺います。どうぞよろしくお願いします。\n\n以上です。\n\n山田太郎"},
        BodyCase{u"two-sentence closing present", false, std::nullopt, u"ご確認ください。以上です。",
                 u"資料です。ご確認ください。以上です。", u"お世話になっております。\n\n資料です。ご確認ください。以上です。\n\n山田太郎"},
        BodyCase{u"only its last sentence present", false, std::nullopt, u"ご確認ください。以上です。",
                 u"資料です。以上です。",
                 u"お世話になっております。\n\n資料です。以上です。\n\nご確認ください。以上です。\n\n山田太郎"}));

// Empty opening and signature add no blank lines, so only the trimmed body is left. With both
// flags false, a set opening and signature are left out as well.
TEST(FormatBodyParts, EmptyPartsAddNothing)
{
    EmailFormat format;
    format.honorific = false;
    EXPECT_EQ(format.formatBody(u"\n 本文です。 \n"_s, std::nullopt, true, true), u"本文です。"_s);
    format.opening = u"拝啓"_s;
    format.signature = u"山田"_s;
    EXPECT_EQ(format.formatBody(u"本文です。"_s, std::nullopt, false, false), u"本文です。"_s);
}

// Only the "\n\n" plus signature suffix that formatBody appends is removed. A name after a single
// newline is kept as body text.
TEST(EmailSignature, RemovesExactlyWhatFormatBodyAdds)
{
    EmailFormat format;
    format.honorific = false;
    format.signature = u"山田太郎"_s;
    const QString body = format.formatBody(u"本文です。"_s, std::nullopt, true, true);
    EXPECT_EQ(format.removingSignature(body), u"本文です。"_s);
    EXPECT_EQ(format.removingSignature(u"本文です。\n山田太郎"_s), u"本文です。\n山田太郎"_s);
}

// The salutation line and the line equal to the opening are skipped, and the next line is cut at
// its first "。". Subjects are capped at 25 characters: 25 "あ" pass unchanged, while 26 characters
// become 24 plus "…", so the result is still 25. Blank input gives an empty subject.
TEST(EmailSubject, DerivedFromFirstLine)
{
    EmailFormat format;
    format.opening = u"お世話になっております。"_s;
    EXPECT_EQ(format.derivedSubject(u"佐藤さん、\nお世話になっております。\n会議の件です。詳細は後ほど。"_s), u"会議の件です"_s);
    const QString twentyFive = QString(25, QChar(u'あ'));
    EXPECT_EQ(format.derivedSubject(twentyFive), twentyFive);
    EXPECT_EQ(format.derivedSubject(twentyFive + u"い"_s), QString(24, QChar(u'あ')) + u"…"_s);
    EXPECT_EQ(format.derivedSubject(u"  \n"_s), QString());
}

// Leading spaces are trimmed but newlines are not. A full-width colon and a reply word with no
// colon both count, while a forward prefix does not.
TEST(EmailReplySubject, RecognisesReplyPrefixes)
{
    EXPECT_TRUE(isReplySubject(u"  RE: 会議"_s));
    EXPECT_TRUE(isReplySubject(u"Re：会議"_s));
    EXPECT_TRUE(isReplySubject(u"返信: 会議"_s));
    EXPECT_TRUE(isReplySubject(u"答复 会议"_s));
    EXPECT_FALSE(isReplySubject(u"Fwd: 会議"_s));
    EXPECT_FALSE(isReplySubject(u"\nRe: 会議"_s)); // line breaks are not trimmed
}

// An empty subject is left out of the query. A lone "\n" becomes %0D%0A while an existing CRLF is
// kept, and &, =, @, ? and # are percent-encoded.
TEST(Mailto, EncodesEveryByteButUnreservedAscii)
{
    EXPECT_EQ(mailtoURL(QString(), u"a b&c"_s)->toString(QUrl::FullyEncoded), u"mailto:?body=a%20b%26c"_s);
    EXPECT_EQ(mailtoURL(u"件名"_s, u"1\r\n2\n3"_s)->toString(QUrl::FullyEncoded),
              u"mailto:?subject=%E4%BB%B6%E5%90%8D&body=1%0D%0A2%0D%0A3"_s);
    // Nothing in the data can add a header or a second query part.
    EXPECT_EQ(mailtoURL(u"x&bcc=evil@example.com"_s, u"?to=a#b"_s)->toString(QUrl::FullyEncoded),
              u"mailto:?subject=x%26bcc%3Devil%40example.com&body=%3Fto%3Da%23b"_s);

    // openMailtoDraft opens exactly one URL and returns whatever the workspace reports for the
    // open.
    platform::FakeWorkspace workspace;
    EXPECT_TRUE(test::run(openMailtoDraft(workspace, u"s"_s, u"b"_s)));
    ASSERT_EQ(workspace.openedUrls.size(), 1);
    workspace.openSucceeds = false;
    EXPECT_FALSE(test::run(openMailtoDraft(workspace, u"s"_s, u"b"_s)));
}

// With no mailto handler, a generic name is returned and no app is the default. A running app
// counts as the default when its identifier equals the handler's identifier: pid 7 matches, pid 8
// differs, and the unknown pid 9 does not match.
TEST(DefaultMailApp, NamesAndIdentity)
{
    platform::FakeWorkspace workspace;
    EXPECT_EQ(defaultMailAppName(workspace), u"メールソフト"_s);
    EXPECT_FALSE(isDefaultMailApp(workspace, 7));

    workspace.defaults.insert(u"mailto"_s, {u"/usr/share/applications/thunderbird.desktop"_s, u"thunderbird"_s, u"Thunderbird"_s});
    workspace.applications.insert(7, {7, u"thunderbird"_s, u"Thunderbird"_s, {}});
    workspace.applications.insert(8, {8, u"firefox"_s, u"Firefox"_s, {}});
    EXPECT_EQ(defaultMailAppName(workspace), u"Thunderbird"_s);
    EXPECT_FALSE(defaultMailAppIsAppleMail(workspace));
    EXPECT_TRUE(isDefaultMailApp(workspace, 7));
    EXPECT_FALSE(isDefaultMailApp(workspace, 8));
    EXPECT_FALSE(isDefaultMailApp(workspace, 9));

    // A handler with the identifier that defaultMailAppIsAppleMail checks gets a fixed localized
    // name.
    workspace.defaults.insert(u"mailto"_s, {u"/Applications/Mail.app"_s, u"com.apple.mail"_s, u"Mail.app"_s});
    EXPECT_EQ(defaultMailAppName(workspace), u"メール"_s);
    // Without an identifier, the display name loses its ".app" ending.
    workspace.defaults.insert(u"mailto"_s, {u"/x/Other.app"_s, std::nullopt, u"Other.app"_s});
    EXPECT_EQ(defaultMailAppName(workspace), u"Other"_s);
}

} // namespace
