#pragma once

#include "storage/StorageExchange.h"

// Single-object operations of the stand-in.
namespace orlo::devserver {

void PutObject(StorageContext& context, StorageExchange& exchange);
// Also serves HEAD: httplib sends the headers of the GET answer without its body.
void GetObject(StorageContext& context, StorageExchange& exchange);
void DeleteObject(StorageContext& context, StorageExchange& exchange);

// ETag and CRC-64 headers of a stored body, the CRC falsified when a fault says so.
void AnswerStoredBody(StorageContext& context, StorageExchange& exchange, const std::string& eTag,
                      std::uint64_t crc64);

}  // namespace orlo::devserver
