#pragma once

#include "ui/shared/FileDialogs.h"

#include <QList>

namespace parlo::ui {

// The file dialogs of tests: every request is recorded and stays open until the test
// answers it, oldest first.
class FakeFileDialogs final : public FileDialogs {
public:
    void beginOpen(const OpenRequest& request, Completion done) override;
    void beginSave(const SaveRequest& request, Completion done) override;

    const QList<OpenRequest>& openRequests() const { return openRequests_; }
    const QList<SaveRequest>& saveRequests() const { return saveRequests_; }
    qsizetype pendingCount() const { return pending_.size(); }

    // Answers the oldest open dialog with a path, or cancels it with nothing.
    // Returns false when no dialog is open.
    bool answer(std::optional<QString> path);

private:
    QList<OpenRequest> openRequests_;
    QList<SaveRequest> saveRequests_;
    QList<Completion> pending_;
};

} // namespace parlo::ui
