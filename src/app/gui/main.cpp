/*
 * Entry point of the GUI program; StartApplication's return value becomes the exit status.
 */
#include "app/gui/StartApplication.h"

int main(int argc, char** argv) {
    return orlo::app::StartApplication(argc, argv);
}
