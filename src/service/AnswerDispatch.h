#pragma once

#include <string_view>

#include "service/ClientRequest.h"

namespace orlo::service {

// Routes an answer body to one handler and returns that handler's result:
// empty body, not JSON, root not an object or no "result" member -> onError;
// "resultCode" (JsonMemberInt: a string of digits counts, missing is 0) equal to 1 -> onSuccess
// with "result"; any other code -> onFailure with the code and "result".
// The body is read up to its first NUL. Handlers must copy what they keep.
ResponseResult DispatchAnswer(std::string_view body, const AnswerHandlers& handlers);

}  // namespace orlo::service
