// The local test ads' look: a light strip with a framed "TEST AD" banner, and a dark full-screen
// card with the ad's kind, its unit, a countdown bar and then a close control.
#include "engine/ads/ad_drawing.h"

#include <cmath>
#include <string>

#include "engine/ads/ad_layout.h"
#include "engine/ads/local_ad_sdk.h"

namespace engine {

namespace {

const Color kStrip{0.12f, 0.12f, 0.14f, 1.0f};
const Color kBannerFace{0.98f, 0.85f, 0.25f, 1.0f};
const Color kBannerText{0.1f, 0.1f, 0.1f, 1.0f};
const Color kCover{0.03f, 0.04f, 0.08f, 0.97f};
const Color kCard{0.16f, 0.22f, 0.42f, 1.0f};
const Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const Color kTrack{0.3f, 0.3f, 0.35f, 1.0f};
const Color kFill{0.98f, 0.85f, 0.25f, 1.0f};
const Color kClose{0.85f, 0.2f, 0.2f, 1.0f};

ScreenRect centred(const ScreenSize& screen, float cy, Vec2 size) {
    const float s = screen.ui_scale();
    const Vec2 c{screen.width * 0.5f, screen.height * cy};
    return ScreenRect{c - size * (0.5f * s), c + size * (0.5f * s)};
}

// Every shown banner looks the same: its unit is the game's configuration, not for a player.
void draw_banner(const ScreenSize& screen, UiBuilder& ui, QuadBatch& out) {
    const ScreenRect strip = banner_strip_rect(screen);
    out.add_rect(strip.min, strip.max, kStrip);
    const ScreenRect ad = banner_ad_rect(screen);
    out.add_rect(ad.min, ad.max, kBannerFace);
    ui.add_text(ad, "TEST AD", 18.0f, kBannerText, screen, out);
}

void draw_overlay(const AdOverlay& overlay, float total, const ScreenSize& screen, UiBuilder& ui,
                  QuadBatch& out) {
    out.add_rect({0.0f, 0.0f}, {screen.width, screen.height}, kCover);
    const ScreenRect card = centred(screen, 0.55f, {720.0f, 360.0f});
    out.add_rect(card.min, card.max, kCard);
    const bool rewarded = overlay.kind == AdOverlayKind::Rewarded;
    ui.add_text(centred(screen, 0.68f, {700.0f, 60.0f}), rewarded ? "REWARDED VIDEO" : "AD", 44.0f,
                kText, screen, out);
    ui.add_text(centred(screen, 0.58f, {700.0f, 40.0f}), overlay.unit, 22.0f, kText, screen, out);

    const ScreenRect track = centred(screen, 0.45f, {520.0f, 20.0f});
    out.add_rect(track.min, track.max, kTrack);
    const float done = total > 0.0f ? 1.0f - overlay.seconds_left / total : 1.0f;
    out.add_rect(track.min, {track.min.x + (track.max.x - track.min.x) * done, track.max.y}, kFill);
    if (overlay.seconds_left > 0.0f) {
        const int left = int(std::ceil(overlay.seconds_left));
        const std::string what = rewarded ? "Reward in " : "Close in ";
        ui.add_text(centred(screen, 0.38f, {700.0f, 40.0f}), what + std::to_string(left), 26.0f,
                    kText, screen, out);
        return;
    }
    ui.add_text(centred(screen, 0.38f, {700.0f, 40.0f}),
                rewarded ? "Reward earned" : "Tap X to close", 26.0f, kText, screen, out);
    const ScreenRect close = ad_close_rect(screen);
    out.add_rect(close.min, close.max, kClose);
    ui.add_text(close, "X", 32.0f, kText, screen, out);
}

} // namespace

void build_ad_quads(const AdSdk& sdk, const ScreenSize& screen, UiBuilder& ui, QuadBatch& out) {
    const auto* local = dynamic_cast<const LocalAdSdk*>(&sdk);
    if (local == nullptr)
        return;
    if (local->banner())
        draw_banner(screen, ui, out);
    if (const auto& overlay = local->overlay())
        draw_overlay(*overlay, local->overlay_seconds(), screen, ui, out);
}

} // namespace engine
