#pragma once

#include <QString>
#include <QStringView>

// Where skin files (layouts, images, the theme) come from: the skin embedded in the executable
// as the Qt resource ":/skin" when it carries its index "res.xml", else the program's skin
// folder: "skin" beside the executable, or "../share/orlo-devtool/skin" from an installed
// executable (core/AppFolders.h). Set once at start-up, before the first window; read on the UI
// thread.
namespace orlo::window {

inline constexpr char kEmbeddedSkinRoot[] = ":/skin";
inline constexpr char kSkinIndexFile[] = "res.xml";

// True when the executable carries a skin resource with a non-empty index.
bool HasEmbeddedSkin();

// The embedded skin when there is one, else the skin folder, without a trailing separator.
QString DefaultSkinRoot();

// Uses `directory` for every later lookup; images are also reachable as "skin:<file>".
void SetSkinRoot(const QString& directory);
QString SkinRoot();  // DefaultSkinRoot() until SetSkinRoot is called

// "LoginWindow//LoginWnd.xml" and "LoginWindow\LoginWnd.xml" both become
// "LoginWindow/LoginWnd.xml": either separator, doubled or not, names the same file.
QString NormalizeSkinFileName(QStringView fileName);

// Full path of a skin file under the current root.
QString SkinFilePath(QStringView fileName);

}  // namespace orlo::window
