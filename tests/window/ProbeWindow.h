#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <QString>
#include <QThread>

#include "window/WindowImplBase.h"

namespace orlo::testing {

// Writes the probe layout ("Probe\Probe.xml": caption strip, "OkButton", "OptionBox",
// "NameEdit", and a "Gadget" of a class Qt does not know) into `skinDirectory`.
void WriteProbeSkin(const std::filesystem::path& skinDirectory);

// A window that records what reaches it; by default built from the probe layout.
class ProbeWindow final : public window::WindowImplBase {
public:
    struct Received {
        window::WindowMessage message;
        QThread* thread;
    };

    explicit ProbeWindow(QString className = QStringLiteral("ProbeWindow"),
                         QString skinFile = QStringLiteral("Probe\\\\Probe.xml"))
        : className_(std::move(className)), skinFile_(std::move(skinFile)) {}

    std::vector<Received> messages;
    std::vector<window::Notification> notifications;
    std::function<void(const window::WindowMessage&)> onMessage;
    bool keepOpenOnClose = false;
    int initCalls = 0;
    int finalCalls = 0;
    QStringList customClassesAsked;

    // Messages of our own range received so far (timers and closes left out).
    std::vector<window::WindowMessage> UserMessages() const;

protected:
    QString GetWindowClassName() const override { return className_; }
    QString GetSkinFile() const override { return skinFile_; }
    void InitWindow() override { ++initCalls; }
    void Notify(const window::Notification& notification) override {
        notifications.push_back(notification);
    }
    std::intptr_t HandleCustomMessage(const window::WindowMessage& message, bool& handled) override;
    std::intptr_t OnClose(const window::WindowMessage& message, bool& handled) override;
    void OnFinalMessage() override { ++finalCalls; }
    QWidget* CreateControl(const QString& className, QWidget* parent, const QString& name) override;

private:
    QString className_;
    QString skinFile_;
};

}  // namespace orlo::testing
