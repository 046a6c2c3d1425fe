#pragma once

#include "ui/design/ParloSection.h"

#include <memory>

namespace parlo::ui {

// A collapsible help group that keeps its own open flag. It starts closed every time it
// is created; its header opens and closes it, and `open` opens it for a request to see
// the help.
class ParloFoldout : public ParloSection {
    Q_OBJECT

public:
    ParloFoldout(const QString& title, const QFont& font, ContentFactory content, QWidget* parent = nullptr)
        : ParloSection(title, ownFlag(), font, std::move(content), parent)
    {
    }

    void open() { setFlag(true); }

private:
    // The flag lives with the binding, so it exists before the section first reads it.
    static Binding<bool> ownFlag()
    {
        auto flag = std::make_shared<bool>(false);
        return {[flag] { return *flag; }, [flag](bool value) { *flag = value; }};
    }
};

} // namespace parlo::ui
