/*
 * Supplies the default response-body factory, which makes a new string stream on each call.
 */
#include "oss/http/TransferCallbacks.h"

#include <sstream>

namespace CloudStorage::OSS {

BodyStreamFactory DefaultBodyStreamFactory() {
    return [] { return std::make_shared<std::stringstream>(); };
}

}  // namespace CloudStorage::OSS
