// The part shared by the SDKs that stand in for a network here (the test layer and the no-fill
// default): every call the game makes is recorded in order, with the same ids for the same calls,
// so scripted runs and tests compare what the game asked whichever of them answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ads/ad_sdk.h"

namespace engine {

// One call the SDK received. `unit` for the calls that take a unit identifier, `ad` for those
// that name an ad.
struct AdCall {
    std::string call;
    std::string unit;
    uint32_t ad = 0;
};

class RecordingAdSdk : public AdSdk {
public:
    const std::vector<AdCall>& calls() const { return calls_; }

protected:
    void record(const char* call, std::string unit = {}, uint32_t ad = 0) {
        calls_.push_back(AdCall{call, std::move(unit), ad});
    }
    // Banners and interstitials get a new id each; the shared rewarded video one for good.
    uint32_t new_id() { return next_id_++; }
    uint32_t rewarded_id() {
        if (rewarded_id_ == 0)
            rewarded_id_ = new_id();
        return rewarded_id_;
    }
    bool is_rewarded(uint32_t id) const { return id != 0 && id == rewarded_id_; }

private:
    std::vector<AdCall> calls_;
    uint32_t next_id_ = 1;
    uint32_t rewarded_id_ = 0;
};

} // namespace engine
