#pragma once

#include <httplib.h>

namespace orlo::devserver {

// The admin endpoints (faults, request journal) answer only callers on this machine.
bool IsLoopback(const httplib::Request& request);

// True when the request may use an admin endpoint; otherwise answers 403 and returns false.
bool AdmitAdmin(const httplib::Request& request, httplib::Response& response);

}  // namespace orlo::devserver
