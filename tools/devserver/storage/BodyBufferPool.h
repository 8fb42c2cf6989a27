#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>

namespace orlo::devserver {

struct FreeAligned {
    void operator()(char* buffer) const { std::free(buffer); }
};
using AlignedBuffer = std::unique_ptr<char, FreeAligned>;

// Aligned buffers in which request bodies are gathered before they are written, kept for
// reuse: a fresh megabyte per request costs a page fault and a cleared page for every 4 KiB
// received, more than writing the body out. Thread-safe.
class BodyBufferPool {
public:
    static constexpr std::size_t kBufferBytes = 1024 * 1024;
    // Direct I/O needs buffers, lengths and offsets aligned to the device's block size.
    static constexpr std::size_t kAlignment = 4096;

    // A buffer of kBufferBytes; null when memory runs out.
    static AlignedBuffer Take();
    // Keeps the buffer for the next body, unless enough are idle already.
    static void Give(AlignedBuffer buffer);
};

}  // namespace orlo::devserver
