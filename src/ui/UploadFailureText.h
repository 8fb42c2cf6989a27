#pragma once

#include <optional>
#include <string>

#include "upload/job/UploadJobObserver.h"

namespace orlo::ui {

// What the upload window says of an interrupted upload whose cause the user must know to act on
// it, in place of the general "上传中断" text.
struct UploadFailureText {
    std::u16string text;
    // Trying again can mend it: the window asks whether to, as for any interruption.
    bool retryHelps = true;
};

// The text for `failure`, or nothing when the general interruption text says all there is:
//   the package file changed since its digest: a new attempt reads it again;
//   the storage server's certificate was refused (with the host): trying again cannot help.
std::optional<UploadFailureText> SpecificUploadFailureText(const upload::UploadFailure& failure);

}  // namespace orlo::ui
