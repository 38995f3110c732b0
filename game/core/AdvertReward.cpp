// The installed advert-reward provider.
#include "game/core/AdvertReward.h"

namespace game {

namespace {

// Holds the one advert provider in a function-local static, built on first use and never left
// null.
std::unique_ptr<AdvertRewardProvider>& Installed() {
    static std::unique_ptr<AdvertRewardProvider> provider = std::make_unique<PayAtOnceAdvertRewards>();
    return provider;
}

}  // namespace

AdvertRewardProvider& AdvertReward::Provider() {
    return *Installed();
}

void AdvertReward::SetProvider(std::unique_ptr<AdvertRewardProvider> provider) {
    // Replacing the provider destroys the old one, so a reference from Provider() must not be kept
    // across this call.
    Installed() = provider ? std::move(provider) : std::make_unique<PayAtOnceAdvertRewards>();
}

}  // namespace game
