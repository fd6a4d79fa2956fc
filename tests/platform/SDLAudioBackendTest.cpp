/*
 * Exercises the SDL audio backend on a real output device, with WAV files written to a temporary
 * directory. The tests check four things: a slide with no duration sets a song's gain at once and
 * clamps it, while a slide over time is ramped by the mixer as the song plays; a song faded to
 * zero keeps running next to another; a load that fails returns id 0 and logs a warning; and a
 * sample played past its maximum takes over one of its own channels. Every test opens the backend
 * before it loads anything.
 */
#include "base/Log.h"
#include "platform/SDLAudioBackend.h"
#include "tests/TempDir.h"
#include "tests/platform/WavFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Runs on whatever output SDL gives (the dummy driver in CI).
TEST(SDLAudioBackendTest, SongsStayAliveAndSlideWhileOthersPlay) {
    TempDir dir;
    // 22050 frames at 22050 Hz make one second of sound.
    const std::string wav = dir.write("song.wav", makeWav(22050, 22050));
    CSDLAudioBackend audio;
    ASSERT_TRUE(audio.open());
    // The same file is loaded twice, and the test expects two separate ids, which it uses as two
    // independent songs.
    const SongId a = audio.loadSong(wav, true);
    const SongId b = audio.loadSong(wav, true);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);

    // A duration of 0 sets the gain at once, so songGain can be read right after the call.
    audio.slideSongVolume(a, 0.5f, 0);
    EXPECT_FLOAT_EQ(audio.songGain(a), 0.5f);
    audio.playSong(a, true);
    // Song a is faded to silence before b starts, so the next checks show that a song at zero gain
    // still counts as running while another plays.
    audio.slideSongVolume(a, 0.0f, 0);
    audio.playSong(b, true);
    EXPECT_TRUE(audio.isSongRunning(a)) << "a faded-out song keeps running";
    EXPECT_TRUE(audio.isSongRunning(b));
    // A target of 7.0 is expected to come back as 1.0, the top of the gain range.
    audio.slideSongVolume(a, 7.0f, 0);
    EXPECT_FLOAT_EQ(audio.songGain(a), 1.0f) << "gain is clamped";
    audio.close();
    // The second close must be tolerated after the first.
    audio.close();
}

TEST(SDLAudioBackendTest, MissingFilesAreLoggedAndPlayNothing) {
    CLogCapture log;
    CSDLAudioBackend audio;
    ASSERT_TRUE(audio.open());
    // Id 0 marks a failed load for songs and samples alike. The calls below pass 0 on purpose to
    // check that a failed id plays nothing.
    EXPECT_EQ(audio.loadSong("/nonexistent/song.wav", true), 0);
    EXPECT_EQ(audio.loadSample("/nonexistent/hit.wav", false, 1), 0);
    EXPECT_TRUE(log.contains("/nonexistent/song.wav", LogLevel::Warning));
    EXPECT_TRUE(log.contains("/nonexistent/hit.wav", LogLevel::Warning));
    audio.playSong(0, true);
    audio.slideSongVolume(0, 1.0f, 100);
    EXPECT_EQ(audio.playSample(0, true), -1);
}

TEST(SDLAudioBackendTest, SampleBeyondItsMaximumTakesItsOldestChannel) {
    TempDir dir;
    const std::string wav = dir.write("hit.wav", makeWav(22050, 22050));
    CSDLAudioBackend audio;
    ASSERT_TRUE(audio.open());
    // This sample may play on at most 2 channels at once.
    const SampleId hit = audio.loadSample(wav, true, 2);
    ASSERT_NE(hit, 0);
    const int first = audio.playSample(hit, true);
    const int second = audio.playSample(hit, true);
    // Channels below kMaxSongs are kept for songs, so every sample channel index is at least
    // kMaxSongs.
    ASSERT_GE(first, CSDLAudioBackend::kMaxSongs) << "samples never use a song channel";
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // The third and the fourth play both go past the maximum of 2, and each is expected back on
    // the channel the first play got.
    EXPECT_EQ(audio.playSample(hit, false), first);
    EXPECT_EQ(audio.playSample(hit, true), first);
}

// The slide is applied by the mixer as it plays (the dummy driver plays in
// real time), not set at once.
TEST(SDLAudioBackendTest, SlideRampsTheGainWhileTheSongPlays) {
    TempDir dir;
    const std::string wav = dir.write("song.wav", makeWav(22050, 22050));
    CSDLAudioBackend audio;
    ASSERT_TRUE(audio.open());
    const SongId song = audio.loadSong(wav, true);
    ASSERT_NE(song, 0);
    audio.playSong(song, true);
    audio.playSong(song, true);  // a restart must not stack a second gain effect
    // The 200 ms slide starts from the gain the song has now.
    audio.slideSongVolume(song, 0.0f, 200);
    EXPECT_GT(audio.songGain(song), 0.5f) << "the slide starts from the current gain";
    const auto start = std::chrono::steady_clock::now();
    // The loop polls every 20 ms and stops after 5 seconds, so a slide that never finishes fails
    // the test instead of hanging it.
    while (audio.songGain(song) > 0.0f &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(audio.songGain(song), 0.0f);
    // The bound is 150 ms rather than 200 ms, which leaves room for timing jitter in the mixer and
    // the sleeps.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150))
        << "the slide took about its time";
    EXPECT_TRUE(audio.isSongRunning(song));
}
