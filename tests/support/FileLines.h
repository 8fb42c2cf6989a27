#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orlo::testing {

// The lines of a text file without their line feeds; none when it cannot be read.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace orlo::testing
