/*
 * Declares the five multipart-upload handlers; each takes the shared storage context and writes
 * its answer into the given exchange.
 */
#pragma once

#include "storage/StorageExchange.h"

// Multipart upload operations of the stand-in.
namespace orlo::devserver {

void InitiateMultipartUpload(StorageContext& context, StorageExchange& exchange);
void UploadPart(StorageContext& context, StorageExchange& exchange);
void ListParts(StorageContext& context, StorageExchange& exchange);
void CompleteMultipartUpload(StorageContext& context, StorageExchange& exchange);
void AbortMultipartUpload(StorageContext& context, StorageExchange& exchange);

}  // namespace orlo::devserver
