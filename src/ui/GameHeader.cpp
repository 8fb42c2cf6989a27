#include "ui/GameHeader.h"

#include <QLabel>

#include "ui/AnsiText.h"
#include "window/SkinImage.h"
#include "window/WindowImplBase.h"

namespace orlo::ui {
namespace {

constexpr char16_t kFallbackGameIcon[] = u"file='MainWindow\\res\\game.png'";

}  // namespace

GameHeader::GameHeader(const window::WindowImplBase& window)
    : name_(window.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameNameLabel"))),
      id_(window.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameAppID"))),
      icon_(window.FindControl<QLabel>(QStringLiteral("GlobalCurrentGameIconLabel"))) {}

void GameHeader::ShowGame(std::int32_t gameId, const std::string& name) {
    const QString shownName = FromAnsi(name);
    name_->setText(shownName);
    // The tool tip shows a name too long for the header.
    name_->setToolTip(shownName);
    id_->setText(QString::number(gameId));
}

void GameHeader::ShowIcon(const std::string& iconPath) {
    if (!iconPath.empty()) {
        window::SetBackgroundImage(icon_, FromAnsi(iconPath));
        if (!icon_->pixmap().isNull())
            return;
    }
    // No icon, or one that cannot be decoded: never the previous game's.
    window::SetBackgroundImage(icon_, QString::fromUtf16(kFallbackGameIcon));
}

}  // namespace orlo::ui
