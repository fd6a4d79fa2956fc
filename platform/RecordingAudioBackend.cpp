/*
 * An audio backend that plays nothing: each call is appended to calls_ as text, and loads hand out
 * ids counting up from 1, or 0 for a path set as missing. A song id indexes songs_ at id - 1, so
 * playSong and slideSongVolume change the Song that song() reads back. Samples are only counted.
 */
#include "platform/RecordingAudioBackend.h"

#include <cstdio>

const CRecordingAudioBackend::Song* CRecordingAudioBackend::song(SongId id) const {
    // Id 0, negative ids and ids past the last loaded song give null.
    return id >= 1 && id <= static_cast<int>(songs_.size()) ? &songs_[id - 1] : nullptr;
}

bool CRecordingAudioBackend::open() {
    calls_.push_back("open");
    return openResult_;
}

void CRecordingAudioBackend::close() {
    calls_.push_back("close");
}

SongId CRecordingAudioBackend::loadSong(const std::string& path, bool loop) {
    calls_.push_back("loadSong " + path + (loop ? " loop" : ""));
    // A missing path is still recorded but takes no slot, so the next loaded song gets the next
    // free id.
    if (missing_.count(path) != 0) {
        return 0;
    }
    songs_.push_back(Song{path});
    return static_cast<SongId>(songs_.size());
}

SampleId CRecordingAudioBackend::loadSample(const std::string& path, bool loop, int maxPlaybacks) {
    calls_.push_back("loadSample " + path + (loop ? " loop " : " ") + std::to_string(maxPlaybacks));
    if (missing_.count(path) != 0) {
        return 0;
    }
    // Sample n is valid for playSample when 1 <= n <= samples_.
    return ++samples_;
}

void CRecordingAudioBackend::playSong(SongId id, bool restart) {
    calls_.push_back("playSong " + std::to_string(id) + " restart=" + (restart ? "1" : "0"));
    if (id >= 1 && id <= static_cast<int>(songs_.size())) {
        Song& s = songs_[id - 1];
        // starts counts first plays and restarts only: playSong(1, false) twice gives 1, then
        // playSong(1, true) gives 2.
        if (restart || !s.running) {
            ++s.starts;
        }
        s.running = true;
    }
}

void CRecordingAudioBackend::slideSongVolume(SongId id, float volume, int milliseconds) {
    char text[96];
    // %g prints 0.5 as "0.5" and 1 as "1", so recorded text stays short.
    std::snprintf(text, sizeof text, "slideSongVolume %d %g %d", id, volume, milliseconds);
    calls_.push_back(text);
    if (id >= 1 && id <= static_cast<int>(songs_.size())) {
        songs_[id - 1].volume = volume;
    }
}

int CRecordingAudioBackend::playSample(SampleId sample, bool restart) {
    calls_.push_back("playSample " + std::to_string(sample) + " restart=" + (restart ? "1" : "0"));
    if (sample < 1 || sample > samples_) {
        return -1;
    }
    // Successful plays return 0, 1, 2 and so on; an unknown sample returns -1 and is not counted.
    return samplesPlayed_++;
}

void CRecordingAudioBackend::setSampleVolume(float volume) {
    char text[64];
    std::snprintf(text, sizeof text, "setSampleVolume %g", volume);
    calls_.push_back(text);
    sampleVolume_ = volume;
}
