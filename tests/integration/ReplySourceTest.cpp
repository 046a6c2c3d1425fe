/*
 * Tests how ReplySource gets a sender's display name, and how a captured text selection is judged
 * as likely message text and turned into a reply source.
 */
#include "integration/ReplySource.h"
#include "integration/SelectedTextCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo;

namespace {

// Builds a source with only the sender set and returns its parsed display name.
std::optional<QString> nameOf(const QString& sender)
{
    ReplySource source;
    source.sender = sender;
    return source.senderName();
}

// Double or single quotes around the name are removed. A bare or angle-bracketed address has no
// name, and names over 40 characters are rejected.
TEST(ReplySender, DisplayNameOnly)
{
    EXPECT_EQ(nameOf(u"\"Hanako Sato\" <hanako@example.com>"_s), u"Hanako Sato"_s);
    EXPECT_EQ(nameOf(u"'佐藤 花子' <h@example.com>"_s), u"佐藤 花子"_s);
    EXPECT_EQ(nameOf(u"hanako@example.com"_s), std::nullopt);
    EXPECT_EQ(nameOf(u"<hanako@example.com>"_s), std::nullopt);
    EXPECT_EQ(nameOf(QString()), std::nullopt);
    EXPECT_EQ(nameOf(QString(40, QChar(u'名')) + u" <a@b>"_s), QString(40, QChar(u'名')));
    EXPECT_EQ(nameOf(QString(41, QChar(u'名')) + u" <a@b>"_s), std::nullopt);
}

// Text that is only an address or URL, or shorter than 8 characters after trimming, is rejected.
// Short Japanese text passes.
TEST(ReplySelection, LikelyMessageText)
{
    EXPECT_FALSE(isLikelyMessageText(u"abcdefg"_s));
    EXPECT_FALSE(isLikelyMessageText(u"https://example.com/x"_s));
    EXPECT_FALSE(isLikelyMessageText(u"example.com"_s));
    EXPECT_TRUE(isLikelyMessageText(u"明日の会議について"_s));
    EXPECT_TRUE(isLikelyMessageText(u"abcdefgh"_s));
    EXPECT_TRUE(isLikelyMessageText(u"see example.com"_s));
    EXPECT_FALSE(isLikelyMessageText(u"  \n abc  \n"_s));

    EXPECT_FALSE(containsJapaneseScalar(u"ｱｲｳｴｵ"_s)); // half-width katakana
    EXPECT_FALSE(containsJapaneseScalar(u"안녕하세요"_s));
    EXPECT_TRUE(containsJapaneseScalar(u"abcア"_s));
}

// The window title becomes the subject and the selected count is 1.
TEST(ReplySelection, SourceFromSelection)
{
    SelectedTextSnapshot selection;
    selection.text = u"  "_s + QString(4100, QChar(u'あ'));
    selection.appName = u"Firefox"_s;
    selection.windowTitle = u"受信トレイ"_s;
    const ReplySource source = replySourceFromSelection(selection);
    EXPECT_EQ(source.kind, ReplySource::Kind::selection);
    EXPECT_EQ(source.subject, u"受信トレイ"_s);
    EXPECT_EQ(source.body, selection.text.left(4000)); // cut, not trimmed
    EXPECT_EQ(source.appName, u"Firefox"_s);
    EXPECT_EQ(source.selectedCount, 1);
}

} // namespace
