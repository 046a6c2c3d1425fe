#include "ui/fakes/FakeFileDialogs.h"

namespace parlo::ui {

void FakeFileDialogs::beginOpen(const OpenRequest& request, Completion done)
{
    openRequests_.append(request);
    pending_.append(std::move(done));
}

void FakeFileDialogs::beginSave(const SaveRequest& request, Completion done)
{
    saveRequests_.append(request);
    pending_.append(std::move(done));
}

bool FakeFileDialogs::answer(std::optional<QString> path)
{
    if (pending_.isEmpty())
        return false;
    // Taken off the list first: the completion may begin another dialog.
    Completion done = pending_.takeFirst();
    done(std::move(path));
    return true;
}

} // namespace parlo::ui
