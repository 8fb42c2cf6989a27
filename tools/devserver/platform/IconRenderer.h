#pragma once

#include <cstdint>
#include <string>

namespace orlo::devserver {

// A 64 x 64 PNG game icon: a diagonal gradient in a colour derived from `seed` with a light
// emblem, so that every game gets a recognisable icon without shipping image files.
std::string RenderGameIconPng(std::uint32_t seed);

}  // namespace orlo::devserver
