// The local ad SDK: recorded calls, loads that complete on a later frame, and the overlay of a
// shown ad with its countdown and close.
#include "engine/ads/local_ad_sdk.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"

namespace engine {

// Time here moves only through pump(). A load call queues a PendingLoad, pump() counts it down,
// and complete() marks the ad loaded and calls its handlers. Showing an interstitial or the
// rewarded video uses up that loaded mark and fills the single overlay, which run_overlay() counts
// down and then clears or leaves for close_overlay(). Banners stay outside the overlay. Ids of all
// three kinds come from one counter that starts at 1, so 0 means no ad.
LocalAdSdk::LocalAdSdk(Log* log, LocalAdOptions options) : log_(log), options_(options) {
    options_.load_frames = std::max(1, options_.load_frames);
}

// Only exceptions derived from std::exception are caught. The log may be null, and then the
// failure is dropped without a message.
void LocalAdSdk::guarded(const char* what, const std::function<void()>& f) {
    // A failing handler ends its own work only, as a failing hook does.
    try {
        f();
    } catch (const std::exception& e) {
        if (log_ != nullptr)
            log_->error(std::string("ad handler (") + what + ") failed: " + e.what());
    }
}

// The completion runs before this call returns, so whatever it uses must be ready beforehand. An
// empty function is accepted.
void LocalAdSdk::initialise(std::function<void()> done) {
    record("initialise");
    // Nothing to set up locally; the completion comes at once, like a cached initialisation.
    if (done)
        guarded("initialise", done);
}

AdRequest LocalAdSdk::build_request() {
    return AdRequest{};
}

BannerAd LocalAdSdk::create_banner(const std::string& unit, BannerSize, BannerPosition) {
    const uint32_t id = new_id();
    banners_[id] = Banner{unit};
    record("create_banner", unit, id);
    return BannerAd{id};
}

// Each call queues its own entry, so loading a banner twice completes twice. The entry carries the
// frame count from the options.
void LocalAdSdk::load_banner(BannerAd banner, const AdRequest&) {
    record("load_banner", {}, banner.id);
    auto it = banners_.find(banner.id);
    if (it != banners_.end())
        pending_.push_back(
            PendingLoad{LoadKind::Banner, banner.id, it->second.unit, options_.load_frames});
}

// A banner may be shown before its load completes; banner() reports it from then on. Showing
// another known banner replaces it.
void LocalAdSdk::show_banner(BannerAd banner) {
    record("show_banner", {}, banner.id);
    if (banners_.count(banner.id) != 0)
        shown_banner_ = banner.id;
}

std::optional<ShownBanner> LocalAdSdk::banner() const {
    // Before the first show the id is 0, which no banner has, so the search finds nothing.
    auto it = banners_.find(shown_banner_);
    if (it == banners_.end() || !it->second.loaded)
        return std::nullopt;
    return ShownBanner{it->first, it->second.unit};
}

RewardedVideo LocalAdSdk::rewarded_video() {
    const uint32_t id = rewarded_id();
    record("fetch_rewarded", {}, id);
    return RewardedVideo{id};
}

void LocalAdSdk::load_rewarded(RewardedVideo video, const AdRequest&, const std::string& unit) {
    record("load_rewarded", unit, video.id);
    if (is_rewarded(video.id))
        pending_.push_back(PendingLoad{LoadKind::Rewarded, video.id, unit, options_.load_frames});
}

void LocalAdSdk::on_rewarded_loaded(RewardedVideo video, Ref<Component> owner,
                                    AdLoadedHandler handler) {
    record("subscribe_rewarded_loaded", {}, video.id);
    if (is_rewarded(video.id))
        rewarded_loaded_handlers_.add(owner, std::move(handler));
}

void LocalAdSdk::on_rewarded_reward(RewardedVideo video, Ref<Component> owner,
                                    AdRewardHandler handler) {
    record("subscribe_rewarded_reward", {}, video.id);
    if (is_rewarded(video.id))
        reward_handlers_.add(owner, std::move(handler));
}

void LocalAdSdk::show_rewarded(RewardedVideo video) {
    record("show_rewarded", {}, video.id);
    // A video plays once per load, and not over another ad.
    if (!is_rewarded(video.id) || !rewarded_loaded_ || overlay_)
        return;
    rewarded_loaded_ = false;
    reward_paid_ = false;
    overlay_ =
        AdOverlay{AdOverlayKind::Rewarded, video.id, rewarded_unit_, options_.overlay_seconds};
}

InterstitialAd LocalAdSdk::create_interstitial(const std::string& unit) {
    const uint32_t id = new_id();
    interstitials_[id].unit = unit;
    record("create_interstitial", unit, id);
    return InterstitialAd{id};
}

void LocalAdSdk::load_interstitial(InterstitialAd ad, const AdRequest&) {
    record("load_interstitial", {}, ad.id);
    auto it = interstitials_.find(ad.id);
    if (it != interstitials_.end())
        pending_.push_back(
            PendingLoad{LoadKind::Interstitial, ad.id, it->second.unit, options_.load_frames});
}

void LocalAdSdk::on_interstitial_loaded(InterstitialAd ad, Ref<Component> owner,
                                        AdLoadedHandler handler) {
    record("subscribe_interstitial_loaded", {}, ad.id);
    auto it = interstitials_.find(ad.id);
    if (it != interstitials_.end())
        it->second.loaded_handlers.add(owner, std::move(handler));
}

void LocalAdSdk::show_interstitial(InterstitialAd ad) {
    record("show_interstitial", {}, ad.id);
    auto it = interstitials_.find(ad.id);
    // Only a loaded ad shows, once per load, and not over another ad.
    if (it == interstitials_.end() || !it->second.loaded || overlay_)
        return;
    it->second.loaded = false;
    overlay_ =
        AdOverlay{AdOverlayKind::Interstitial, ad.id, it->second.unit, options_.overlay_seconds};
}

void LocalAdSdk::complete(const PendingLoad& load) {
    const AdSender sender{load.ad};
    switch (load.kind) {
    case LoadKind::Banner:
        // The load call checked the id and banners are not erased, so the index finds an existing
        // entry.
        banners_[load.ad].loaded = true;
        break;
    case LoadKind::Rewarded:
        // The mark and unit are set before the handlers run, so a handler can show the video
        // straight away.
        rewarded_loaded_ = true;
        rewarded_unit_ = load.unit;
        guarded("rewarded loaded", [&] { rewarded_loaded_handlers_.call(sender); });
        break;
    case LoadKind::Interstitial: {
        // A handler may create further interstitials while this reference is in use; inserting
        // into a std::map leaves references to its other elements valid.
        Interstitial& ad = interstitials_[load.ad];
        ad.loaded = true;
        guarded("interstitial loaded", [&] { ad.loaded_handlers.call(sender); });
        break;
    }
    }
}

void LocalAdSdk::run_overlay(float dt) {
    if (!overlay_)
        return;
    // Stopping at 0 gives close_overlay() an exact end to test: 0.25 s left and a step of 0.5 give
    // 0, not -0.25.
    overlay_->seconds_left = std::max(0.0f, overlay_->seconds_left - dt);
    if (overlay_->seconds_left > 0.0f)
        return;
    // An overlay waiting to be closed comes through here on every pump with its countdown at 0.
    // The flag, set before the handlers are called, keeps the reward from being paid again.
    if (overlay_->kind == AdOverlayKind::Rewarded && !reward_paid_) {
        // Watched to the end: the reward is earned once per showing.
        reward_paid_ = true;
        const AdSender sender{overlay_->ad};
        const AdReward reward{"coins", 1.0};
        guarded("rewarded reward", [&] { reward_handlers_.call(sender, reward); });
    }
    if (options_.close_by_itself)
        overlay_.reset();
}

void LocalAdSdk::pump(float dt) {
    // The overlay moves on first, so that an ad shown from this pump's events starts its
    // countdown whole on the next frame.
    run_overlay(dt);
    std::vector<PendingLoad> due;
    // With load_frames at 3, a load has 2, 1 and then 0 frames left, and completes in the third
    // pump after the request.
    for (PendingLoad& load : pending_)
        --load.frames_left;
    // The stable partition keeps the order of the requests, so loads due in the same frame raise
    // their events in the order they were made.
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [](const PendingLoad& l) { return l.frames_left > 0; });
    // Due loads leave pending_ before any handler runs. A handler may request another load, and
    // that push_back could invalidate a loop over pending_; the new load starts counting on the
    // next pump.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(pending_.end()));
    pending_.erase(split, pending_.end());
    for (const PendingLoad& load : due)
        complete(load);
}

// Also returns false when nothing is showing. With a 5 s countdown and steps of 0.5 s, the first
// close to succeed comes after the tenth pump.
bool LocalAdSdk::close_overlay() {
    if (!overlay_ || overlay_->seconds_left > 0.0f)
        return false;
    overlay_.reset();
    return true;
}

} // namespace engine
