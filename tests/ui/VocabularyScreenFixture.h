#pragma once

#include "session/SessionFixture.h"
#include "support/QtPrinters.h"
#include "ui/fakes/FakeFileDialogs.h"
#include "ui/vocabulary/AppModelVocabularyAdapter.h"

#include "vocabulary/VocabularyInsertion.h"

#include <QAbstractButton>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace parlo::test {

// The vocabulary screens over the real application model (with fakes below it), the
// fake file dialogs, and a word registration that appends through the vocabulary's own
// insertion and records what it was asked.
struct VocabularyScreenFixture {
    SessionFixture session;
    AppModel& model = session.build();
    QStringList registered; // "reading=term" as asked
    ui::AppModelVocabularyAdapter vocabulary{model, [this](const QString& reading, const QString& term, bool) {
                                          registered.append(reading + u'=' + term);
                                          const auto result = insertVocabularyEntry(reading, term, model.dictionary.get());
                                          if (result.outcome.kind == VocabularyInsertion::Kind::Failed)
                                              return std::optional<QString>(result.outcome.message);
                                          model.dictionary.set(result.text);
                                          return std::optional<QString>();
                                      }};
    ui::FakeFileDialogs dialogs;
};

// The widget named `name` below `parent`, or a test failure.
template<typename T = QWidget>
T* child(const QObject* parent, const QString& name)
{
    T* found = parent ? parent->findChild<T*>(name) : nullptr;
    EXPECT_NE(found, nullptr) << "no " << name.toStdString();
    return found;
}

inline QString textOf(const QObject* parent, const QString& name)
{
    if (auto* label = parent ? parent->findChild<QLabel*>(name) : nullptr)
        return label->text();
    if (auto* button = parent ? parent->findChild<QAbstractButton*>(name) : nullptr)
        return button->text();
    ADD_FAILURE() << "no " << name.toStdString();
    return {};
}

// Shown to the user: the widget and every parent up to the window are visible.
inline bool isShown(const QObject* parent, const QString& name)
{
    auto* widget = parent ? parent->findChild<QWidget*>(name) : nullptr;
    return widget && widget->isVisibleTo(widget->window()) && widget->window()->isVisible();
}

} // namespace parlo::test
