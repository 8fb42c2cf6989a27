#include "ui/ListContainerElementUI.h"

namespace orlo::ui {

CListContainerElementUI::CListContainerElementUI(QWidget* parent) : QWidget(parent) {
    // Rows take their background and hover colour from the window's style sheet.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
}

}  // namespace orlo::ui
