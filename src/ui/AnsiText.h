#pragma once

#include <string_view>

#include <QString>

namespace orlo::ui {

// Text of the records, paths and configuration (8-bit, file-API code page) as a control shows it.
// Empty when the text cannot be converted.
QString FromAnsi(std::string_view ansi);

}  // namespace orlo::ui
