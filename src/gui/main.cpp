/*
 * Hands the arguments to StartApplication and returns its result.
 */
#include "gui/StartApplication.h"

int main(int argc, char** argv) {
    return orlo::gui::StartApplication(argc, argv);
}
