/*
 * Points the skin root at the platform's default skin location.
 */
#include "app/gui/SetUpSkin.h"

#include "platform/window/SkinLocation.h"

namespace orlo::app {

void SetUpSkin() {
    platform::SetSkinRoot(platform::DefaultSkinRoot());
}

}  // namespace orlo::app
