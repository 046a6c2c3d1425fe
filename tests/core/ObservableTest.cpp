/*
 * Tests the observable model. Published fields emit the model's changed signal on every set and
 * pass the old value to an optional observer. OwnedPublished can only be written by its owner
 * class. RefreshCoalescer merges many change signals into one callback per event loop turn.
 */
#include "core/Observable.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include <vector>

using namespace parlo::core;

namespace {

class CounterModel : public ObservableModel {
public:
    // The observer lambda records each previous value, so tests can check call order and count.
    Published<int> count {this, 0, [this](const int& old) { oldValues.push_back(old); }};
    Published<QString> label {this};
    std::vector<int> oldValues;
};

// Writes its owned field only through its own rule: steps of one.
class StepModel : public ObservableModel {
public:
    // Only StepModel can call set, so advance is the only way to write this field from outside.
    OwnedPublished<int, StepModel> step{this, 0, [this](const int& old) { oldValues.push_back(old); }};
    std::vector<int> oldValues;
    void advance() { step.set(step.get() + 1); }
};

// Compiles only if set(1) is reachable from outside the field, which lets static_assert check
// access rules.
template<typename Field>
concept WritableFromOutside = requires(Field& field)
{
    field.set(1);
};

} // namespace

TEST(Observable, AnOwnedFieldIsReadByAllAndWrittenByItsOwnerOnly)
{
    static_assert(WritableFromOutside<Published<int>>);
    static_assert(!WritableFromOutside<OwnedPublished<int, StepModel>>);
    StepModel model;
    int notifications = 0;
    QObject::connect(&model, &ObservableModel::changed, [&] { ++notifications; });
    model.advance();
    model.advance();
    EXPECT_EQ(model.step.get(), 2);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(model.oldValues, (std::vector<int>{0, 1}));
}

TEST(Observable, EveryWriteNotifiesAndRunsTheObserverWithTheOldValue)
{
    CounterModel model;
    int notifications = 0;
    QObject::connect(&model, &ObservableModel::changed, [&] { ++notifications; });

    model.count.set(1);
    // Setting the same value again still signals and calls the observer.
    model.count.set(1); // the same value again still counts as a write
    model.label.set("x");
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(model.oldValues, (std::vector<int> {0, 1}));

    // setSilently changes the value but sends no signal and skips the observer.
    model.count.setSilently(7);
    EXPECT_EQ(model.count.get(), 7);
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(model.oldValues.size(), 2u);
}

TEST(Observable, CoalescerRefreshesOncePerEventLoopTurn)
{
    CounterModel model;
    int refreshes = 0;
    RefreshCoalescer coalescer([&] { ++refreshes; });
    coalescer.watch(&model);

    for (int i = 0; i < 10; ++i)
        model.count.set(i);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(coalescer.isPending());
    // The refresh is deferred to the event loop, so nothing runs until events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 1);

    model.label.set("again");
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes, 2);

    // A coalescer destroyed with a refresh pending never calls it.
    int late = 0;
    auto* doomed = new RefreshCoalescer([&] { ++late; });
    doomed->request();
    // Deleting a coalescer that has a refresh pending cancels the refresh.
    delete doomed;
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 0);
}
