#pragma once

#include "platform/IAudioBackend.h"

#include <set>
#include <string>
#include <vector>

// Records every call as text ("playSong 1 restart=0") and keeps enough state
// to tell whether a song was started from its beginning. Paths listed as
// missing fail to load.
class CRecordingAudioBackend : public IAudioBackend {
public:
    struct Song {
        std::string path;
        bool running = false;
        int starts = 0;  // times the song began from its start
        float volume = 1.0f;
    };

    void setMissing(const std::string& path) { missing_.insert(path); }
    void setOpenResult(bool ok) { openResult_ = ok; }
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    const Song* song(SongId id) const;
    float sampleVolume() const { return sampleVolume_; }
    int samplesPlayed() const { return samplesPlayed_; }

    bool open() override;
    void close() override;
    SongId loadSong(const std::string& path, bool loop) override;
    SampleId loadSample(const std::string& path, bool loop, int maxPlaybacks) override;
    void playSong(SongId song, bool restart) override;
    void slideSongVolume(SongId song, float volume, int milliseconds) override;
    int playSample(SampleId sample, bool restart) override;
    void setSampleVolume(float volume) override;

private:
    std::vector<std::string> calls_;
    std::set<std::string> missing_;
    std::vector<Song> songs_;
    int samples_ = 0;
    int samplesPlayed_ = 0;
    float sampleVolume_ = 1.0f;
    bool openResult_ = true;
};
