#pragma once

// Error codes of failures the upload job finds itself, beside the storage client's. Neither is
// in the failure index's list, so the window offers to try again; a new attempt then reads the
// file again or tries the directory again.
namespace orlo::upload {

// The package file is no longer the file whose digest was taken: it changed while it was read
// for the digest or while it was being uploaded. Never retried with the old digest.
inline constexpr const char* kPackageFileChangedCode = "PackageFileChanged";

// The checkpoint directory cannot be created or written (a read-only folder, a name too long
// for the file system). Trying again does not help; another directory does.
inline constexpr const char* kCheckpointDirectoryUnusableCode = "CheckpointDirectoryUnusable";

}  // namespace orlo::upload
