#pragma once

#include <httplib.h>

namespace orlo::devserver {

// The socket a request arrived on, or -1. httplib does not hand it to handlers; the pair of
// local and remote ports names it uniquely among the process's descriptors.
int SocketOf(const httplib::Request& request);

}  // namespace orlo::devserver
