#pragma once

namespace orlo::gui {

// The GUI entry point: sets up Qt and the skin, creates the main window hidden (it opens the
// login window itself) and runs the event loop. The process normally ends from the UI; the
// result is 0 on every path.
int StartApplication(int argc, char** argv);

}  // namespace orlo::gui
