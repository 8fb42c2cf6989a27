/*
 * Owns the row controls of one list and builds them on demand. Free returns the first control of
 * the asked kind whose serial is 0, and otherwise calls Build. Build instantiates the kind's
 * cached skin template under parent_ and keeps only a list container element as root. It hides
 * that root, fixes its height and passes it to built_ before storing it. Showing and Free are
 * linear searches over all controls.
 */
#include "ui/ListRowPool.h"

#include <QWidget>

#include "ui/ListContainerElementUI.h"

namespace orlo::ui {
namespace {

// Only the list element class is made here; for any other class name it returns null.
QWidget* CreateRowControl(const QString& className, QWidget* parent, const QString& /*name*/) {
    if (className.compare(QStringView(CListContainerElementUI::kClassName), Qt::CaseInsensitive) ==
        0) {
        return new CListContainerElementUI(parent);
    }
    return nullptr;
}

std::size_t TemplateIndex(ListRowKind kind) {
    // Package and Control share slot 0, but Build and Prepare return before using it for Control.
    return kind == ListRowKind::Version ? 1 : 0;
}

}  // namespace

ListRowPool::ListRowPool(QWidget* parent, std::function<void(QWidget*)> built)
    : parent_(parent), built_(std::move(built)) {}

bool ListRowPool::Prepare(ListRowKind kind) {
    if (kind == ListRowKind::Control)
        return false;
    for (const auto& control : controls_) {
        if (control->Kind() == kind)
            return true;
    }
    return Build(kind) != nullptr;
}

ListRowControl* ListRowPool::Showing(std::uint64_t serial) const {
    for (const auto& control : controls_) {
        if (control->Serial() == serial)
            return control.get();
    }
    return nullptr;
}

ListRowControl* ListRowPool::Free(ListRowKind kind) {
    for (const auto& control : controls_) {
        if (control->Serial() == 0 && control->Kind() == kind)
            return control.get();
    }
    return Build(kind);
}

ListRowControl* ListRowPool::Build(ListRowKind kind) {
    if (kind == ListRowKind::Control)
        return nullptr;
    std::optional<window::SkinTemplate>& rowTemplate = templates_[TemplateIndex(kind)];
    // A layout that could not be read is tried again for the next row.
    if (!rowTemplate || !rowTemplate->IsValid())
        rowTemplate.emplace(QStringView(LayoutOf(kind).file));
    if (!rowTemplate->IsValid())
        return nullptr;
    const window::LoadedLayout built = rowTemplate->Instantiate(parent_, &CreateRowControl);
    if (!built)
        return nullptr;
    // A root of any other type is deleted, so every stored control wraps a list container element.
    if (dynamic_cast<CListContainerElementUI*>(built.root) == nullptr) {
        delete built.root;
        return nullptr;
    }
    built.root->hide();
    built.root->setFixedHeight(kListRowHeight);
    if (built_)
        built_(built.root);
    controls_.push_back(std::make_unique<ListRowControl>(kind, built.root));
    return controls_.back().get();
}

}  // namespace orlo::ui
