/*
 * Points later skin lookups at window's default skin root.
 */
#include "gui/SetUpSkin.h"

#include "window/SkinLocation.h"

namespace orlo::gui {

void SetUpSkin() {
    window::SetSkinRoot(window::DefaultSkinRoot());
}

}  // namespace orlo::gui
