#pragma once

#include <QWidget>

namespace orlo::ui {

// The root of one list row, built from a row layout ("ListContainerElement" in the skin). Lists
// take rows of this class only. UI thread only.
class CListContainerElementUI final : public QWidget {
public:
    static constexpr char16_t kClassName[] = u"ListContainerElement";

    explicit CListContainerElementUI(QWidget* parent = nullptr);
};

}  // namespace orlo::ui
