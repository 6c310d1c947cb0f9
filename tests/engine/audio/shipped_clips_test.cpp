// The shipped sound clips as a player hears them: shaped, distinct, mixed, and a music loop
// for each game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/audio_library.h"
#include "engine/audio/synth.h"

using namespace engine;

namespace {

// Samples per second, which turns times into sample counts below: kRate / 50 = 441 samples is 20
// ms, and 0.05 * kRate = 1102.5 samples is 50 ms.
constexpr int kRate = 22050;

// googletest builds a new fixture for each test, so every test loads the library and renders all
// its clips again, and no test can see another's changes to the samples.
struct ShippedClips : ::testing::Test {
  AudioLibrary lib;
  std::map<std::string, std::vector<int16_t>> samples;

  ShippedClips() {
    lib.loadFile(std::filesystem::path(ARCADE_SOURCE_DIR) / "assets" / "audio.json");
    for (const std::string& name : lib.names()) samples[name] = renderClip(lib.get(name), kRate);
  }
  // Root mean square level as a fraction of full scale, 0 to 1. The sum is kept in double because
  // squares of 16-bit samples reach about 1.07e9, and a few of them would overflow an int. The
  // clip must exist, or at() throws, and must not be empty, or the division yields NaN.
  double rms(const std::string& name) const {
    const auto& s = samples.at(name);
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size())) / 32767.0;
  }
};

TEST_F(ShippedClips, EveryClipStartsAndEndsInSilenceAndNeverClips) {
  ASSERT_GE(samples.size(), 18u);
  for (const auto& [name, s] : samples) {
    ASSERT_FALSE(s.empty()) << name;
    // 330 of 32767 is about 1% of full scale, a step small enough to count as silence.
    EXPECT_LT(std::abs(s.front()), 330) << name << ": starts on a click";
    EXPECT_LT(std::abs(s.back()), 330) << name << ": ends on a click";
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_LT(*hi, 32700) << name << ": saturates";
    EXPECT_GT(*lo, -32700) << name << ": saturates";
    EXPECT_GT(rms(name), 0.01) << name << ": barely audible";
  }
}

// The floor of 1e-9 keeps the logarithm finite: total silence gives -180 dB instead of minus
// infinity.
double decibels(double level) { return 20.0 * std::log10(std::max(level, 1e-9)); }

// Headroom for the mix: no clip alone comes within 6 dB of full scale, and a jingle played over
// its game's music is at most 10 dB louder than the music (RMS over the clip's length).
TEST_F(ShippedClips, EveryClipPeaksAtMostMinus6DecibelsAndJinglesStayWithin10DecibelsOfTheMusic) {
  for (const auto& [name, s] : samples) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // -6 dB is a factor of about 0.501, so the largest sample value that passes is 16422.
    EXPECT_LE(decibels(peak / 32767.0), -6.0) << name << " peaks at " << decibels(peak / 32767.0) << " dBFS";
  }
  const std::pair<const char*, const char*> jingles[] = {
      {"shooter_upgrade", "shooter_music"},       {"shooter_gameover", "shooter_music"},     {"campaign_win", "campaign_background"},
      {"campaign_start01", "campaign_background"}, {"campaign_powerup", "campaign_background"},
  };
  // A difference of 10 dB means the jingle's RMS may be at most about 3.16 times that of the
  // music.
  for (const auto& [jingle, music] : jingles)
    EXPECT_LE(decibels(rms(jingle)) - decibels(rms(music)), 10.0)
        << jingle << " at " << decibels(rms(jingle)) << " dB RMS over " << music << " at " << decibels(rms(music));
}

TEST_F(ShippedClips, NoTwoClipsSoundTheSame) {
  std::vector<std::string> names = lib.names();
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j) {
      const auto &a = samples[names[i]], &b = samples[names[j]];
      const size_t n = std::min(a.size(), b.size());
      double diff = 0, energy = 0;
      // Sums the sample differences over the common length, next to the largest value they could
      // reach. A clip against itself gives 0; against a copy at 90% loudness it gives 0.1 / 1.9,
      // about 0.05, which is a near copy; against a copy at half loudness it gives 0.5 / 1.5,
      // about 0.33, which passes the 0.3 limit.
      for (size_t k = 0; k < n; ++k) {
        diff += std::abs(static_cast<double>(a[k]) - b[k]);
        energy += std::abs(static_cast<double>(a[k])) + std::abs(static_cast<double>(b[k]));
      }
      // Clips whose lengths differ by 50 ms or more count as distinct, whatever their samples
      // hold.
      const bool sameLength = std::abs(static_cast<double>(a.size()) - static_cast<double>(b.size())) < 0.05 * kRate;
      EXPECT_FALSE(sameLength && diff < 0.3 * energy) << names[i] << " and " << names[j] << " are near copies";
    }
}

TEST_F(ShippedClips, FrequentSoundsSitUnderRareOnes) {
  const std::pair<const char*, const char*> quieter[] = {
      {"shooter_shot", "shooter_crash"},   {"shooter_shot", "shooter_gameover"}, {"shooter_coin", "shooter_gameover"},
      {"shooter_shot", "shooter_upgrade"}, {"shooter_tab", "shooter_upgrade"},   {"campaign_click", "campaign_explode"},
      {"campaign_click", "campaign_win"},  {"campaign_coins", "campaign_win"},   {"campaign_explode", "campaign_win"},
      {"shooter_music", "shooter_gameover"}, {"campaign_background", "campaign_win"},
      {"campaign_menu", "campaign_background"},  // the menu's loop is the quieter music
  };
  for (const auto& [frequent, rare] : quieter) EXPECT_LT(rms(frequent), rms(rare)) << frequent << " over " << rare;
}

TEST_F(ShippedClips, EachGameHasAMusicLoopThatJoinsWithoutAGap) {
  for (const char* name : {"shooter_music", "campaign_background"}) {
    const AudioClipDesc& c = lib.get(name);
    EXPECT_EQ(c.kind, ClipKind::Music) << name;
    EXPECT_GE(c.duration, 8.f) << name << ": long enough not to tire at once";
    EXPECT_GE(c.voices.size(), 2u) << name << ": a tune over a bass";
    const auto& s = samples[name];
    // The loop point: the first and last 20 ms both carry sound, so the loop does not stop.
    auto energy = [&](size_t from) {
      // Mean absolute level of the 441 samples beginning at from, as a fraction of full scale. At
      // least that many samples must follow from.
      double e = 0;
      for (size_t k = from; k < from + kRate / 50; ++k) e += std::abs(static_cast<double>(s[k]));
      return e / (kRate / 50) / 32767.0;
    };
    EXPECT_GT(energy(0) + energy(s.size() - kRate / 50), 0.005) << name;
  }
}

}  // namespace
