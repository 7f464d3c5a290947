// The no-fill ad SDK: the calls are recorded, the loads fail, nothing is ever shown.
#include "engine/ads/no_fill_ad_sdk.h"

namespace engine {

void NoFillAdSdk::initialise(std::function<void()> done) {
    record("initialise");
    if (done)
        done();
}

BannerAd NoFillAdSdk::create_banner(const std::string& unit, BannerSize, BannerPosition) {
    const uint32_t id = new_id();
    units_[id] = unit;
    record("create_banner", unit, id);
    return BannerAd{id};
}

void NoFillAdSdk::fail_later(uint32_t ad, std::string unit) {
    pending_.push_back(AdLoadFailure{ad, std::move(unit), kNoFill});
}

void NoFillAdSdk::load_banner(BannerAd banner, const AdRequest&) {
    record("load_banner", {}, banner.id);
    if (auto it = units_.find(banner.id); it != units_.end())
        fail_later(banner.id, it->second);
}

void NoFillAdSdk::show_banner(BannerAd banner) {
    record("show_banner", {}, banner.id); // an unfilled banner shows nothing
}

RewardedVideo NoFillAdSdk::rewarded_video() {
    const uint32_t id = rewarded_id();
    record("fetch_rewarded", {}, id);
    return RewardedVideo{id};
}

void NoFillAdSdk::load_rewarded(RewardedVideo video, const AdRequest&, const std::string& unit) {
    record("load_rewarded", unit, video.id);
    if (is_rewarded(video.id))
        fail_later(video.id, unit);
}

// No load ever completes, so the handlers would never run: they are not kept.
void NoFillAdSdk::on_rewarded_loaded(RewardedVideo video, Ref<Component>, AdLoadedHandler) {
    record("subscribe_rewarded_loaded", {}, video.id);
}

void NoFillAdSdk::on_rewarded_reward(RewardedVideo video, Ref<Component>, AdRewardHandler) {
    record("subscribe_rewarded_reward", {}, video.id);
}

void NoFillAdSdk::show_rewarded(RewardedVideo video) {
    record("show_rewarded", {}, video.id);
}

InterstitialAd NoFillAdSdk::create_interstitial(const std::string& unit) {
    const uint32_t id = new_id();
    units_[id] = unit;
    record("create_interstitial", unit, id);
    return InterstitialAd{id};
}

void NoFillAdSdk::load_interstitial(InterstitialAd ad, const AdRequest&) {
    record("load_interstitial", {}, ad.id);
    if (auto it = units_.find(ad.id); it != units_.end())
        fail_later(ad.id, it->second);
}

void NoFillAdSdk::on_interstitial_loaded(InterstitialAd ad, Ref<Component>, AdLoadedHandler) {
    record("subscribe_interstitial_loaded", {}, ad.id);
}

void NoFillAdSdk::show_interstitial(InterstitialAd ad) {
    record("show_interstitial", {}, ad.id);
}

void NoFillAdSdk::pump(float) {
    for (AdLoadFailure& f : pending_)
        failures_.push_back(std::move(f));
    pending_.clear();
}

} // namespace engine
