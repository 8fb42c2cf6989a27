#pragma once

namespace orlo::devserver {

// "resultCode" values of the stand-in's answers. 1 is success; the others are refusals whose
// "result" is a message.
enum ResultCode : int {
    kSucceeded = 1,
    kWrongCredentials = 2,
    kCheckValueMismatch = 3,
    kMalformedRequest = 4,
    kUnknownRequestCode = 5,
    kInvalidMachineCredential = 6,
    kNotSignedIn = 10,
    kNotYourGame = 11,
    kNoSuchPackage = 12,
    kPackageInUse = 13,
    kNoSuchVersion = 14,
    kInvalidBranch = 15,
    kInvalidValue = 16,
    kPackageNotBuilt = 17,
    kNoSuchGame = 18,
    kNoPackageFile = 19,
    kPackageFileMismatch = 20,
    kInternalError = 500,
};

}  // namespace orlo::devserver
