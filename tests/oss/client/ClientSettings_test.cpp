/*
 * Pins the default client settings that the upload relies on, and the form of the User-Agent
 * string.
 */
#include "oss/client/ClientSettings.h"

#include <gtest/gtest.h>

#include "core/BuildConfig.h"

namespace CloudStorage::OSS {
namespace {

TEST(ClientSettingsTest, DefaultsAreWhatTheUploadUses) {
    const ClientSettings settings;
    // Up to 16 connections, a 10 s connect timeout and a 5 s stall timeout.
    EXPECT_EQ(settings.maxConnections, 16u);
    EXPECT_EQ(settings.connectTimeoutMs, 10000);
    EXPECT_EQ(settings.stallTimeoutMs, 5000);
    // A retry strategy is present by default, so a client built from plain settings retries
    // without extra setup.
    EXPECT_NE(settings.retryStrategy, nullptr);
    EXPECT_TRUE(settings.proxyHost.empty());
    EXPECT_TRUE(settings.verifyTls);
    EXPECT_FALSE(settings.isCustomDomain);
    EXPECT_TRUE(settings.enableCrc64);
    EXPECT_TRUE(settings.enableClockSkewAdjustment);
    // By default, no rate limiter is set in either direction.
    EXPECT_EQ(settings.sendRateLimiter, nullptr);
    EXPECT_EQ(settings.receiveRateLimiter, nullptr);
}

TEST(ClientSettingsTest, UserAgentNamesProgramVersionAndPlatform) {
    // For example: "orlo-devtool/" followed by kVersion, then " (Linux)".
    EXPECT_EQ(ClientSettings().userAgent,
              std::string("orlo-devtool/") + orlo::build::kVersion + " (Linux)");
}

}  // namespace
}  // namespace CloudStorage::OSS
