// The skin embedded as the Qt resource ":/skin"; the resource itself is compiled in by CMake.
// This unit only gives the library a body.
namespace orlo::gui::skin_resource {
int Anchor() {
    return 0;
}
}  // namespace orlo::gui::skin_resource
