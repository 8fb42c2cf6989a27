/*
 * Shared first checks of developer requests. Each returns either the value it looked up or the
 * refusal the handler should answer with unchanged.
 */
#include "platform/DeveloperAccess.h"

namespace orlo::devserver {

std::variant<std::int64_t, ServiceAnswer> AccountOfToken(Catalogue& catalogue,
                                                         const std::optional<std::string>& token) {
    if (!token)
        return Refuse(kMalformedRequest, "请求格式错误: token");
    if (const auto account = catalogue.AccountOfSession(*token))
        return *account;
    return Refuse(kNotSignedIn, "登录已失效，请重新登录");
}

std::variant<Game, ServiceAnswer> GameOfAccount(Catalogue& catalogue, std::int64_t accountId,
                                                const std::optional<std::int32_t>& gameId) {
    if (!gameId)
        return Refuse(kMalformedRequest, "请求格式错误: appId");
    const auto game = catalogue.FindGame(*gameId);
    // An unknown game and another account's game get the same refusal.
    if (!game || game->accountId != accountId)
        return Refuse(kNotYourGame, "无权操作该游戏");
    return *game;
}

}  // namespace orlo::devserver
