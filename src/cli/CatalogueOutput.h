#pragma once

#include <string>

#include "service/AppInformation.h"
#include "service/PackageInformation.h"

// How the catalogue is shown: readable tables for people, JSON for scripts.
namespace orlo::cli {

std::string GamesTable(const service::AppList& games);
std::string GamesJson(const service::AppList& games);
std::string PackagesTable(const service::PackageList& packages);
std::string PackagesJson(const service::PackageList& packages);
std::string PackageJson(const service::PackageInformation& package);
// {"<member>":"<utf8 text>"} with the text escaped.
std::string TextJson(const char* member, const std::string& utf8);

}  // namespace orlo::cli
