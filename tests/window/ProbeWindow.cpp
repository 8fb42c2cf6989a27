/*
 * A test window that writes its own skin layout to disk and records what the window base delivers:
 * each custom message with the thread it arrived on, and each class name it is asked to build.
 * Messages at or above WM_USER are marked handled and answered with twice their wParam, so tests
 * can check both routing and return values. A close is marked handled only when keepOpenOnClose is
 * set.
 */
#include "ProbeWindow.h"

#include <fstream>

#include <QFrame>

namespace orlo::testing {
namespace {

// Gadget is declared as a custom class extending QWidget, so building the layout asks
// CreateControl for it.
constexpr char kProbeLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Probe</class>
 <widget class="QWidget" name="Probe">
  <property name="geometry"><rect><x>0</x><y>0</y><width>320</width><height>200</height></rect></property>
  <property name="caption" stdset="0"><number>40</number></property>
  <layout class="QVBoxLayout" name="ProbeLayout">
   <item><widget class="QPushButton" name="OkButton"><property name="text"><string>OK</string></property></widget></item>
   <item><widget class="QCheckBox" name="OptionBox"><property name="text"><string>Option</string></property></widget></item>
   <item><widget class="QLineEdit" name="NameEdit"/></item>
   <item><widget class="Gadget" name="Gadget"/></item>
  </layout>
 </widget>
 <customwidgets>
  <customwidget><class>Gadget</class><extends>QWidget</extends></customwidget>
 </customwidgets>
</ui>
)";

}  // namespace

void WriteProbeSkin(const std::filesystem::path& skinDirectory) {
    std::filesystem::create_directories(skinDirectory / "Probe");
    // The directory must exist before the file stream opens; the stream is closed at the end of
    // the statement.
    std::ofstream(skinDirectory / "Probe" / "Probe.xml") << kProbeLayout;
}

std::vector<window::WindowMessage> ProbeWindow::UserMessages() const {
    std::vector<window::WindowMessage> user;
    for (const auto& received : messages) {
        // Ids below WM_USER, such as timer and close messages, are left out.
        if (received.message.id >= window::WM_USER)
            user.push_back(received.message);
    }
    return user;
}

std::intptr_t ProbeWindow::HandleCustomMessage(const window::WindowMessage& message,
                                               bool& handled) {
    messages.push_back({message, QThread::currentThread()});
    if (onMessage)
        onMessage(message);
    handled = message.id >= window::WM_USER;
    // A message with wParam 21 returns 42; any message below WM_USER returns 0.
    return handled ? static_cast<std::intptr_t>(message.wParam) * 2 : 0;
}

std::intptr_t ProbeWindow::OnClose(const window::WindowMessage&, bool& handled) {
    handled = keepOpenOnClose;
    return 0;
}

QWidget* ProbeWindow::CreateControl(const QString& className, QWidget* parent, const QString&) {
    // Every name asked for is recorded before filtering, so tests see each class the loader passed
    // here.
    customClassesAsked << className;
    if (className != u"Gadget")
        return nullptr;
    auto* gadget = new QFrame(parent);
    // The madeBy property lets tests tell a gadget made here from any other widget.
    gadget->setProperty("madeBy", QStringLiteral("ProbeWindow"));
    return gadget;
}

}  // namespace orlo::testing
