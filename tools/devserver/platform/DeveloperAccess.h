#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/Catalogue.h"
#include "platform/ServiceAnswer.h"

namespace orlo::devserver {

// The account whose session `token` belongs to, or the refusal to answer with.
std::variant<std::int64_t, ServiceAnswer> AccountOfToken(Catalogue& catalogue,
                                                         const std::optional<std::string>& token);

// The game `gameId` when the account manages it, or the refusal to answer with.
std::variant<Game, ServiceAnswer> GameOfAccount(Catalogue& catalogue, std::int64_t accountId,
                                                const std::optional<std::int32_t>& gameId);

}  // namespace orlo::devserver
