#include "ui/AnsiText.h"

#include "app/TextConversion.h"

namespace orlo::ui {

QString FromAnsi(std::string_view ansi) {
    return QString::fromStdU16String(app::AnsiToWide(ansi));
}

}  // namespace orlo::ui
