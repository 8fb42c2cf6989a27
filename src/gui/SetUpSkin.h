#pragma once

namespace orlo::gui {

// Points every later skin lookup at the skin embedded in the executable when it carries its
// index, else at the program's skin folder ("skin" beside the executable, or the shared data of
// an installed program). Call once, after the folders are set, before the first window.
void SetUpSkin();

}  // namespace orlo::gui
