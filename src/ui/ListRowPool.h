#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/ListRow.h"
#include "ui/ListRowControl.h"
#include "window/SkinLoader.h"

class QWidget;

namespace orlo::ui {

// The row controls of one list. Each row layout is read on first use and kept: every further
// control of that kind is built from the kept layout, and only as many are built as rows are in
// view at once, since a control goes from row to row. UI thread only.
class ListRowPool final {
public:
    // Controls are built as children of `parent`; `built` sees each new one (to wire its
    // buttons).
    ListRowPool(QWidget* parent, std::function<void(QWidget*)> built);

    // Reads the layout of `kind` if it has not been read yet, or could not be read before, and
    // builds a first control from it. False when the layout cannot be read or built.
    bool Prepare(ListRowKind kind);

    // The control showing the row of `serial`; null when none does.
    ListRowControl* Showing(std::uint64_t serial) const;
    // A free control of `kind`, built when none is free; null when none can be built.
    ListRowControl* Free(ListRowKind kind);

    // Every control, free or not.
    const std::vector<std::unique_ptr<ListRowControl>>& Controls() const { return controls_; }

private:
    ListRowControl* Build(ListRowKind kind);

    QWidget* parent_;
    std::function<void(QWidget*)> built_;
    std::array<std::optional<window::SkinTemplate>, 2> templates_;  // Package, Version
    std::vector<std::unique_ptr<ListRowControl>> controls_;
};

}  // namespace orlo::ui
