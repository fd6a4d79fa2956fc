#pragma once

#include "platform/IAudioBackend.h"

#include <memory>

// Audio output over SDL_mixer. SDL_mixer streams one piece of music only, so
// every song is decoded whole into a chunk that plays on a reserved channel
// of its own; volume slides are a gain ramp applied in that channel's effect
// callback (on the mixer's thread). Samples play on the unreserved channels.
class CSDLAudioBackend : public IAudioBackend {
public:
    static constexpr int kMaxSongs = 16;
    static constexpr int kSampleChannels = 32;

    CSDLAudioBackend();
    ~CSDLAudioBackend() override;
    CSDLAudioBackend(const CSDLAudioBackend&) = delete;
    CSDLAudioBackend& operator=(const CSDLAudioBackend&) = delete;

    bool open() override;
    void close() override;
    SongId loadSong(const std::string& path, bool loop) override;
    SampleId loadSample(const std::string& path, bool loop, int maxPlaybacks) override;
    void playSong(SongId song, bool restart) override;
    void slideSongVolume(SongId song, float volume, int milliseconds) override;
    int playSample(SampleId sample, bool restart) override;
    void setSampleVolume(float volume) override;

    // The current gain of a song (0..1), as the mixer applies it.
    float songGain(SongId song) const;
    bool isSongRunning(SongId song) const;

    struct State;

private:
    std::unique_ptr<State> state_;
};
