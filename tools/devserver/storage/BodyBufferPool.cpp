/*
 * Keeps one process-wide stack of idle aligned buffers behind a mutex. Take reuses the buffer
 * given back most recently, or allocates a fresh one. Give returns a buffer unless the stack is
 * full.
 */
#include "storage/BodyBufferPool.h"

#include <mutex>
#include <vector>

namespace orlo::devserver {
namespace {

// Enough for every connection the server serves at once; more idle buffers only hold memory.
constexpr std::size_t kMaxIdleBuffers = 16;

struct IdleBuffers {
    std::mutex mutex;
    std::vector<AlignedBuffer> buffers;
};

IdleBuffers& Idle() {
    static IdleBuffers idle;
    return idle;
}

}  // namespace

AlignedBuffer BodyBufferPool::Take() {
    IdleBuffers& idle = Idle();
    {
        const std::lock_guard lock(idle.mutex);
        if (!idle.buffers.empty()) {
            AlignedBuffer buffer = std::move(idle.buffers.back());
            idle.buffers.pop_back();
            return buffer;
        }
    }
    // Allocated outside the lock. kBufferBytes is a multiple of kAlignment, as aligned_alloc
    // requires, and a failed allocation gives a null buffer.
    return AlignedBuffer(static_cast<char*>(std::aligned_alloc(kAlignment, kBufferBytes)));
}

void BodyBufferPool::Give(AlignedBuffer buffer) {
    if (!buffer)
        return;
    IdleBuffers& idle = Idle();
    const std::lock_guard lock(idle.mutex);
    // A buffer past the limit is freed when `buffer` leaves scope.
    if (idle.buffers.size() < kMaxIdleBuffers)
        idle.buffers.push_back(std::move(buffer));
}

}  // namespace orlo::devserver
