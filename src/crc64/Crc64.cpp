#include "crc64/Crc64.h"

namespace orlo::crc64 {
namespace {

using UpdateFunction = std::uint64_t (*)(std::uint64_t, const void*, std::size_t);

UpdateFunction ChooseUpdate() {
    return HasCarrylessMultiply() ? Crc64UpdateClmul : Crc64UpdateTable;
}

}  // namespace

std::uint64_t Crc64Update(std::uint64_t crc, const void* data, std::size_t length) {
    // Chosen once; the initialisation of a local static is thread-safe.
    static const UpdateFunction update = ChooseUpdate();
    return update(crc, data, length);
}

}  // namespace orlo::crc64
