#include "common/AdminAccess.h"

namespace orlo::devserver {

bool IsLoopback(const httplib::Request& request) {
    return request.remote_addr == "127.0.0.1" || request.remote_addr == "::1" ||
           request.remote_addr.rfind("::ffff:127.", 0) == 0;
}

bool AdmitAdmin(const httplib::Request& request, httplib::Response& response) {
    if (IsLoopback(request))
        return true;
    response.status = 403;
    return false;
}

}  // namespace orlo::devserver
