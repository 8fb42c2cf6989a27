#pragma once

#include "oss/error/Outcome.h"
#include "oss/error/StorageError.h"

namespace CloudStorage::OSS {

// The value of every storage operation: its typed result or a `StorageError`.
template <typename Result>
using OperationOutcome = Outcome<Result, StorageError>;

}  // namespace CloudStorage::OSS
