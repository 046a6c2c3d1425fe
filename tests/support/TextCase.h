#pragma once

#include "support/QtPrinters.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace parlo::test {

inline QString text(const char16_t* literal)
{
    return literal ? QString::fromUtf16(literal) : QString();
}

// One row of a table: a text and what the function under test makes of it.
struct TextCase {
    const char16_t* input;
    const char16_t* expected; // nullptr where the function gives nothing
};

inline std::ostream& operator<<(std::ostream& out, const TextCase& c)
{
    return out << text(c.input).toStdString();
}

// A table of texts for a function from text to text.
template<QString (*Function)(const QString&)>
class TextTable : public testing::TestWithParam<TextCase> {
protected:
    void check() const
    {
        EXPECT_EQ(Function(text(GetParam().input)), text(GetParam().expected));
    }
};

} // namespace parlo::test
