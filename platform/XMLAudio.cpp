/*
 * Reads the audio document through the parser's element callbacks into lists of song, sample and
 * sound definitions. It then turns these into backend ids in name-keyed maps, which the play and
 * volume calls look up. Every load runs the same steps in order: reset, backend open, parse,
 * creation, then default volumes. Creation runs even after a failed parse, so what was read still
 * plays. While the backend pointer is null, every play and volume call returns early. A missing
 * name is warned about once, and only when the file read whole.
 */
#include "platform/XMLAudio.h"

#include "base/Log.h"
#include "base/Random.h"

#include <cmath>

namespace {

// Negative or NaN input gives 0, because the comparison is false for NaN. Anything above 1 gives
// 1, so 1.5 gives 1.
float clampVolume(float v) {
    if (!(v > 0.0f)) {
        return 0.0f;  // also NaN
    }
    return v > 1.0f ? 1.0f : v;
}

// Rounds to the nearest millisecond: 0.25 s gives 250 and 0.0016 s gives 2. Zero, negative and NaN
// give 0.
int toMilliseconds(float seconds) {
    if (!(seconds > 0.0f)) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(seconds) * 1000.0));
}

}  // namespace

template <typename Parse>
bool XMLAudio::loadWith(IAudioBackend& backend, Parse&& parse) {
    // Closes any earlier backend and empties the maps. The definition lists are emptied here
    // because shutdown keeps them.
    shutdown();
    backend_ = &backend;
    songDefs_.clear();
    sampleDefs_.clear();
    soundDefs_.clear();
    inSound_ = false;
    // A failed open is only logged; parsing and creation still go on.
    if (!backend.open()) {
        LOG_ERROR("audio", "no audio output; the game runs silent");
    }
    // What was read before a fault still plays; the reader says so in its
    // one line for the fault.
    setFallback("sounds and songs not read stay silent");
    const bool parsed = parse();
    // Runs after a failed parse too, so definitions read before the fault are loaded.
    createAll();
    // Each load resets the volumes to these defaults after creation.
    setSoundVolume(0.3f);
    setMusicVolume(0.5f);
    return parsed;
}

bool XMLAudio::load(IAudioBackend& backend, const std::string& path) {
    fileName_ = path;
    // The name is stored before parsing, so warnings during and after it name the file.
    return loadWith(backend, [&] { return parseFile(path); });
}

bool XMLAudio::loadText(IAudioBackend& backend, const std::string& xml, const std::string& name) {
    fileName_ = name;
    // Any nonzero result from parseText counts as success.
    return loadWith(backend, [&] { return parseText(xml, name) != 0; });
}

void XMLAudio::shutdown() {
    if (backend_ != nullptr) {
        backend_->close();
    }
    backend_ = nullptr;
    samples_.clear();
    sounds_.clear();
    songs_.clear();
    current_ = 0;
    currentName_.clear();
    // Clearing this lets a later load warn again about names it lacks.
    reported_.clear();
}

void XMLAudio::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "song") {
        songDefs_.push_back(SongDef{getString(attributes, "name", ""),
                                    getString(attributes, "file", ""),
                                    readBool(name, attributes, "loop", true)});
    } else if (name == "f") {
        // A value such as 0 or -3 is reported and becomes 1.
        int playbacks = readInt(name, attributes, "max_simultaneous_playbacks", 1);
        if (playbacks < 1) {
            reportIssue("<f> 'max_simultaneous_playbacks': " + std::to_string(playbacks) +
                        " is below 1; 1 used");
            playbacks = 1;
        }
        sampleDefs_.push_back(SampleDef{getString(attributes, "name", ""),
                                        getString(attributes, "file", ""),
                                        readBool(name, attributes, "loop", true), playbacks});
    } else if (name == "sound") {
        soundDefs_.push_back(SoundDef{getString(attributes, "name", ""), {}, getCurrentLine()});
        inSound_ = true;
    } else if (name == "file") {
        // inSound_ also guards back(), which needs at least one sound definition.
        if (inSound_) {
            soundDefs_.back().variants.push_back(getString(attributes, "name", ""));
        } else {
            reportIssue("<file> outside a <sound> is ignored");
        }
    }
}

void XMLAudio::onEndElement(const std::string& name) {
    if (name == "sound" && inSound_) {
        inSound_ = false;
        if (soundDefs_.back().variants.empty()) {
            reportIssueAt(soundDefs_.back().line, "<sound> '" + soundDefs_.back().name +
                                                      "' has no <file>; it plays nothing");
        }
    }
}

void XMLAudio::createAll() {
    for (const SongDef& def : songDefs_) {
        // For a repeated name, the last definition's id wins. The folder is prepended to the file
        // attribute.
        songs_[def.name] = backend_->loadSong(kMusicFolder + def.file, def.loop);
    }
    for (const SampleDef& def : sampleDefs_) {
        samples_[def.name] =
            backend_->loadSample(kSoundFolder + def.file, def.loop, def.maxPlaybacks);
    }
    // All samples are created before any sound, so a sound may name a sample defined later in the
    // file.
    for (const SoundDef& def : soundDefs_) {
        std::vector<SampleId>& variants = sounds_[def.name];
        // A repeated sound name keeps only the variants of its last definition.
        variants.clear();
        for (const std::string& variant : def.variants) {
            auto it = samples_.find(variant);
            if (it == samples_.end()) {
                LOG_WARNING("audio", "%s:%d: sound '%s' names no sample '%s'; it plays without it",
                            fileName_.c_str(), def.line, def.name.c_str(), variant.c_str());
            } else if (it->second != 0) {
                variants.push_back(it->second);
            }
        }
    }
}

void XMLAudio::playSong(const std::string& name, float fadeSeconds, bool restart) {
    if (backend_ == nullptr) {
        return;
    }
    const int ms = toMilliseconds(fadeSeconds);
    if (current_ != 0) {
        // The outgoing song slides to 0 over the same time the new one slides in, which gives the
        // cross-fade.
        backend_->slideSongVolume(current_, 0.0f, ms);
    }
    auto it = songs_.find(name);
    // An unknown name makes 0 current, yet currentName_ still records the name asked for.
    current_ = it != songs_.end() ? it->second : 0;
    currentName_ = name;
    // A file that did not read whole said so, and that what it did not
    // read stays silent.
    if (it == songs_.end() && isReadWhole() && reported_.insert("song:" + name).second) {
        LOG_WARNING("audio", "no song '%s' in %s; no music plays", name.c_str(), fileName_.c_str());
    }
    backend_->slideSongVolume(current_, musicVolume_, ms);
    backend_->playSong(current_, restart);
}

void XMLAudio::fadeMusicVolume(float volume, float seconds) {
    // Stored even with no backend, so the next song played slides to it.
    musicVolume_ = clampVolume(volume);
    if (backend_ != nullptr) {
        backend_->slideSongVolume(current_, musicVolume_, toMilliseconds(seconds));
    }
}

void XMLAudio::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (backend_ != nullptr) {
        backend_->slideSongVolume(current_, musicVolume_, 0);
    }
}

void XMLAudio::setSoundVolume(float volume) {
    if (backend_ != nullptr) {
        // The value is not stored; without a backend it is dropped.
        backend_->setSampleVolume(clampVolume(volume));
    }
}

int XMLAudio::playSound(const std::string& name, bool restart) {
    if (backend_ == nullptr) {
        return -1;
    }
    auto it = sounds_.find(name);
    if (it == sounds_.end() || it->second.empty()) {
        // A sound without a variant that loads was reported with the file (a
        // <sound> with no <file>, a sample named that is not there, a sample
        // file that did not open); a file that did not read whole said that
        // what it did not read stays silent.
        if (it == sounds_.end() && isReadWhole() && reported_.insert("sound:" + name).second) {
            LOG_WARNING("audio", "no sound '%s' in %s; it plays nothing", name.c_str(),
                        fileName_.c_str());
        }
        return -1;
    }
    const std::vector<SampleId>& variants = it->second;
    // The empty case returned above, so the range is 0..size-1, for example 0..2 for three
    // variants.
    const int pick = randomInt(0, static_cast<int>(variants.size()) - 1);
    return backend_->playSample(variants[static_cast<std::size_t>(pick)], restart);
}
