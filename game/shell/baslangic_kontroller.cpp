// The level controller's start-up, its frame step over the score label and the rank table, and
// its buttons. A missing scene reference ends the step that needed it, with a logged error.
#include "game/shell/baslangic_kontroller.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <optional>
#include <stdexcept>

#include "engine/math/number_text.h"
#include "engine/runtime/engine.h"
#include "engine/store/settings_store.h"
#include "engine/ui/image.h"
#include "game/ads/ad_units.h"
#include "game/ads/reload_countdown.h"
#include "game/ads/rewarded_request.h"
#include "game/online/player_requests.h"
#include "game/online/required_ref.h"
#include "game/shell/progress.h"

namespace game {

namespace {

using online::required;

// One row of the rank table. The badge is a pointer to member, so a single constant table serves
// every controller; `follow_score` applies it with `this->*`.
struct Rank {
    engine::Ref<engine::Object> baslangic_kontroller::*badge;
    const char* badge_name;
    float threshold; // passed when the level score is strictly above it
    const char* number;
    bool opens_portal;
};

// In the order of progress::kRankSuffixes: row i owns the mark prefix + kRankSuffixes[i].
const Rank kRanks[4] = {
    {&baslangic_kontroller::rakam2, "rakam2", 10000.0f, "2", false},
    {&baslangic_kontroller::rakam3, "rakam3", 20000.0f, "3", false},
    {&baslangic_kontroller::rakam4, "rakam4", 35000.0f, "4", false},
    {&baslangic_kontroller::rakam5, "rakam5", 50000.0f, "5", true},
};

const char* const kPortalOpened = "PORTAL ACILDI";

// Returns the badge's Image or throws with the field's name, as `required` does for an unset
// reference, so `follow_score` ends there for that frame.
engine::Image& picture_of(engine::Object& badge, const char* what) {
    if (auto* image = badge.get_component<engine::Image>())
        return *image;
    throw std::runtime_error(std::string("baslangic_kontroller.") + what + " has no Image");
}

} // namespace

void baslangic_kontroller::describe(engine::ClassInfo<baslangic_kontroller>& c) {
    c.field("puanYazi", &baslangic_kontroller::puanYazi)
        .field("oyuncuYazi", &baslangic_kontroller::oyuncuYazi)
        .field("puanSlider", &baslangic_kontroller::puanSlider)
        .field("rakam2", &baslangic_kontroller::rakam2)
        .field("rakam3", &baslangic_kontroller::rakam3)
        .field("rakam4", &baslangic_kontroller::rakam4)
        .field("rakam5", &baslangic_kontroller::rakam5)
        .field("sari", &baslangic_kontroller::sari)
        .field("seviyepanel", &baslangic_kontroller::seviyepanel)
        .field("seviyeYazi", &baslangic_kontroller::seviyeYazi)
        .field("seviyeUyari", &baslangic_kontroller::seviyeUyari)
        .field("testt", &baslangic_kontroller::testt)
        .field("portal", &baslangic_kontroller::portal)
        .field("cikar", &baslangic_kontroller::cikar)
        .field("playprefsBolumNo", &baslangic_kontroller::playprefsBolumNo)
        .field("puanart", &baslangic_kontroller::puanart)
        .field("mevcutBolum", &baslangic_kontroller::mevcutBolum);
    c.op("tesbtn", &baslangic_kontroller::tesbtn)
        .op("seviyekapat", &baslangic_kontroller::seviyekapat)
        .op("cikisBtn", &baslangic_kontroller::cikisBtn)
        .op("puanarttir", &baslangic_kontroller::puanarttir)
        .op("veriGuncelle", &baslangic_kontroller::veriGuncelle)
        .op("requestRewardedAd", &baslangic_kontroller::requestRewardedAd)
        .op("requestFullScreenAd", &baslangic_kontroller::requestFullScreenAd);
}

void baslangic_kontroller::start() {
    start_ad_placements();
    show_stored_player();
    arm_rank_marks();
    show_portal_if_opened();
    raise_current_level();
}

// Both unit ids and the rewarded-video object must be set before `requestRewardedAd`, which uses
// the id and the object as they stand.
void baslangic_kontroller::start_ad_placements() {
    _rewardedAdID = engine().config(ads::kRewardedUnitSetting, ads::kDefaultRewardedUnit);
    _fullScreenAdId = engine().config(ads::kInterstitialUnitSetting, ads::kDefaultInterstitialUnit);
    engine().ads().initialise([] {});
    _rewardBasedVideoAd = engine().ads().rewarded_video();
    requestRewardedAd();
}

// While the countdown reports nothing due, this does nothing. Once it does, the rewarded-video
// object is taken from the SDK again before the new request.
void baslangic_kontroller::run_ad_reload_countdown() {
    if (!ads::run_reload_countdown(countdownTo, engine().delta_time()))
        return;
    _rewardBasedVideoAd = engine().ads().rewarded_video();
    requestRewardedAd();
}

void baslangic_kontroller::requestRewardedAd() {
    ads::request_rewarded_video(*this, _rewardBasedVideoAd, _rewardedAdID,
                                [this](const engine::AdSender& sender, const engine::AdReward& r) {
                                    HandleRewardBasedVideoRewarded(sender, r);
                                });
}

void baslangic_kontroller::HandleRewardBasedVideoRewarded(const engine::AdSender&,
                                                          const engine::AdReward&) {}

// Uses the unit id read in `start_ad_placements`, so it has to run after `start`.
void baslangic_kontroller::requestFullScreenAd() {
    engine::AdSdk& sdk = engine().ads();
    _fullscreenAd = sdk.create_interstitial(_fullScreenAdId);
    sdk.load_interstitial(_fullscreenAd, sdk.build_request());
    // Shows the interstitial held when the handler runs: a later request's, if one replaced it.
    sdk.on_interstitial_loaded(_fullscreenAd, this, [this, &sdk](const engine::AdSender&) {
        sdk.show_interstitial(_fullscreenAd);
    });
}

// Testing `has` first lets a missing name show as "-", while a stored empty name shows as empty
// text.
void baslangic_kontroller::show_stored_player() {
    const engine::SettingsStore& store = engine().store();
    required(puanYazi, "baslangic_kontroller.puanYazi").text =
        store.has(progress::kScore) ? std::to_string(store.get_int(progress::kScore)) : "0";
    required(oyuncuYazi, "baslangic_kontroller.oyuncuYazi").text =
        store.has(progress::kPlayerName) ? store.get_text(progress::kPlayerName) : "-";
}

// Only absent marks are written. A rank already announced keeps its mark on later visits, so its
// pop-up does not return each time the level starts.
void baslangic_kontroller::arm_rank_marks() {
    engine::SettingsStore& store = engine().store();
    for (const char* suffix : progress::kRankSuffixes) {
        const std::string key = playprefsBolumNo + suffix;
        if (!store.has(key))
            store.set_int(key, progress::kRankArmed);
    }
}

void baslangic_kontroller::show_portal_if_opened() {
    // The portal is announced once; a player who left before walking through finds it open on
    // the next visit, or the next level would stay out of reach.
    const std::string key = playprefsBolumNo + progress::kRankSuffixes[std::size(kRanks) - 1];
    if (engine().store().get_int(key) == progress::kRankAnnounced)
        required(portal, "baslangic_kontroller.portal").set_active(true);
}

// With 3 stored, entering level 2 leaves 3; with 1 stored, it becomes 2.
void baslangic_kontroller::raise_current_level() {
    engine::SettingsStore& store = engine().store();
    // A level reached earlier and higher stays the current one.
    if (store.get_int(progress::kCurrentLevel) <= mevcutBolum)
        store.set_int(progress::kCurrentLevel, mevcutBolum);
}

// The countdown goes first because `follow_score` throws on a missing reference, which would
// otherwise stop the ad reload as well.
void baslangic_kontroller::update() {
    run_ad_reload_countdown();
    follow_score();
}

// Runs each frame: reads the total from the label, derives the level's own score, moves the
// slider, then walks the rank table. Badges follow the score on every pass, while the pop-up is
// tied to the stored mark and appears once per rank.
void baslangic_kontroller::follow_score() {
    // The label, not the store, drives the display: pickups write each new total into it.
    std::optional<double> shown =
        engine::parse_decimal(required(puanYazi, "baslangic_kontroller.puanYazi").text);
    // A label that holds no number leaves the slider, badges and marks as they were.
    if (!shown)
        return;
    // `cikar` is taken off the total, so the slider and the thresholds measure the score above
    // that offset.
    const float s = static_cast<float>(*shown) - static_cast<float>(cikar);
    // Scales 50000 to 1, the same score as the last rank's threshold: 25000 / 5 = 5000, and 5000 /
    // 10000 = 0.5.
    required(puanSlider, "baslangic_kontroller.puanSlider").value = (s / 5.0f) / 10000.0f;

    engine::SettingsStore& store = engine().store();
    // Every row is checked, so one jump can pass several ranks. At 25000 the rows for 10000 and
    // 20000 both match; if both are armed, the pop-up ends up showing "3", since the later row
    // overwrites the text. Exactly 10000 passes nothing.
    for (size_t i = 0; i < std::size(kRanks); ++i) {
        const Rank& rank = kRanks[i];
        if (!(s > rank.threshold))
            continue;
        // Set before the mark is tested, so a rank announced on an earlier visit still gets its
        // badge picture in this one.
        picture_of(required(this->*rank.badge, rank.badge_name), rank.badge_name).sprite = sari;
        const std::string key = playprefsBolumNo + progress::kRankSuffixes[i];
        if (store.get_int(key) != progress::kRankArmed)
            continue;
        required(seviyeYazi, "baslangic_kontroller.seviyeYazi").text = rank.number;
        required(seviyepanel, "baslangic_kontroller.seviyepanel").set_active(true);
        if (rank.opens_portal) {
            required(seviyeUyari, "baslangic_kontroller.seviyeUyari").text = kPortalOpened;
            required(portal, "baslangic_kontroller.portal").set_active(true);
        }
        // Written last on purpose of order: if a reference above is missing and throws, the mark
        // stays armed and the announcement is tried again next frame. Once written, later frames
        // stop at the mark test, so a closed pop-up stays closed.
        store.set_int(key, progress::kRankAnnounced);
    }
}

void baslangic_kontroller::inspect(nlohmann::json& out) const {
    out["routines_waiting"] = routines_.waiting();
    out["countdownTo"] = countdownTo;
}

// Changes the store alone. `follow_score` reads the label, so a typed score does not move the
// slider or pass a rank by itself. `what` names the field in the error if the reference is unset.
void baslangic_kontroller::store_typed_score(const engine::Ref<engine::InputField>& field,
                                             const char* what) {
    // Anything but a 32-bit decimal integer stores nothing; the label keeps the old score.
    if (auto value = engine::parse_int32(required(field, what).text))
        engine().store().set_int(progress::kScore, *value);
}

void baslangic_kontroller::tesbtn() {
    store_typed_score(testt, "baslangic_kontroller.testt");
}

void baslangic_kontroller::puanarttir() {
    store_typed_score(puanart, "baslangic_kontroller.puanart");
}

// Serves Escape too: back navigation calls it while the pop-up is open, and `cikisBtn` otherwise.
void baslangic_kontroller::seviyekapat() {
    required(seviyepanel, "baslangic_kontroller.seviyepanel").set_active(false);
}

// The report must come before the scene change, because the routine belongs to this component and
// ends with it; the request already sent is not withdrawn.
void baslangic_kontroller::cikisBtn() {
    veriGuncelle(); // sent now; the reply would come after the level has gone
    engine().load_scene(progress::kMenuScene);
}

// Sends the score held in the store, not the text of the label.
void baslangic_kontroller::veriGuncelle() {
    online::start_score_update(*this, routines_);
}

} // namespace game
