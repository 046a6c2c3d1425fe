/*
 * Lends each thread one ICU character break iterator, created on first use and kept in a
 * thread-local slot whose busy flag marks it as taken. A cursor made while another on the same
 * thread holds it works on its own clone and deletes that clone when destroyed, so nested cursors
 * never share a position.
 */
#include "core/GraphemeCursor.h"

#include "core/IcuString.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>

#include <memory>

namespace parlo::core {

namespace {

std::unique_ptr<icu::BreakIterator> createIterator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        qFatal("ICU character break iterator unavailable: %s", u_errorName(status));
    return it;
}

struct ThreadIterator {
    std::unique_ptr<icu::BreakIterator> iterator;
    bool busy = false;
};

thread_local ThreadIterator threadIterator;

} // namespace

GraphemeCursor::GraphemeCursor(QStringView text)
    : size_(text.size())
{
    auto& slot = threadIterator;
    if (!slot.busy) {
        if (!slot.iterator)
            slot.iterator = createIterator();
        slot.busy = true;
        borrowed_ = true;
        iterator_ = slot.iterator.get();
    } else {
        // The slot's iterator exists here, since busy is set only by a cursor that has borrowed
        // it.
        iterator_ = slot.iterator->clone();
    }
    UErrorCode status = U_ZERO_ERROR;
    icu_bridge::openText(&text_, text, status);
    // setText resets the iterator to this text and first() places it at offset 0, so the first
    // next() returns the end of the first grapheme.
    iterator_->setText(&text_, status);
    iterator_->first();
}

GraphemeCursor::~GraphemeCursor()
{
    utext_close(&text_);
    if (borrowed_)
        threadIterator.busy = false;
    else
        delete iterator_;
}

qsizetype GraphemeCursor::next()
{
    const int32_t end = iterator_->next();
    return end == icu::BreakIterator::DONE ? -1 : end;
}

qsizetype GraphemeCursor::previousFrom(qsizetype offset)
{
    if (offset <= 0)
        return 0;
    const int32_t start = iterator_->preceding(static_cast<int32_t>(qMin(offset, size_)));
    return start == icu::BreakIterator::DONE ? 0 : start;
}

bool GraphemeCursor::isBoundary(qsizetype offset)
{
    if (offset < 0 || offset > size_)
        return false;
    return iterator_->isBoundary(static_cast<int32_t>(offset));
}

} // namespace parlo::core
