#pragma once

#include "platform/Catalogue.h"
#include "platform/RequestEnvelope.h"
#include "platform/ServiceAnswer.h"

namespace orlo::devserver {

// "/Handler/Data.ashx" request code 10001: checks the account name and password credential and
// the machine credential (the check value of {"mac":"<hex address>"}), opens a session and
// answers the signed-in user's fields; its "UserId" is the token of later requests.
ServiceAnswer HandleSignIn(Catalogue& catalogue, const RequestJson& request);

}  // namespace orlo::devserver
