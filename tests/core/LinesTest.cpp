#include "core/Lines.h"

#include <gtest/gtest.h>

using namespace parlo::core;
using Lines::CrLf;

namespace {

TEST(Lines, AtLineFeedCharacters)
{
    EXPECT_EQ(Lines::splitAtLineFeeds(u"a\nb\r\nc\n"_qs),
              (QStringList{u"a"_qs, u"b\r\nc"_qs, u""_qs}));
    EXPECT_EQ(Lines::splitAtLineFeeds(u"a\rb\u2028c"_qs), QStringList{u"a\rb\u2028c"_qs});
    EXPECT_EQ(Lines::splitAtLineFeeds(u""_qs), QStringList{u""_qs});
    EXPECT_EQ(Lines::splitAtLineFeeds(u"\n\na\n"_qs, Qt::SkipEmptyParts), QStringList{u"a"_qs});
}

TEST(Lines, AtEveryNewlineScalar)
{
    const QString all = u"a\nb\u000Bc\u000Cd\re\u0085f\u2028g\u2029h"_qs;
    EXPECT_EQ(Lines::splitAtNewlines(all).join(u'|'), u"a|b|c|d|e|f|g|h"_qs);

    // CR LF: two separators (an empty piece between them) unless asked to keep it one.
    EXPECT_EQ(Lines::splitAtNewlines(u"a\r\nb"_qs), (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    EXPECT_EQ(Lines::splitAtNewlines(u"a\r\nb"_qs, CrLf::Together), (QStringList{u"a"_qs, u"b"_qs}));
    EXPECT_EQ(Lines::splitAtNewlines(u"a\n\rb"_qs, CrLf::Together),
              (QStringList{u"a"_qs, u""_qs, u"b"_qs}));
    EXPECT_EQ(Lines::splitAtNewlines(u"\r\n\r\nx\r\n"_qs, CrLf::Together, Qt::SkipEmptyParts),
              QStringList{u"x"_qs});
    EXPECT_EQ(Lines::splitAtNewlines(u"x\n"_qs), (QStringList{u"x"_qs, u""_qs}));
    EXPECT_EQ(Lines::splitAtNewlines(u""_qs), QStringList{u""_qs});
}

} // namespace
