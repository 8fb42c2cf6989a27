/*
 * Declares the request methods and their conversion to request-line text.
 */
#pragma once

namespace CloudStorage::OSS {

enum class HttpMethod { Get, Head, Post, Put, Delete, Connect, Options, Patch, Trace };

// "GET", "HEAD", ...
const char* HttpMethodText(HttpMethod method);

}  // namespace CloudStorage::OSS
