#pragma once

#include <string>

// Songs and samples are named by small ids; 0 never names one.
using SongId = int;
using SampleId = int;

// Sound output as the audio manager uses it. Several songs stay alive at
// once: a song whose volume slid to 0 keeps running, and playing it again
// without restart picks it up where it now is. Samples play on free channels.
// Every call with an id of 0 (a file that did not load) does nothing.
class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // Opens the output device; when none opens, a silent one, so the game
    // always runs. False only when not even that works.
    virtual bool open() = 0;
    // Stops and frees everything; safe to call twice.
    virtual void close() = 0;

    // 0 (and a logged reason) when the file cannot be read.
    virtual SongId loadSong(const std::string& path, bool loop) = 0;
    virtual SampleId loadSample(const std::string& path, bool loop, int maxPlaybacks) = 0;

    // Starts the song when it is not running, or from its beginning when
    // restart is set; a running song otherwise just goes on.
    virtual void playSong(SongId song, bool restart) = 0;
    // Moves the song's volume (0..1) linearly to the target over the time;
    // 0 ms sets it at once.
    virtual void slideSongVolume(SongId song, float volume, int milliseconds) = 0;

    // Plays the sample on a channel of its own (up to its maximum; beyond
    // it, the oldest of its channels is taken, and restarted when asked).
    // The channel number, or -1.
    virtual int playSample(SampleId sample, bool restart) = 0;
    // One volume (0..1) for every sample.
    virtual void setSampleVolume(float volume) = 0;
};
