/*
 * Plays songs and sound samples through SDL_mixer. open starts the SDL audio subsystem and the
 * mixer, and falls back to the dummy driver so the game runs silently when no device opens; it
 * then reserves the first kMaxSongs mixer channels for songs. Loaded files are decoded whole into
 * chunks kept in State, and the ids handed out are 1-based indices into those vectors, with 0
 * meaning the load failed. Each song plays on its own reserved channel with applyGain registered
 * as that channel's effect; the effect, slideSongVolume and songGain share the song's ramp under
 * State::lock. Each sample tracks the channels it plays on, so the number of simultaneous
 * playbacks can be capped.
 */
#include "platform/SDLAudioBackend.h"

#include "base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A song's gain moves linearly towards its target; both sides read and write
// it under the lock (the mixer thread once per buffer).
struct GainRamp {
    float gain = 1.0f;
    float target = 1.0f;
    float perFrame = 0.0f;  // change per sample frame, > 0
};

struct Song {
    Mix_Chunk* chunk = nullptr;
    bool loop = true;
    // Set at load to the song's index in songs, so it is one of the reserved channels
    // 0..kMaxSongs-1.
    int channel = -1;
    GainRamp ramp;
};

struct Sample {
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
    // Never below 1, because loadSample clamps it; once this many copies play, playSample reuses
    // the oldest channel.
    int maxPlaybacks = 1;
    std::vector<int> channels;  // oldest first
};

}  // namespace

struct CSDLAudioBackend::State {
    bool audioInit = false;
    bool mixerOpen = false;
    // Replaced by what the device actually granted, through Mix_QuerySpec in open; the gain ramp's
    // timing and applyGain's frame count depend on these values.
    int frequency = 44100;
    int outputChannels = 2;
    std::vector<Song> songs;
    std::vector<Sample> samples;
    // Ranges over 0..MIX_MAX_VOLUME and is applied to every sample chunk, including ones loaded
    // later.
    int sampleVolume = MIX_MAX_VOLUME;
    // loadSong also takes this lock, because the mixer thread indexes songs in applyGain while
    // push_back may reallocate the vector.
    std::mutex lock;
    // What each song channel's effect callback receives.
    std::pair<State*, int> effectArgs[kMaxSongs];
};

namespace {

// Runs on the mixer thread for each buffer of a song's channel. It advances the gain one step per
// sample frame and scales every channel of that frame. The buffer is read as signed 16-bit
// samples, the format open asks for.
void applyGain(int, void* stream, int bytes, void* user) {
    auto* args = static_cast<std::pair<CSDLAudioBackend::State*, int>*>(user);
    CSDLAudioBackend::State& state = *args->first;
    std::lock_guard<std::mutex> guard(state.lock);
    GainRamp& ramp = state.songs[static_cast<std::size_t>(args->second)].ramp;
    auto* samples = static_cast<Sint16*>(stream);
    const int channels = state.outputChannels;
    // With the 1024-frame stereo buffer, bytes is 4096, so frames is 4096 / 2 / 2 = 1024.
    const int frames = bytes / static_cast<int>(sizeof(Sint16)) / channels;
    for (int f = 0; f < frames; ++f) {
        // The step is clamped to the target so the gain lands on it exactly and does not
        // overshoot.
        if (ramp.gain < ramp.target) {
            ramp.gain = std::min(ramp.target, ramp.gain + ramp.perFrame);
        } else if (ramp.gain > ramp.target) {
            ramp.gain = std::max(ramp.target, ramp.gain - ramp.perFrame);
        }
        for (int c = 0; c < channels; ++c) {
            Sint16& s = samples[f * channels + c];
            // Gain stays within 0..1, so the product fits in Sint16; the cast truncates toward
            // zero.
            s = static_cast<Sint16>(static_cast<float>(s) * ramp.gain);
        }
    }
}

// Decodes the whole file; the reason of a failure is in Mix_GetError.
Mix_Chunk* loadChunk(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        Mix_SetError("cannot open the file");
        return nullptr;
    }
    // The 1 hands the file to SDL_mixer, which closes it.
    return Mix_LoadWAV_RW(file, 1);
}

}  // namespace

CSDLAudioBackend::CSDLAudioBackend() : state_(std::make_unique<State>()) {}

CSDLAudioBackend::~CSDLAudioBackend() {
    close();
}

bool CSDLAudioBackend::open() {
    if (state_->mixerOpen) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LOG_WARNING("audio", "cannot start the audio system: %s", SDL_GetError());
    } else {
        state_->audioInit = true;
    }
    // Requests 44100 Hz, native-endian signed 16-bit samples, stereo and a 1024-frame buffer, and
    // only tries this if the subsystem started.
    bool ok = state_->audioInit && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
    if (!ok) {
        LOG_WARNING("audio", "no audio device (%s); playing silently", Mix_GetError());
        // The real subsystem is quit first, so that the next init really restarts it under the
        // dummy driver hint.
        if (state_->audioInit) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            state_->audioInit = false;
        }
        // Through the hint, so SDL counts the subsystem as started and the
        // mixer does not start it again with the default driver.
        const char* previous = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        // Copied before the hint changes, since SDL_SetHint may replace the string that previous
        // points to.
        const std::string saved = previous != nullptr ? previous : "";
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            state_->audioInit = true;
            ok = Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
        }
        // Restores the caller's driver hint, or clears it when none was set, so later audio inits
        // choose their driver as usual.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, previous != nullptr ? saved.c_str() : nullptr);
        if (!ok) {
            LOG_ERROR("audio", "cannot open even a silent audio device: %s", Mix_GetError());
            // audioInit may still be true here; close quits the subsystem in that case.
            return false;
        }
    }
    state_->mixerOpen = true;
    Uint16 format = 0;
    Mix_QuerySpec(&state_->frequency, &format, &state_->outputChannels);
    // Only the reserved channels are left out of Mix_PlayChannel(-1), so samples never land on a
    // song's channel.
    Mix_AllocateChannels(kMaxSongs + kSampleChannels);
    Mix_ReserveChannels(kMaxSongs);
    return true;
}

void CSDLAudioBackend::close() {
    if (state_->mixerOpen) {
        Mix_HaltChannel(-1);  // also unregisters the effects
        for (Song& song : state_->songs) {
            Mix_FreeChunk(song.chunk);
        }
        for (Sample& sample : state_->samples) {
            Mix_FreeChunk(sample.chunk);
        }
        Mix_CloseAudio();
        state_->mixerOpen = false;
    }
    // Runs even when the mixer never opened, so every id from before close becomes invalid.
    state_->songs.clear();
    state_->samples.clear();
    if (state_->audioInit) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state_->audioInit = false;
    }
}

SongId CSDLAudioBackend::loadSong(const std::string& path, bool loop) {
    if (!state_->mixerOpen) {
        return 0;
    }
    // Each song needs its own reserved channel and its own effectArgs slot, so no more than
    // kMaxSongs are kept.
    if (state_->songs.size() >= static_cast<std::size_t>(kMaxSongs)) {
        LOG_WARNING("audio", "song '%s' skipped: only %d songs are kept", path.c_str(), kMaxSongs);
        return 0;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) {
        LOG_WARNING("audio", "song '%s' skipped: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    Song song;
    song.chunk = chunk;
    song.loop = loop;
    song.channel = static_cast<int>(state_->songs.size());
    std::lock_guard<std::mutex> guard(state_->lock);
    state_->songs.push_back(song);
    // The id is the index plus one, so the first song is 1.
    return static_cast<SongId>(state_->songs.size());
}

SampleId CSDLAudioBackend::loadSample(const std::string& path, bool loop, int maxPlaybacks) {
    if (!state_->mixerOpen) {
        return 0;
    }
    Mix_Chunk* chunk = loadChunk(path);
    if (chunk == nullptr) {
        LOG_WARNING("audio", "sample '%s' skipped: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // A new sample starts at the current sample volume.
    Mix_VolumeChunk(chunk, state_->sampleVolume);
    Sample sample;
    sample.chunk = chunk;
    sample.loop = loop;
    sample.maxPlaybacks = std::max(1, maxPlaybacks);
    state_->samples.push_back(sample);
    return static_cast<SampleId>(state_->samples.size());
}

void CSDLAudioBackend::playSong(SongId id, bool restart) {
    if (id < 1 || id > static_cast<int>(state_->songs.size())) {
        return;
    }
    Song& song = state_->songs[static_cast<std::size_t>(id - 1)];
    // Without restart, a song that is already playing continues untouched, ramp and all.
    if (Mix_Playing(song.channel) != 0 && !restart) {
        return;
    }
    Mix_HaltChannel(song.channel);
    // One gain effect per channel, or the gain would apply twice.
    Mix_UnregisterAllEffects(song.channel);
    // The slot lives inside State, so the pointer given to the mixer stays valid while the effect
    // is registered.
    std::pair<State*, int>& args = state_->effectArgs[song.channel];
    args = {state_.get(), id - 1};
    Mix_RegisterEffect(song.channel, applyGain, nullptr, &args);
    // -1 loops forever and 0 plays once.
    if (Mix_PlayChannel(song.channel, song.chunk, song.loop ? -1 : 0) < 0) {
        LOG_WARNING("audio", "song %d does not play: %s", id, Mix_GetError());
    }
}

void CSDLAudioBackend::slideSongVolume(SongId id, float volume, int milliseconds) {
    if (id < 1 || id > static_cast<int>(state_->songs.size())) {
        return;
    }
    std::lock_guard<std::mutex> guard(state_->lock);
    GainRamp& ramp = state_->songs[static_cast<std::size_t>(id - 1)].ramp;
    ramp.target = std::clamp(volume, 0.0f, 1.0f);
    // A zero or negative duration sets the gain at once; a step of 1.0 covers the whole 0..1
    // range.
    if (milliseconds <= 0) {
        ramp.gain = ramp.target;
        ramp.perFrame = 1.0f;
        return;
    }
    // At 44100 Hz, 500 ms gives 22050 frames; sliding from 1.0 to 0.25 then gives perFrame = 0.75
    // / 22050, about 3.4e-5.
    const float frames =
        static_cast<float>(state_->frequency) * static_cast<float>(milliseconds) / 1000.0f;
    // The 1e-7 floor keeps the step above zero even when the target equals the current gain.
    ramp.perFrame = std::max(1e-7f, std::abs(ramp.target - ramp.gain) / frames);
}

int CSDLAudioBackend::playSample(SampleId id, bool restart) {
    if (id < 1 || id > static_cast<int>(state_->samples.size())) {
        return -1;
    }
    Sample& sample = state_->samples[static_cast<std::size_t>(id - 1)];
    // Forget channels that finished or now play something else.
    sample.channels.erase(
        std::remove_if(
            sample.channels.begin(), sample.channels.end(),
            [&](int ch) { return Mix_Playing(ch) == 0 || Mix_GetChunk(ch) != sample.chunk; }),
        sample.channels.end());
    const int loops = sample.loop ? -1 : 0;
    // At the cap, without restart the oldest channel is returned and nothing new plays; with
    // restart that channel starts the sample over and moves to the back as the newest.
    if (static_cast<int>(sample.channels.size()) >= sample.maxPlaybacks) {
        const int oldest = sample.channels.front();
        if (!restart) {
            return oldest;
        }
        sample.channels.erase(sample.channels.begin());
        const int channel = Mix_PlayChannel(oldest, sample.chunk, loops);
        if (channel >= 0) {
            sample.channels.push_back(channel);
        }
        return channel;
    }
    // -1 lets the mixer pick a free unreserved channel; the result is -1 when none is free, and
    // nothing is then recorded.
    const int channel = Mix_PlayChannel(-1, sample.chunk, loops);
    if (channel >= 0) {
        sample.channels.push_back(channel);
    }
    return channel;
}

void CSDLAudioBackend::setSampleVolume(float volume) {
    // Rounded to the nearest step: 0.5 gives 0.5 * 128 + 0.5 = 64.5, which becomes 64.
    state_->sampleVolume = static_cast<int>(
        std::clamp(volume, 0.0f, 1.0f) * static_cast<float>(MIX_MAX_VOLUME) + 0.5f);
    for (Sample& sample : state_->samples) {
        Mix_VolumeChunk(sample.chunk, state_->sampleVolume);
    }
}

float CSDLAudioBackend::songGain(SongId id) const {
    if (id < 1 || id > static_cast<int>(state_->songs.size())) {
        return 0.0f;
    }
    std::lock_guard<std::mutex> guard(state_->lock);
    // This is the gain applyGain has reached so far, so it trails a slide by up to one mixer
    // buffer.
    return state_->songs[static_cast<std::size_t>(id - 1)].ramp.gain;
}

bool CSDLAudioBackend::isSongRunning(SongId id) const {
    if (id < 1 || id > static_cast<int>(state_->songs.size())) {
        return false;
    }
    return Mix_Playing(state_->songs[static_cast<std::size_t>(id - 1)].channel) != 0;
}
