#pragma once

#include <cstdint>
#include <string>

class QLabel;

namespace orlo::window {
class WindowImplBase;
}

namespace orlo::ui {

// The main window's header: the current game's name, id and icon. UI thread only.
class GameHeader final {
public:
    // Finds the header labels in the window's skin; the window must outlive the header.
    explicit GameHeader(const window::WindowImplBase& window);

    // `name` in the file-API code page, like the game records.
    void ShowGame(std::int32_t gameId, const std::string& name);
    // An empty path, or a file that is no image, shows the skin's fallback image.
    void ShowIcon(const std::string& iconPath);

private:
    QLabel* name_;
    QLabel* id_;
    QLabel* icon_;
};

}  // namespace orlo::ui
