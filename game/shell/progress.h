// The contract between the code and the scenes: stored-settings keys, build indices, and the
// tags and object names that components compare (exact and case-sensitive).
#pragma once

namespace game::progress {

// Stored-settings keys. No other key exists.
inline constexpr const char* kScore = "puan";                // integer: the running score
inline constexpr const char* kPlayerName = "oyuncu";         // text: the registered name
inline constexpr const char* kPlayerId = "kid";              // integer: random player number
inline constexpr const char* kCurrentLevel = "mevcut_bolum"; // integer 1..5
inline constexpr const char* kArenaBest = "TarkelVoxel.HighScore";
// Rank marks are prefix + one of these; values 1 (armed) and 2 (announced).
inline constexpr const char* kRankSuffixes[4] = {"_seviye1", "_seviye2", "_seviye3", "_seviye4"};
inline constexpr int kRankArmed = 1;     // set when the level starts and the mark is absent
inline constexpr int kRankAnnounced = 2; // its pop-up was shown; never shown again

inline constexpr int kPlayerIdLimit = 10000000; // drawn from [0, kPlayerIdLimit)

// Build indices.
inline constexpr int kMenuScene = 0;
inline constexpr int kFirstLevel = 1;
inline constexpr int kLastLevel = 5;
inline constexpr int kSettingsScene = 6;
inline constexpr int kArenaScene = 7;
inline constexpr int kConsoleScene = 8;
inline constexpr int kPlaygroundScene = 9;

// Tags and object names.
inline constexpr const char* kDoorTag = "kapi"; // also the door's object name
inline constexpr const char* kChestTag = "sandik";
inline constexpr const char* kChestCountLabel = "sandikyazi";
inline constexpr const char* kPlayerBody = "Boy";
inline constexpr const char* kScoreLabel = "puanSayi";
inline constexpr const char* kCollectorTag = "cibilik";
inline constexpr const char* kStar = "yildiz";
inline constexpr const char* kHammerTag = "cekic";

} // namespace game::progress
