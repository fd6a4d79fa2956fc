#pragma once

#include "base/XMLParser.h"
#include "platform/IAudioBackend.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The audio manager: reads "audio.xml" once at start, loads its songs and
// samples, and plays them by name. One song at a time is current; changing
// songs cross-fades by volume slides, and a song faded out keeps running so
// that coming back to it without restart goes on where it is. A sound has
// variants, one picked at random on each play.
class XMLAudio : public CXMLParser {
public:
    static constexpr const char* kDefaultPath = "./data/xml/audio.xml";
    static constexpr const char* kMusicFolder = "./data/audio/music/";
    static constexpr const char* kSoundFolder = "./data/audio/sounds/";
    static constexpr const char* kMenuSong = "menu";
    static constexpr const char* kCreditsSong = "creditos";

    // Opens the backend, reads the file and loads what it names; a song or
    // sample that cannot be opened is logged and skipped. False when the
    // file is missing or malformed (what was read before the problem is kept).
    bool load(IAudioBackend& backend, const std::string& path = kDefaultPath);
    // The same over a document in memory (the audio files are still files).
    bool loadText(IAudioBackend& backend, const std::string& xml,
                  const std::string& name = "audio.xml");
    // The backend stays open until this; safe to call twice.
    void shutdown();

    void playSong(const std::string& name, float fadeSeconds, bool restart);
    void playSongNow(const std::string& name) { playSong(name, 0.0f, true); }
    void fadeMusicVolume(float volume, float seconds);
    void setMusicVolume(float volume);
    void setSoundVolume(float volume);
    // The channel, or -1 when nothing plays (an unknown sound or one with no
    // loaded variant; reported once per name).
    int playSound(const std::string& name, bool restart = true);

    float getMusicVolume() const { return musicVolume_; }
    const std::string& getCurrentSongName() const { return currentName_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    struct SongDef {
        std::string name;
        std::string file;
        bool loop = true;
    };
    struct SampleDef {
        std::string name;
        std::string file;
        bool loop = true;
        int maxPlaybacks = 1;
    };
    struct SoundDef {
        std::string name;
        std::vector<std::string> variants;
        int line = 0;
    };

    template <typename Parse>
    bool loadWith(IAudioBackend& backend, Parse&& parse);
    void createAll();

    IAudioBackend* backend_ = nullptr;
    std::vector<SongDef> songDefs_;
    std::vector<SampleDef> sampleDefs_;
    std::vector<SoundDef> soundDefs_;
    bool inSound_ = false;
    std::string fileName_;

    std::map<std::string, SampleId> samples_;
    std::map<std::string, std::vector<SampleId>> sounds_;
    std::map<std::string, SongId> songs_;
    float musicVolume_ = 1.0f;
    SongId current_ = 0;  // 0: none
    std::string currentName_;
    std::set<std::string> reported_;
};
