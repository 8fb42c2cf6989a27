#pragma once

#include <string>

#include "common/PackageObjects.h"
#include "platform/Catalogue.h"
#include "platform/PackageFileChecks.h"
#include "platform/RequestEnvelope.h"
#include "platform/ServiceAnswer.h"

// The developer-information requests on games, packages and versions. Each checks that its
// token belongs to a session and that the game belongs to that session's account.
namespace orlo::devserver {

// "/Game/GameIdNames": [{"GameId","GameName"}...] of the account.
ServiceAnswer HandleGameList(Catalogue& catalogue, const RequestJson& request);
// "/BoxExtension/Packages": the game's packages, newest first, states as of now.
ServiceAnswer HandlePackageList(Catalogue& catalogue, const RequestJson& request);
// "/BoxExtension/AppVersionName": the name the next version of a branch gets.
ServiceAnswer HandleVersionName(Catalogue& catalogue, const RequestJson& request);
// "/BoxExtension/AppVersion": a new current version of a branch from a fully built package.
ServiceAnswer HandleAddVersion(Catalogue& catalogue, const RequestJson& request);
// "/BoxExtension/AppVersiond"
ServiceAnswer HandleDeleteVersion(Catalogue& catalogue, const RequestJson& request);
// "/BoxExtension/packaged": refused while a version uses the package.
ServiceAnswer HandleDeletePackage(Catalogue& catalogue, const RequestJson& request);
// Where registration looks for the file of a package and has it checked.
struct PackageFiles {
    PackageObjects& objects;
    PackageFileChecks& checks;
};
// "/BoxExtension/Package": registers an uploaded package and starts its simulated build. The
// file must be stored, as "<gameId>/app/<gameId>_<md5>" and a four-character extension in the
// platform's bucket, with the registered size in MiB; the build checks its MD5. Without `files`
// (no object store) nothing can be registered.
ServiceAnswer HandleRegisterPackage(Catalogue& catalogue, const RequestJson& request,
                                    BuildOutcome outcome, const PackageFiles* files);
// "/Box/GameInfo": name and icon address of any game; `publicUrl` is this service's address.
ServiceAnswer HandleGameInfo(Catalogue& catalogue, const RequestJson& request,
                             const std::string& publicUrl);

}  // namespace orlo::devserver
