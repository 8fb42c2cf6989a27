#pragma once

#include "platform/Catalogue.h"

namespace orlo::devserver {

// The demo account and its data, written on the first start with an empty catalogue:
//   "demo" / "demo1234": games 1001 "星海远征", 1002 "Pixel Harbor", 1003 "Lantern Tales" and
//   1004 "Quiet Meadow" (no packages), packages in several build states (one of them still
//   building when the server starts), and versions that hold some packages;
//   "other" / "other1234": game 2001, for checks across accounts.
void SeedDemoCatalogue(Catalogue& catalogue);

}  // namespace orlo::devserver
