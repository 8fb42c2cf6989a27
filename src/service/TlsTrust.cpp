#include "service/TlsTrust.h"

#include "core/ServiceAddresses.h"

namespace orlo::service {

std::string ApplyTlsTrust(CURL* handle) {
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caFile = core::CaFile();
    // The file takes the place of curl's default bundle only; its default CA directory (the
    // system's store, "/etc/ssl/certs" on Debian) stays in use, so the file adds to the store.
    if (!caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str());
    return caFile;
}

}  // namespace orlo::service
