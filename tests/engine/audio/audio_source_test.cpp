/*
 * Tests playback through AudioSource and the Audio service without real sound: a
 * RecordingAudioOutput notes each start and stop with its frame and reason, and tracks the voices
 * still active. Time moves only when a test steps the application, so clip ends can be checked to
 * the exact frame at 60 steps a second. The fixture provides a "shot" of 0.5 s and a "crash" of 1
 * s, that is 30 and 60 frames at normal pitch. The last two tests build their own application, one
 * without the audio service and one with a small journal.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/recording_audio_output.h"
#include "engine/core/application.h"

using namespace engine;
using Kind = RecordingAudioOutput::Kind;

namespace {

AudioClipDesc tone(std::string name, float duration) {
  AudioClipDesc c;
  c.name = std::move(name);
  c.kind = ClipKind::Tone;
  c.duration = duration;
  return c;
}

// Members are initialised in declaration order, and logs is built from app.log(), so it must stay
// below app.
struct AudioFixture : ::testing::Test {
  static constexpr double dt = 1.0 / 60.0;
  Application app;
  RecordingAudioOutput* out = nullptr;
  Audio* audio = nullptr;
  LogCapture logs{app.log()};

  AudioFixture() {
    app.log().setConsole(false);
    auto output = std::make_unique<RecordingAudioOutput>(app.time());
    // The raw pointer is kept for inspection because installAudio() takes over ownership. It stays
    // usable as long as the application keeps its audio output.
    out = output.get();
    audio = &installAudio(app, std::move(output));
    audio->library().add(tone("shot", 0.5f));
    audio->library().add(tone("crash", 1.0f));
  }
  AudioSource& source(const std::string& name, const std::string& clip) {
    auto& s = app.createObject(name).addComponent<AudioSource>();
    s.setClip(clip);
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app.step(dt);
  }
};

TEST_F(AudioFixture, PlayingAgainCutsTheRunningClipAndStartsOver) {
  auto& s = source("Misc", "crash");
  s.play();
  frames(10);
  s.play();
  ASSERT_EQ(out->starts("crash").size(), 2u);
  const auto stops = out->stops("crash");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].reason, StopReason::Restarted);
  EXPECT_EQ(stops[0].voice, out->starts("crash")[0].voice);
  EXPECT_EQ(stops[0].frame, 10u);
  ASSERT_EQ(out->activeVoices().size(), 1u);
  // The restarted clip runs its full length from the second play.
  frames(59);
  // The crash lasts 60 frames and was restarted at frame 10. Counted from the first play it would
  // have ended after 50 more frames, so still playing after 59 shows that the length starts anew.
  EXPECT_TRUE(s.isPlaying());
  frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, TwoSourcesPlaySideBySide) {
  auto& shots = source("Shots", "shot");
  auto& misc = source("Misc", "crash");
  misc.play();
  shots.play();
  frames(5);
  shots.play();  // each volley restarts only the shot
  // Three plays have been made but two voices sound, since the second shot replaced the first on
  // the same source.
  ASSERT_EQ(out->activeVoices().size(), 2u);
  EXPECT_TRUE(misc.isPlaying());
  EXPECT_TRUE(out->stops("crash").empty());
  EXPECT_NE(out->starts("crash")[0].source, out->starts("shot")[0].source);
}

TEST_F(AudioFixture, PlayingEndsAfterTheClipLengthDividedByPitch) {
  struct Case {
    float pitch;
    int lastPlayingFrame;  // of 60 per second
  };
  // The shot's 30 frames are divided by the pitch: 30 at pitch 1, 15 at 2 and 60 at 0.5. The last
  // playing frame is one less in each case.
  for (Case c : {Case{1.f, 29}, Case{2.f, 14}, Case{0.5f, 59}}) {
    auto& s = source("S", "shot");
    s.setPitch(c.pitch);
    s.play();
    frames(c.lastPlayingFrame);
    EXPECT_TRUE(s.isPlaying()) << "pitch " << c.pitch;
    frames(1);
    EXPECT_FALSE(s.isPlaying()) << "pitch " << c.pitch;
    EXPECT_EQ(out->stops().back().reason, StopReason::Ended);
    app.destroy(s.object());
  }
}

TEST_F(AudioFixture, LoopingClipPlaysUntilStopped) {
  auto& s = source("Music", "shot");
  s.setLoop(true);
  s.play();
  // Ten seconds, twenty times the clip's length.
  frames(600);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(out->stops("shot").back().reason, StopReason::Stopped);
}

TEST_F(AudioFixture, GlobalPauseSilencesVoicesWhichResumeWhereTheyWere) {
  auto& s = source("S", "shot");
  s.play();
  frames(20);
  audio->setPaused(true);
  EXPECT_TRUE(out->audibleVoices().empty());
  EXPECT_EQ(out->activeVoices().size(), 1u);
  frames(300);  // paused time does not count
  EXPECT_TRUE(s.isPlaying());
  auto& late = source("Late", "crash");
  late.play();  // starts paused
  EXPECT_TRUE(out->audibleVoices().empty());
  audio->setPaused(false);
  // Resuming covers both the voice that was interrupted and the one that was started during the
  // pause.
  EXPECT_EQ(out->audibleVoices().size(), 2u);
  // 20 frames before the pause and 9 after make 29 of 30, so one more ends the shot. The 300
  // paused frames would have ended it long ago had they counted. The late crash has used only 10
  // of its 60 frames by then.
  frames(9);
  EXPECT_TRUE(s.isPlaying());
  frames(1);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(late.isPlaying());
}

TEST_F(AudioFixture, GlobalVolumeIsClampedAndReachesTheOutput) {
  audio->setVolume(0.7f);
  EXPECT_FLOAT_EQ(out->masterVolume(), 0.7f);
  audio->setVolume(4.f);
  EXPECT_FLOAT_EQ(audio->volume(), 1.f);
  audio->setVolume(-1.f);
  EXPECT_FLOAT_EQ(out->masterVolume(), 0.f);
}

TEST_F(AudioFixture, VolumeAndMuteFollowTheRunningVoices) {
  auto& s = source("S", "crash");
  s.setVolume(0.5f);
  s.play();
  s.playOneShot("shot", 0.5f);
  ASSERT_EQ(out->starts().size(), 2u);
  // A one-shot's own scale is multiplied by the source's volume: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(out->starts("shot")[0].volume, 0.25f);
  EXPECT_TRUE(out->starts("shot")[0].oneShot);
  s.setMute(true);
  // Muting sets the volume of the running voices to 0 but doesn't stop them, so they are still
  // listed as active.
  for (const auto& v : out->activeVoices()) EXPECT_EQ(v.volume, 0.f) << v.clip;
  s.setMute(false);
  s.setVolume(1.f);
  // The one-shot keeps its scale of 0.5 when the source volume changes, giving 0.5 * 1, while the
  // main voice follows the source alone.
  for (const auto& v : out->activeVoices()) EXPECT_FLOAT_EQ(v.volume, v.clip == "shot" ? 0.5f : 1.f) << v.clip;
}

TEST_F(AudioFixture, OneShotsOverlapTheMainClipAndStopWithTheSource) {
  auto& s = source("S", "crash");
  s.play();
  s.playOneShot("shot");
  s.playOneShot("shot");
  s.play();  // restarts the main voice only
  // One main voice and two one-shots; the first main voice was cut by the second play().
  EXPECT_EQ(out->activeVoices().size(), 3u);
  s.stop();
  EXPECT_TRUE(out->activeVoices().empty());
}

TEST_F(AudioFixture, PlayOnAwakeStartsOnEnableAndDisablingStops) {
  auto& o = app.createObject("Music");
  // The object is inactive while the clip and flags are set, so that enabling it later finds them
  // in place. Nothing may start before that.
  o.setActive(false);
  auto& s = o.addComponent<AudioSource>();
  s.setClip("crash");
  s.setLoop(true);
  s.playOnAwake = true;
  EXPECT_TRUE(out->starts().empty());
  o.setActive(true);
  ASSERT_EQ(out->starts("crash").size(), 1u);
  o.setActive(false);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(out->activeVoices().empty());
  o.setActive(true);
  // Each activation starts the clip afresh, so a second start is recorded.
  EXPECT_EQ(out->starts("crash").size(), 2u);
  app.destroy(o);
  frames(1);
  EXPECT_TRUE(out->activeVoices().empty());
  // The clip loops and its object was active, so destruction is what ended it, and the reason
  // tells this apart from an ordinary stop.
  EXPECT_EQ(out->stops().back().reason, StopReason::SourceGone);
}

TEST_F(AudioFixture, BadPlayRequestsAreReportedAndPlayNothing) {
  auto& unknown = source("Unknown", "Shot");  // names are case-sensitive
  unknown.play();
  EXPECT_TRUE(logs.containsError("no audio clip named \"Shot\""));
  EXPECT_TRUE(logs.containsError("'Unknown'"));
  auto& disabled = source("Disabled", "shot");
  disabled.setEnabled(false);
  disabled.play();
  EXPECT_TRUE(logs.containsError("while disabled"));
  auto& empty = source("Empty", "");
  empty.play();
  EXPECT_TRUE(out->starts().empty());
  // The unknown clip and the disabled source each log one error. A source without a clip plays
  // nothing and logs nothing.
  EXPECT_EQ(logs.errors().size(), 2u);
}

// Without the audio service play() throws a logic_error instead of logging, and its message must
// name installAudio so that the reader knows which call is needed.
TEST(AudioWithoutService, PlayingNamesTheMissingService) {
  Application app;
  app.log().setConsole(false);
  auto& s = app.createObject("S").addComponent<AudioSource>();
  s.setClip("shot");
  try {
    s.play();
    FAIL() << "expected an error";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("installAudio"), std::string::npos);
  }
}

}  // namespace

namespace {

// An application playing for hours keeps a bounded journal: the latest entries, in order, with
// a count of those let go, and the voices still sounding are known all the same.
TEST(RecordingJournal, KeepsTheLatestEntriesWithinItsBound) {
  Application app;
  // The second argument is the journal's bound, 4 entries.
  auto output = std::make_unique<RecordingAudioOutput>(app.time(), 4);
  RecordingAudioOutput* out = output.get();
  Audio& audio = installAudio(app, std::move(output));
  // At 0.01 s the clip is shorter than one step of 1/60 s, so each shot starts and ends within its
  // own pass of the loop.
  audio.library().add(tone("shot", 0.01f));
  auto& s = app.createObject("Gun").addComponent<AudioSource>();
  s.setClip("shot");
  for (int i = 0; i < 50; ++i) {
    s.play();
    app.step(1.0 / 60.0);
    // The journal may grow to twice its bound before old entries are let go, so the limit checked
    // is 8 and not 4.
    EXPECT_LE(out->entries().size(), 8u);
  }
  ASSERT_GE(out->entries().size(), 4u);
  // 50 shots make 50 starts and 50 stops; what is kept and what was dropped must add up to all
  // 100.
  EXPECT_EQ(out->entries().size() + out->droppedEntries(), 100u) << "a start and an end for each shot";
  EXPECT_EQ(out->entries().back().kind, Kind::Stop);
  EXPECT_EQ(out->entries().back().frame, 50u);
  EXPECT_TRUE(out->activeVoices().empty());
}

}  // namespace
