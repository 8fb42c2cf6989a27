/*
 * Converts file-API code page text to a QString via core::AnsiToWide.
 */
#include "ui/AnsiText.h"

#include "core/TextConversion.h"

namespace orlo::ui {

QString FromAnsi(std::string_view ansi) {
    return QString::fromStdU16String(core::AnsiToWide(ansi));
}

}  // namespace orlo::ui
