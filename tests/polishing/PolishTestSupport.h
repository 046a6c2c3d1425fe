#pragma once

#include "core/Clock.h"
#include "core/Sleep.h"
#include "core/Task.h"
#include "platform/fakes/FakeLanguageModel.h"
#include "support/Async.h"
#include "polishing/LanguageModelRequests.h"
#include "polishing/TextPolisher.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace parlo {

// Readable failure messages for PolishResult comparisons.
inline void PrintTo(const PolishResult& result, std::ostream* out)
{
    *out << "{\"" << result.text.toStdString() << "\", usedAI " << result.usedAI << ", \""
         << result.note.toStdString() << "\", marked " << result.markedWithoutModel << "}";
}

namespace test {

// A scripted model behind the request service, on virtual time: a time limit passes
// only once everything that was ready to run has run, and takes no real time.
class FakeModelTest : public testing::Test {
protected:
    // Streams a test left waiting end with it, and their callers run to their end.
    ~FakeModelTest() override { model->endStreams(); }

    core::ScopedVirtualTime virtualTime;
    std::shared_ptr<platform::FakeLanguageModel> model = std::make_shared<platform::FakeLanguageModel>();
    std::shared_ptr<LanguageModelRequests> requests = std::make_shared<LanguageModelRequests>(model);
};

} // namespace test
} // namespace parlo
