/*
 * Tests two ways to cut text into lines. splitAtLineFeeds breaks only at LF. splitAtNewlines
 * breaks at every Unicode newline character and can optionally treat CR LF as a single break. Both
 * accept Qt::SkipEmptyParts.
 */
#include "core/Lines.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

using namespace parlo::core;
using Lines::CrLf;

namespace {

TEST(Lines, AtLineFeedCharacters)
{
    // A trailing LF leaves an empty last piece.
    EXPECT_EQ(Lines::splitAtLineFeeds(u"a\nb\r\nc\n"_s),
              (QStringList{u"a"_s, u"b\r\nc"_s, u""_s}));
    EXPECT_EQ(Lines::splitAtLineFeeds(u"a\rb\u2028c"_s), QStringList{u"a\rb\u2028c"_s});
    // Empty input gives one empty piece, not an empty list.
    EXPECT_EQ(Lines::splitAtLineFeeds(u""_s), QStringList{u""_s});
    EXPECT_EQ(Lines::splitAtLineFeeds(u"\n\na\n"_s, Qt::SkipEmptyParts), QStringList{u"a"_s});
}

TEST(Lines, AtEveryNewlineScalar)
{
    const QString all = u"a\nb\u000Bc\u000Cd\re\u0085f\u2028g\u2029h"_s;
    // LF, VT, FF, CR, NEL, LS and PS all separate pieces.
    EXPECT_EQ(Lines::splitAtNewlines(all).join(u'|'), u"a|b|c|d|e|f|g|h"_s);

    // CR LF: two separators (an empty piece between them) unless asked to keep it one.
    EXPECT_EQ(Lines::splitAtNewlines(u"a\r\nb"_s), (QStringList{u"a"_s, u""_s, u"b"_s}));
    EXPECT_EQ(Lines::splitAtNewlines(u"a\r\nb"_s, CrLf::Together), (QStringList{u"a"_s, u"b"_s}));
    // Only CR followed by LF joins; LF followed by CR stays two breaks with an empty piece
    // between.
    EXPECT_EQ(Lines::splitAtNewlines(u"a\n\rb"_s, CrLf::Together),
              (QStringList{u"a"_s, u""_s, u"b"_s}));
    EXPECT_EQ(Lines::splitAtNewlines(u"\r\n\r\nx\r\n"_s, CrLf::Together, Qt::SkipEmptyParts),
              QStringList{u"x"_s});
    EXPECT_EQ(Lines::splitAtNewlines(u"x\n"_s), (QStringList{u"x"_s, u""_s}));
    EXPECT_EQ(Lines::splitAtNewlines(u""_s), QStringList{u""_s});
}

} // namespace
