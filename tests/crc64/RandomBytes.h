/*
 * Deterministic bytes for the CRC tests: the same length and seed always give the same vector, and
 * each byte is the low eight bits of one 64-bit Mersenne Twister draw.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace orlo::crc64::test {

inline std::vector<unsigned char> RandomBytes(std::size_t length, std::uint64_t seed) {
    std::mt19937_64 generator(seed);
    std::vector<unsigned char> bytes(length);
    for (auto& byte : bytes) {
        byte = static_cast<unsigned char>(generator());
    }
    return bytes;
}

}  // namespace orlo::crc64::test
