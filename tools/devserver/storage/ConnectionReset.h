#pragma once

#include <httplib.h>

namespace orlo::devserver {

// Makes the connection a request arrived on end with a TCP reset once the server closes it
// (and stops both directions now), so the client sees a cut transfer rather than an answer.
// Returns false when the connection cannot be found.
bool ResetConnectionOf(const httplib::Request& request);

}  // namespace orlo::devserver
