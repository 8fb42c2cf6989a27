#pragma once

namespace orlo::gui {

// Points every later skin lookup at the skin embedded in the executable when it carries its
// index, else at the "skin" folder beside the executable. Call once before the first window.
void SetUpSkin();

}  // namespace orlo::gui
