/*
 * Maps each HttpMethod enumerator to its upper-case request-line token.
 */
#include "oss/http/HttpMethod.h"

namespace CloudStorage::OSS {

const char* HttpMethodText(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Head:
            return "HEAD";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Delete:
            return "DELETE";
        case HttpMethod::Connect:
            return "CONNECT";
        case HttpMethod::Options:
            return "OPTIONS";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Trace:
            return "TRACE";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
    // back to "GET".
    return "GET";
}

}  // namespace CloudStorage::OSS
