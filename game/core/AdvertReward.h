// The advert-reward service: asked for a rewarded advert (free keys, free hoverboards, the results
// page's double coins), it answers once whether the advert was watched to its end. The platform
// supplies the provider; this platform has no advertising, so its provider answers "watched" at once.
#pragma once

#include <functional>
#include <memory>

namespace game {

class AdvertRewardProvider {
  public:
    virtual ~AdvertRewardProvider() = default;
    // Whether a rewarded advert can be asked for now (no service, no offer).
    virtual bool CanPay() const = 0;
    // Plays a rewarded advert; `done(true)` when it was watched to its end, `done(false)` otherwise.
    virtual void Request(std::function<void(bool watched)> done) = 0;
};

// No adverts on this platform: every request is paid at once, in the call itself.
class PayAtOnceAdvertRewards : public AdvertRewardProvider {
  public:
    bool CanPay() const override { return true; }
    void Request(std::function<void(bool)> done) override {
        if (done) done(true);
    }
};

class AdvertReward {
  public:
    // The platform's provider (the pay-at-once one unless another is installed); never null.
    static AdvertRewardProvider& Provider();
    // Installs a provider (null: the pay-at-once one again). Tests install one that declines.
    static void SetProvider(std::unique_ptr<AdvertRewardProvider> provider);
    static bool CanPay() { return Provider().CanPay(); }
    static void Request(std::function<void(bool)> done) { Provider().Request(std::move(done)); }
};

}  // namespace game
