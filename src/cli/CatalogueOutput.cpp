/*
 * Renders the catalogue's games and packages for the command line, either as fixed-width text
 * tables or as compact JSON from rapidjson's Writer. Names and digests from the service are
 * treated as ANSI text and converted to UTF-8 before output; numbers are written as they are. One
 * helper writes every package object, so the list and single-package forms carry the same members,
 * including the state name and whether the state is final. Every returned string ends with a
 * newline.
 */
#include "cli/CatalogueOutput.h"

#include <cstdio>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "cli/BuildState.h"
#include "core/LocalTime.h"
#include "core/TextConversion.h"

namespace orlo::cli {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// rapidjson expects UTF-8 here. The explicit length means the string is not cut at an embedded
// NUL.
void WriteText(JsonWriter& writer, const char* name, const std::string& ansiText) {
    const std::string utf8 = core::AnsiToUtf8(ansiText);
    writer.Key(name);
    writer.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// Widened to 64 bits because FormatLocalTime takes a pointer to 64-bit seconds. For example,
// 1700000000 becomes a local date and time such as "2023-11-14 ...", depending on the time zone.
std::string UploadTimeText(std::int32_t uploadTime) {
    const std::int64_t seconds = uploadTime;
    return core::FormatLocalTime("%Y-%m-%d %H:%M:%S", &seconds);
}

void WritePackage(JsonWriter& writer, const service::PackageInformation& package) {
    writer.StartObject();
    writer.Key("packageId");
    writer.Int(package.packageId);
    WriteText(writer, "name", package.packageName);
    WriteText(writer, "md5", package.md5);
    writer.Key("sizeMiB");
    writer.Int(package.size);
    writer.Key("uploadTime");
    writer.Int(package.uploadTime);
    writer.Key("state");
    writer.Int(package.packageState);
    writer.Key("stateName");
    writer.String(BuildStateName(package.packageState).c_str());
    writer.Key("final");
    // The final flag repeats IsFinalBuildState, so JSON readers need no copy of the state table.
    writer.Bool(IsFinalBuildState(package.packageState));
    writer.EndObject();
}

}  // namespace

std::string GamesTable(const service::AppList& games) {
    std::string table = "GAME ID     NAME\n";
    for (const auto& game : games) {
        char line[32];
        // %-11d plus one space puts every name at column 12. That matches the header, where "GAME
        // ID" is 7 characters followed by 5 spaces.
        std::snprintf(line, sizeof line, "%-11d ", game->gameId);
        table += line + core::AnsiToUtf8(game->gameName) + "\n";
    }
    return table;
}

std::string GamesJson(const service::AppList& games) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const auto& game : games) {
        writer.StartObject();
        writer.Key("gameId");
        writer.Int(game->gameId);
        WriteText(writer, "name", game->gameName);
        writer.EndObject();
    }
    writer.EndArray();
    return std::string(buffer.GetString()) + "\n";
}

std::string PackagesTable(const service::PackageList& packages) {
    std::string table =
        "PACKAGE ID  STATE                   SIZE MiB  UPLOADED             MD5                   "
        "            NAME\n";
    for (const auto& package : packages) {
        // For example, state 100 gives "done (100)" and state 0 gives "waiting (0)", both padded
        // to 23 columns below.
        const std::string state = BuildStateName(package->packageState) + " (" +
                                  std::to_string(package->packageState) + ")";
        // The name is appended after the buffer is formatted, so only the fixed columns must fit
        // in 160 bytes. snprintf cuts those columns off rather than writing past the buffer.
        char line[160];
        std::snprintf(line, sizeof line, "%-11d %-23s %8d  %-19s  %-32s  ", package->packageId,
                      state.c_str(), package->size, UploadTimeText(package->uploadTime).c_str(),
                      package->md5.c_str());
        table += line + core::AnsiToUtf8(package->packageName) + "\n";
    }
    return table;
}

std::string PackagesJson(const service::PackageList& packages) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartArray();
    for (const auto& package : packages)
        WritePackage(writer, *package);
    writer.EndArray();
    // GetString returns the buffer's null-terminated text, and a newline is added for terminal
    // output.
    return std::string(buffer.GetString()) + "\n";
}

std::string PackageJson(const service::PackageInformation& package) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    WritePackage(writer, package);
    return std::string(buffer.GetString()) + "\n";
}

// Wraps one UTF-8 string in a one-member object. For example, TextJson("versionName", "1.2")
// returns {"versionName":"1.2"} followed by a newline.
std::string TextJson(const char* member, const std::string& utf8) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key(member);
    writer.String(utf8.c_str(), static_cast<rapidjson::SizeType>(utf8.size()));
    writer.EndObject();
    return std::string(buffer.GetString()) + "\n";
}

}  // namespace orlo::cli
