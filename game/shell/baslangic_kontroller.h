// The level controller, one in every level scene: shows the stored score and name, records that
// the level was reached, follows the score label with a slider and four rank badges, announces
// each rank once, opens the portal at the last one, and leads back to the menu. It also owns the
// level's rewarded video (requested at the start and on each reload) and its interstitial.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ads/ad_sdk.h"
#include "engine/core/class_registry.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "game/online/request_routines.h"

namespace game {

class baslangic_kontroller : public engine::Component {
public:
    engine::Ref<engine::Label> puanYazi; // the level's score label, read back every frame
    engine::Ref<engine::Label> oyuncuYazi;
    engine::Ref<engine::Slider> puanSlider;
    // Rank badges 2 to 5; each carries an Image whose sprite becomes `sari` once passed.
    engine::Ref<engine::Object> rakam2, rakam3, rakam4, rakam5;
    std::string sari; // sprite of a passed badge
    engine::Ref<engine::Object> seviyepanel;
    engine::Ref<engine::Label> seviyeYazi;
    engine::Ref<engine::Label> seviyeUyari;
    engine::Ref<engine::InputField> testt;
    engine::Ref<engine::Object> portal;
    int32_t cikar = 0;            // the level's score base
    std::string playprefsBolumNo; // prefix of this level's four rank-mark keys
    engine::Ref<engine::InputField> puanart;
    int32_t mevcutBolum = 0; // this level's number, equal to its build index

    // Ad state the code owns; the unit identifiers come from the settings at start.
    engine::RewardedVideo _rewardBasedVideoAd; // the SDK's shared rewarded-video object
    std::string _rewardedAdID;
    engine::InterstitialAd _fullscreenAd; // made by the last requestFullScreenAd
    std::string _fullScreenAdId;
    float countdownTo = 360.0f; // seconds until the next rewarded-video load

    static void describe(engine::ClassInfo<baslangic_kontroller>& c);
    void start() override;
    void update() override;
    void on_destroy() override { routines_.end_all(); }
    void inspect(nlohmann::json& out) const override;

    void tesbtn();
    void seviyekapat();
    void cikisBtn();
    void puanarttir();
    // Reports the stored score, name and player number; the reply is not read.
    void veriGuncelle();
    // Loads the rewarded video and shows it as soon as it has loaded.
    void requestRewardedAd();
    // The reward changes nothing in the game.
    void HandleRewardBasedVideoRewarded(const engine::AdSender& sender,
                                        const engine::AdReward& reward);
    // Makes and loads a new interstitial, shown when loaded (the one then held, if replaced).
    void requestFullScreenAd();

private:
    // The ad placements: their start-up, and their reload countdown each frame.
    void start_ad_placements();
    void run_ad_reload_countdown();

    void show_stored_player();
    void arm_rank_marks();
    void show_portal_if_opened();
    void raise_current_level();
    void follow_score();
    void store_typed_score(const engine::Ref<engine::InputField>& field, const char* what);

    online::RequestRoutines routines_;
};

} // namespace game
