#pragma once

#include <string>

namespace CloudStorage::OSS {

struct TransportError;

// What callers of a storage operation receive on failure: the service's error code (or one of
// "ValidateError", "ClientError:N", "ServerError:N", "ParseXMLError..."), its message and the ids
// the service gave the request.
struct StorageError {
    std::string code;
    std::string message;
    std::string requestId;
    std::string hostId;
};

// What an operation ends with once the client was disabled by a cancel: "ClientError:100002".
StorageError RequestDisabledError();

// Reads the server's XML "Error" document out of a server failure; copies the rest.
StorageError StorageErrorFromTransport(const TransportError& error);

}  // namespace CloudStorage::OSS
