#pragma once

#include <QStringView>

#include <unicode/utext.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace parlo::core {

// Walks the grapheme boundaries of one text with the calling thread's cached ICU
// character break iterator (created once per thread; a nested cursor on the same
// thread gets a temporary clone). Not copyable; keep it on the stack. The text's
// characters must stay alive and unchanged while the cursor exists.
class GraphemeCursor {
public:
    explicit GraphemeCursor(QStringView text);
    ~GraphemeCursor();
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    // The end offset of the next grapheme, or -1 after the last one.
    qsizetype next();
    // The start of the grapheme that ends at or before `offset` (the boundary before
    // it); 0 at the start. Moves the cursor there.
    qsizetype previousFrom(qsizetype offset);
    bool isBoundary(qsizetype offset);

private:
    icu::BreakIterator* iterator_ = nullptr;
    bool borrowed_ = false;
    UText text_ = UTEXT_INITIALIZER;
    qsizetype size_ = 0;
};

} // namespace parlo::core
