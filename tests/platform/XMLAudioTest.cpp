/*
 * Tests XMLAudio, which reads an audio description and drives an audio backend, here a recording
 * backend that logs each call as a string and keeps each song's volume, running state and start
 * count. The tests check five things: how song and sample elements become load calls with paths
 * under ./data/audio, how switching songs slides volumes instead of restarting, how unknown or
 * empty sounds warn once and play nothing, how volumes are clamped, and how load failures are
 * handled.
 */
#include "base/Log.h"
#include "platform/RecordingAudioBackend.h"
#include "platform/XMLAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Samples are the f elements. Menu has no loop attribute and is expected to load looping. hit2 has
// no maximum and is expected to load with 1. The sounds empty and ghost have no usable variant.
const char* kAudioXml = R"(<audio>
  <song name="menu" file="menu.wav"/>
  <song name="battle" file="battle.wav" loop="false"/>
  <f name="hit1" file="hit1.wav" loop="false" max_simultaneous_playbacks="3"/>
  <f name="hit2" file="hit2.wav" loop="false"/>
  <sound name="hit"><file name="hit1"/><file name="hit2"/></sound>
  <sound name="empty"></sound>
  <sound name="ghost"><file name="nosuchsample"/></sound>
</audio>)";

struct AudioFixture {
    // The text is loaded in the constructor, so every test starts with its songs and samples
    // already in the backend.
    AudioFixture() { audio.loadText(backend, kAudioXml); }
    SongId songId(const std::string& file) const {
        // The scan tries ids from 1 upward until the backend knows no song, so it expects
        // consecutive ids. It returns 0 when no song path contains the given text.
        for (SongId id = 1; backend.song(id) != nullptr; ++id) {
            if (backend.song(id)->path.find(file) != std::string::npos) {
                return id;
            }
        }
        return 0;
    }
    CRecordingAudioBackend backend;
    XMLAudio audio;
};

}  // namespace

TEST(XMLAudioTest, LoadCreatesSongsAndSamplesWithPathsAndVolumes) {
    AudioFixture f;
    const std::vector<std::string>& calls = f.backend.calls();
    auto has = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // loadText is expected to open the backend before any load.
    EXPECT_EQ(calls.front(), "open");
    EXPECT_TRUE(has("loadSong ./data/audio/music/menu.wav loop"));
    EXPECT_TRUE(has("loadSong ./data/audio/music/battle.wav"));
    EXPECT_TRUE(has("loadSample ./data/audio/sounds/hit1.wav 3"));
    EXPECT_TRUE(has("loadSample ./data/audio/sounds/hit2.wav 1"));
    // These are the volumes expected right after loading, before any setter is called.
    EXPECT_FLOAT_EQ(f.backend.sampleVolume(), 0.3f);
    EXPECT_FLOAT_EQ(f.audio.getMusicVolume(), 0.5f);
}

TEST(XMLAudioTest, SwitchingSongsNeverRestartsTheOldOne) {
    AudioFixture f;
    const SongId menu = f.songId("menu.wav");
    const SongId battle = f.songId("battle.wav");
    f.audio.playSong("menu", 0.25f, true);
    f.audio.playSong("battle", 1.0f, true);
    // Starting battle slides menu down to 0 but does not stop it.
    EXPECT_FLOAT_EQ(f.backend.song(menu)->volume, 0.0f);
    EXPECT_TRUE(f.backend.song(menu)->running) << "a faded-out song is not stopped";
    f.backend.clearCalls();
    // Coming back to menu with restart false is expected to record three calls: a slide of battle
    // to 0 over 500 ms, a slide of menu to 0.5 over 500 ms, and a play with restart=0. The menu
    // song's start count stays at 1.
    f.audio.playSong("menu", 0.5f, false);
    EXPECT_EQ(f.backend.song(menu)->starts, 1) << "coming back to a song resumes it";
    EXPECT_FLOAT_EQ(f.backend.song(menu)->volume, 0.5f);
    EXPECT_FLOAT_EQ(f.backend.song(battle)->volume, 0.0f);
    const std::vector<std::string> expected = {
        "slideSongVolume " + std::to_string(battle) + " 0 500",
        "slideSongVolume " + std::to_string(menu) + " 0.5 500",
        "playSong " + std::to_string(menu) + " restart=0"};
    EXPECT_EQ(f.backend.calls(), expected);
}

// Over the load and every play: a sound the file defines without a usable
// variant is said at its line when the file is read, a name the file lacks
// when it is first played.
TEST(XMLAudioTest, UnknownAndEmptySoundsPlayNothingAndReportOnce) {
    struct Row {
        const char* fault;
        const char* xml;
        const char* name;
        const char* mentions;
    };
    const Row kRows[] = {
        {"name not in the file",
         "<audio>\n<f name='hit1' file='hit1.wav'/>\n<sound name='hit'><file "
         "name='hit1'/></sound>\n"
         "</audio>",
         "nosuchsound", "no sound 'nosuchsound' in audio.xml"},
        {"sound without files", "<audio>\n<sound name='empty'>\n</sound>\n</audio>", "empty",
         "audio.xml:2: <sound> 'empty' has no <file>"},
        {"sound whose variants name no sample",
         "<audio>\n<sound name='ghost'><file name='nosuchsample'/></sound>\n</audio>", "ghost",
         "audio.xml:2: sound 'ghost' names no sample 'nosuchsample'"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        CLogCapture log;
        CRecordingAudioBackend backend;
        XMLAudio audio;
        audio.loadText(backend, row.xml);
        backend.clearCalls();
        // -1 means nothing played. Each name is played twice, yet the check below allows exactly
        // one warning.
        EXPECT_EQ(audio.playSound(row.name), -1);
        EXPECT_EQ(audio.playSound(row.name), -1);
        EXPECT_EQ(backend.samplesPlayed(), 0);
        // The log is flushed before it is read.
        flushLog();
        EXPECT_TRUE(log.contains(row.mentions, LogLevel::Warning));
        EXPECT_EQ(log.count(LogLevel::Warning), 1);
    }
}

TEST(XMLAudioTest, SoundPlaysOneOfItsVariants) {
    AudioFixture f;
    // Every play of hit must return a channel and play exactly one sample, so ten plays make ten
    // samples.
    for (int i = 0; i < 10; ++i) {
        EXPECT_GE(f.audio.playSound("hit"), 0);
    }
    EXPECT_EQ(f.backend.samplesPlayed(), 10);
}

TEST(XMLAudioTest, VolumesAreClamped) {
    struct Row {
        const char* fault;
        float volume;
        float expected;
    };
    // NaN is expected to end as 0 rather than pass into the backend.
    const Row kRows[] = {
        {"above one", 1.5f, 1.0f},
        {"negative", -0.2f, 0.0f},
        {"not a number", std::nanf(""), 0.0f},
        {"in range", 0.75f, 0.75f},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        AudioFixture f;
        // A song is started so that the music fade has a backend song volume to change. The
        // recording backend then shows the clamped value at once, even though the fade time is 2
        // seconds.
        f.audio.playSongNow("menu");
        f.audio.setSoundVolume(row.volume);
        EXPECT_FLOAT_EQ(f.backend.sampleVolume(), row.expected);
        f.audio.fadeMusicVolume(row.volume, 2.0f);
        EXPECT_FLOAT_EQ(f.audio.getMusicVolume(), row.expected);
        EXPECT_FLOAT_EQ(f.backend.song(f.songId("menu.wav"))->volume, row.expected);
    }
}

TEST(XMLAudioTest, MissingFilesAndUnknownSongsAreSkipped) {
    CRecordingAudioBackend backend;
    // The menu file is marked missing, so its load fails. The capture below starts after loading,
    // so the only warning counted must come from the unknown song name, which is expected once
    // although it is played twice.
    backend.setMissing("./data/audio/music/menu.wav");
    XMLAudio audio;
    audio.loadText(backend, kAudioXml);
    CLogCapture log;
    audio.playSong("menu", 0.0f, true);
    audio.playSong("nosuchsong", 0.0f, true);
    audio.playSong("nosuchsong", 0.0f, true);
    EXPECT_TRUE(log.contains("no song 'nosuchsong'", LogLevel::Warning));
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    XMLAudio broken;
    // A truncated document makes loadText return false.
    EXPECT_FALSE(broken.loadText(backend, "<audio><song name='a'"));
}
