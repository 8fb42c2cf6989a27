#pragma once

#include <httplib.h>

namespace orlo::devserver {

// Whether a request frames its body twice, chunked and with a "Content-Length": the two may
// disagree about where the body ends, so such a request is refused and its connection closed.
bool HasConflictingFraming(const httplib::Request& request);

// Marks `response` as the last on its connection. httplib answers "Connection: close" but would
// read on; with EndMarkedConnection run after each answer is written, nothing more is read, so
// the unread bytes of a refused body are never taken for the next request.
void CloseAfterAnswer(httplib::Response& response);

// Ends the connection of an answer marked by CloseAfterAnswer; for the server's logger, which
// httplib calls once the answer is written.
void EndMarkedConnection(const httplib::Request& request, const httplib::Response& response);

}  // namespace orlo::devserver
