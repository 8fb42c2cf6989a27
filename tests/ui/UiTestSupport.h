#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QString>

#include <gtest/gtest.h>

#include "core/UserConfig.h"
#include "service/ServiceClient.h"
#include "window/WindowImplBase.h"

namespace orlo::testing {

inline constexpr char kDemoUser[] = "demo";
inline constexpr char kDemoPassword[] = "demo1234";
// MD5 of the demo password, as the service expects it and the configuration keeps it.
inline constexpr char kDemoPasswordDigest[] = "6e9bece1914809fb8493146417e722f6";

// A service client that talks to `accountUrl` (and the developer service at the same place),
// sending a fixed machine credential instead of waiting for this machine's identity.
std::unique_ptr<service::ServiceClient> MakeServiceClient(const std::string& accountUrl,
                                                          service::TransferLimits limits = {});

// Signs `client` in with the demo account; a failure carries the service's text.
::testing::AssertionResult SignInDemo(service::ServiceClient& client);

// An address on loopback where nothing listens.
std::string ClosedLoopbackUrl();

// The first open window of `className`, or null. UI thread only.
template <typename Window = window::WindowImplBase>
Window* FindOpenWindow(const QString& className) {
    return dynamic_cast<Window*>(
        window::WindowFromHandle(window::FindWindowByClassName(className)));
}

}  // namespace orlo::testing
