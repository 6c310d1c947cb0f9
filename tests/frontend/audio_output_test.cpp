#include "frontend/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"

namespace frontend::test {
namespace {

// A channel's mixer volume for a voice level: the mix plays every voice at 0.7 of its level.
int mixerVolume(float level) { return static_cast<int>(std::lround(level * 0.7f * MIX_MAX_VOLUME)); }

engine::AudioClipDesc clip(const char* name, engine::ClipKind kind, float duration) {
  engine::AudioClipDesc c;
  c.name = name;
  c.kind = kind;
  c.duration = duration;
  return c;
}

// SDL's dummy driver is a sound device that consumes samples without hardware (faster than
// real time), so the mixer path runs everywhere; clips are long enough to outlast a test.
struct Mixer : ::testing::Test {
  engine::Application app;
  SdlAudioOutput* out = nullptr;

  void SetUp() override {
    app.log().setConsole(false);
    // SDL reads this variable when its audio starts, so it has to be set before
    // installFrontendAudio.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Audio& audio = installFrontendAudio(app, std::filesystem::temp_directory_path());
    // The cast gives null when another kind of output was installed, and the test is then skipped
    // instead of failing.
    out = dynamic_cast<SdlAudioOutput*>(&audio.output());
    if (!out) GTEST_SKIP() << "SDL's dummy sound driver did not open";
    audio.library().add(clip("beep", engine::ClipKind::Tone, 5.f));
    audio.library().add(clip("hiss", engine::ClipKind::Noise, 5.f));
  }
  engine::AudioSource& source(const char* name, const char* clip) {
    auto& s = app.createObject(name).addComponent<engine::AudioSource>();
    s.setClip(clip);
    return s;
  }
};

TEST_F(Mixer, SourcesPlayOnChannelsOfTheirOwnAndARestartKeepsOneVoice) {
  auto& shots = source("Shots", "beep");
  auto& misc = source("Misc", "hiss");
  shots.play();
  misc.play();
  const int a = out->channelOf(1), b = out->channelOf(2);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Mix_Playing(a));
  EXPECT_TRUE(Mix_Playing(b));

  shots.play();  // restarts: the first voice is gone, one voice sounds for the source
  EXPECT_EQ(out->channelOf(1), -1);
  EXPECT_GE(out->channelOf(3), 0);
  EXPECT_TRUE(Mix_Playing(b));
  EXPECT_EQ(out->cachedChunks(), 2u);  // the clip was rendered once

  misc.playOneShot("beep");
  EXPECT_GE(out->channelOf(4), 0);
  EXPECT_NE(out->channelOf(4), out->channelOf(2));

  const int last = out->channelOf(3);
  EXPECT_NE(last, a) << "a new voice took a channel still fading out";
  shots.stop();
  EXPECT_EQ(out->channelOf(3), -1);
  // Stopped, a voice fades out on its channel, and then the channel is silent.
  EXPECT_EQ(Mix_FadingChannel(last), MIX_FADING_OUT);
  SDL_Delay(150);
  EXPECT_EQ(Mix_Playing(last), 0);
  EXPECT_EQ(Mix_Playing(a), 0);
}

// Copies of a clip started close together (enemies falling to one blast) would add up nearly
// in step: together they get 1.5 times one copy's level. A restart, or the clip once the burst
// is over, plays at the source's level again.
TEST_F(Mixer, CopiesOfAClipStartedTogetherShareOneAndAHalfTimesItsLevel) {
  auto& s = source("S", "beep");
  s.setVolume(1.f);
  for (int i = 0; i < 4; ++i) s.playOneShot("beep");
  std::vector<int> levels;
  for (engine::VoiceId v = 1; v <= 4; ++v) levels.push_back(Mix_Volume(out->channelOf(v), -1));
  EXPECT_EQ(levels, (std::vector<int>{mixerVolume(1.f), mixerVolume(0.5f), 0, 0}));
  s.setVolume(0.5f);  // a copy keeps its share when the source's volume changes
  EXPECT_EQ(Mix_Volume(out->channelOf(2), -1), mixerVolume(0.25f));

  auto& r = source("R", "hiss");
  r.setClip("hiss");
  r.play();
  r.play();  // restarted at once: the first fades, the second is no copy beside it
  EXPECT_EQ(Mix_Volume(out->channelOf(6), -1), mixerVolume(1.f));
  SDL_Delay(150);
  s.setVolume(1.f);
  s.playOneShot("beep");
  EXPECT_EQ(Mix_Volume(out->channelOf(7), -1), mixerVolume(1.f));
}

// The sound the device plays (SDL's disk driver writes it to a file) when a loud voice is
// stopped in the middle: it falls from full to silence over at least 20 ms, not at once.
TEST(MixerOutput, AVoiceStoppedEarlyFadesOutOverAtLeast20Milliseconds) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("stop_fade_" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  engine::Application app;
  app.log().setConsole(false);
  std::string why;
  auto out = SdlAudioOutput::open(app.log(), std::filesystem::temp_directory_path(), why);
  unsetenv("SDL_DISKAUDIOFILE");
  if (!out) GTEST_SKIP() << "SDL's disk sound driver did not open: " << why;
  engine::AudioClipDesc tone = clip("tone", engine::ClipKind::Tone, 5.f);
  tone.waveform = engine::Waveform::Square;
  tone.frequency = 441.f;  // a period of 100 samples
  tone.volume = 0.5f;
  out->startVoice({1, 1, &tone, 1.f, 1.f, true, false});
  SDL_Delay(300);
  out->stopVoice(1, engine::StopReason::Stopped);
  SDL_Delay(300);
  out.reset();  // closes the file

  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  // The loudest left-channel sample of each period of the tone (100 frames of two samples).
  constexpr size_t kPeriod = 100;
  std::vector<int> level;
  for (size_t i = 0; i + 2 * kPeriod <= samples.size(); i += 2 * kPeriod) {
    int peak = 0;
    for (size_t k = i; k < i + 2 * kPeriod; k += 2) peak = std::max(peak, std::abs(static_cast<int>(samples[k])));
    level.push_back(peak);
  }
  ASSERT_GT(level.size(), 100u);
  const int full = *std::max_element(level.begin(), level.end());
  ASSERT_GT(full, 8000) << "the tone did not play";
  // The last period at nine tenths of full, and the first after it below a twentieth.
  size_t loud = 0;
  for (size_t i = 0; i < level.size(); ++i)
    if (level[i] * 10 >= full * 9) loud = i;
  size_t quiet = loud;
  while (quiet < level.size() && level[quiet] * 20 >= full) ++quiet;
  ASSERT_LT(quiet, level.size()) << "the voice never fell silent";
  const double ms = static_cast<double>((quiet - loud) * kPeriod) / 44.1;
  EXPECT_GE(ms, 20.0) << "it fell from nine tenths of full to a twentieth in " << ms << " ms";
}

TEST_F(Mixer, VolumePauseAndManyVoicesFollowTheListener) {
  auto& s = source("S", "beep");
  s.setVolume(0.5f);
  s.setLoop(true);
  s.play();
  const int c = out->channelOf(1);
  EXPECT_EQ(Mix_Volume(c, -1), mixerVolume(0.5f));
  engine::Audio& audio = app.get<engine::Audio>();
  audio.setVolume(0.5f);
  EXPECT_EQ(Mix_Volume(c, -1), mixerVolume(0.25f));
  audio.setPaused(true);
  EXPECT_TRUE(Mix_Paused(c));
  s.playOneShot("hiss");
  EXPECT_TRUE(Mix_Paused(out->channelOf(2)));  // started while paused
  audio.setPaused(false);
  EXPECT_FALSE(Mix_Paused(c));

  // More voices than the first channels: more channels are made, none is shared.
  std::vector<engine::AudioSource*> many;
  for (int i = 0; i < 40; ++i) {
    many.push_back(&source("Many", "beep"));
    many.back()->play();
  }
  EXPECT_GE(out->channelCount(), 42);
  std::set<int> used;
  for (engine::VoiceId v = 1; v <= 42; ++v) {
    if (out->channelOf(v) >= 0) {
      EXPECT_TRUE(used.insert(out->channelOf(v)).second);
    }
  }
  EXPECT_EQ(used.size(), 42u);
}

TEST(NoSoundDevice, TheRecordingOutputStandsInAndSaysSoOnce) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::Application app;
  app.log().setConsole(false);
  engine::LogCapture log(app.log());
  engine::Audio& audio = installFrontendAudio(app, std::filesystem::temp_directory_path());
  auto* recording = dynamic_cast<engine::RecordingAudioOutput*>(&audio.output());
  ASSERT_NE(recording, nullptr);
  int said = 0;
  // Each comparison adds 0 or 1, so this counts the lines that hold the message.
  for (const std::string& line : log.infos()) said += line.find("no sound device") != std::string::npos;
  EXPECT_EQ(said, 1);
  audio.library().add(clip("beep", engine::ClipKind::Tone, 0.2f));
  auto& s = app.createObject("S").addComponent<engine::AudioSource>();
  s.setClip("beep");
  s.play();
  EXPECT_EQ(recording->starts("beep").size(), 1u);
  EXPECT_THROW(installFrontendAudio(app, {}), std::logic_error);
}

}  // namespace
}  // namespace frontend::test
