// The data check's sound half: every sound the game plays is defined in
// audio.xml with samples of its own, and every sample and song is what its
// name says as far as a measurement can tell (no test can listen): its
// length, its loudness beside the others, its pitch and how the pitch moves,
// and where its energy lies in the spectrum.

#include "tests/data/AudioMeasure.h"
#include "tests/data/DataScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace audiomeasure;

namespace {

const std::string kData = "./data/";
// The audio manager's starting volumes: every sample is played at 0.3, the
// song at 0.5.
constexpr float kSoundVolume = 0.3f;
constexpr float kMusicVolume = 0.5f;

using datascan::AudioFile;

const AudioFile& audioFile() {
    static const AudioFile file = datascan::readAudioFile(kData + "xml/audio.xml");
    return file;
}

// Every file a sound may play, as paths below ./data/.
std::set<std::string> filesOf(const std::string& sound) {
    std::set<std::string> files;
    const AudioFile& a = audioFile();
    auto it = a.sounds.find(sound);
    if (it == a.sounds.end()) {
        return files;
    }
    for (const std::string& sample : it->second) {
        auto s = a.samples.find(sample);
        if (s != a.samples.end()) {
            files.insert("audio/sounds/" + s->second);
        }
    }
    return files;
}

// One of the sound's files, read (the first, by name).
Sound firstSample(const std::string& sound) {
    const std::set<std::string> files = filesOf(sound);
    return files.empty() ? Sound{} : readWav(kData + *files.begin());
}

Sound song(const std::string& name) {
    auto it = audioFile().songs.find(name);
    return it == audioFile().songs.end() ? Sound{} : readWav(kData + "audio/music/" + it->second);
}

// Sounds the code holds in a constant rather than at the call.
const std::pair<const char*, const char*> kSoundConstants[] = {
    {"the boss's step (its kStep)", "robot_step_b"},
};

struct Use {
    std::string sound;
    std::string where;
};

// Every sound name the code passes to a call that plays one: each string
// among the call's arguments, so "cond ? \"cat\" : \"muu\"" yields both.
std::vector<Use> soundsTheCodePlays() {
    const std::regex call(R"(\b(?:sound|playSound|playSceneSound|scriptedAlienSound)\()");
    const std::regex literal(R"re("([A-Za-z_0-9]+)")re");
    std::vector<Use> uses;
    for (const datascan::SourceFile& source : datascan::gameSources()) {
        for (const std::string& args : datascan::callArguments(source.text, call)) {
            for (std::sregex_iterator l(args.begin(), args.end(), literal), end; l != end; ++l) {
                uses.push_back({(*l)[1], source.path});
            }
        }
    }
    return uses;
}

// The sounds played: by the code, by its constants, by the explosions' data
// and by the scripts; each with where it was found.
std::map<std::string, std::string> playedSounds(const std::vector<Use>& byCode) {
    std::map<std::string, std::string> played;
    for (const Use& use : byCode) {
        played[use.sound] = use.where;
    }
    for (const auto& [owner, sound] : kSoundConstants) {
        played[sound] = owner;
    }
    const std::regex sonido(R"re(sonido\s*=\s*"([^"]+)")re");
    const std::string explosions = datascan::readText(kData + "xml/explosiones.xml");
    for (auto it = std::sregex_iterator(explosions.begin(), explosions.end(), sonido);
         it != std::sregex_iterator(); ++it) {
        played[(*it)[1]] = "explosiones.xml";
    }
    const std::regex script(R"re(reproducirSonido\s*\(\s*["']([^"']+)["'])re");
    for (const auto& e : fs::directory_iterator(kData + "lua")) {
        const std::string text = datascan::readText(e.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), script);
             it != std::sregex_iterator(); ++it) {
            played[(*it)[1]] = e.path().filename().string();
        }
    }
    return played;
}

}  // namespace

// Every sound played (by the code, the explosions' data or the scripts) is
// defined, with at least one file that exists; every sound defined is played
// by something (a name nothing plays is a leftover); and no two sounds play
// the same files unless the file says why.
TEST(DataCheckTest, EverySoundPlayedHasSamplesOfItsOwn) {
    const AudioFile& a = audioFile();
    const std::vector<Use> byCode = soundsTheCodePlays();
    EXPECT_GE(byCode.size(), 40u) << "the code's calls were not found";
    const std::map<std::string, std::string> played = playedSounds(byCode);
    EXPECT_GT(played.size(), 25u);
    for (const auto& [sound, owner] : played) {
        SCOPED_TRACE(sound + " (played by " + owner + ")");
        ASSERT_TRUE(a.sounds.count(sound)) << "audio.xml does not define it";
        const std::set<std::string> files = filesOf(sound);
        EXPECT_EQ(files.size(), a.sounds.at(sound).size())
            << "a variant names no sample, or two variants the same file";
        EXPECT_FALSE(files.empty());
        for (const std::string& f : files) {
            EXPECT_TRUE(fs::is_regular_file(kData + f)) << f;
        }
    }
    for (const auto& [sound, samples] : a.sounds) {
        EXPECT_TRUE(played.count(sound)) << "nothing plays the sound '" << sound << "'";
    }
    for (auto i = a.sounds.begin(); i != a.sounds.end(); ++i) {
        for (auto j = std::next(i); j != a.sounds.end(); ++j) {
            if (filesOf(i->first) == filesOf(j->first)) {
                EXPECT_TRUE(a.sharedBecause.count(i->first) || a.sharedBecause.count(j->first))
                    << "'" << i->first << "' and '" << j->first
                    << "' play the same files and neither says why";
            }
        }
    }
}

// Sounds heard many times a minute pick among variants, so they do not
// sound mechanical.
TEST(DataCheckTest, SoundsHeardOftenHaveVariants) {
    for (const char* sound : {"golpe", "impacto", "whoosh", "robot_step_b", "robot_step_l"}) {
        SCOPED_TRACE(sound);
        EXPECT_GE(filesOf(sound).size(), 2u);
    }
}

// The songs the game names play files of their own: the credits do not play
// the new game's song.
TEST(DataCheckTest, EverySongHasAFileOfItsOwn) {
    const AudioFile& a = audioFile();
    std::set<std::string> files;
    for (const char* name : {"menu", "pradera", "banjo", "creditos"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(a.songs.count(name));
        EXPECT_TRUE(files.insert(a.songs.at(name)).second) << "shares its file with another song";
    }
}

// Every sample: no clipping and headroom left, not silent, no click at its
// end, a sensible length.
TEST(DataCheckTest, EverySampleStaysBelowFullScaleAndEndsInSilence) {
    for (const auto& [name, file] : audioFile().samples) {
        SCOPED_TRACE(file);
        const Sound s = readWav(kData + "audio/sounds/" + file);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_LT(peak(s.samples), 0.97f);
        EXPECT_GT(peak(s.samples), 0.2f);
        EXPECT_LT(std::abs(s.samples.back()), 0.01f) << "ends on a step";
        EXPECT_GE(s.seconds(), 0.08f);
        EXPECT_LE(s.seconds(), 3.0f);
    }
}

// Levels that fit together: the first of each pair is heard louder than the
// second (the loudest tenth of a second of each).
TEST(DataCheckTest, SoundsSitAtLevelsThatFitTogether) {
    struct Pair {
        const char* fault;
        const char* louder;
        const char* softer;
    };
    const Pair kPairs[] = {
        {"an explosion no louder than a menu move", "explosion", "menu_opcion"},
        {"an explosion no louder than a blow", "explosion", "golpe"},
        {"the area blast no louder than a blow", "area", "golpe"},
        {"the boss's punch no louder than a blow", "impacto_punyo", "impacto"},
        {"a shot no louder than its reload", "bala", "cargar_p"},
        {"a blow no louder than a menu move", "golpe", "menu_opcion"},
        {"the menu's accept drowned by its move", "menu_seleccion", "menu_opcion"},
    };
    for (const Pair& p : kPairs) {
        SCOPED_TRACE(p.fault);
        EXPECT_GT(loudestRms(firstSample(p.louder), 0.1f),
                  1.2f * loudestRms(firstSample(p.softer), 0.1f));
    }
    // In the menu the cows answer the player: a moo stands clear of its song.
    EXPECT_GT(kSoundVolume * loudestRms(firstSample("muu"), 0.1f),
              1.5f * kMusicVolume * rms(song("menu").samples));
    // A blow over the songs of play: heard, but not drowning them (the
    // songs sit under every effect, see the ladder below, yet not lost).
    for (const char* name : {"pradera", "banjo"}) {
        const Sound music = song(name);
        const float musicLevel = kMusicVolume * rms(music.samples);
        for (const char* blow : {"golpe", "impacto", "whoosh"}) {
            SCOPED_TRACE(std::string(blow) + " over " + name);
            for (const std::string& f : filesOf(blow)) {
                const float level = kSoundVolume * loudestRms(readWav(kData + f), 0.1f);
                EXPECT_LT(level, 8.0f * musicLevel) << f;
                EXPECT_GT(level, 0.3f * musicLevel) << f;
            }
        }
    }
}

// The mix's ladder, by loudness as the ear hears it (K-weighted, the
// loudest 400 ms, LUFS): each rung clearly above the one below, the sounds
// of a rung together, and every song, at the volume the game plays it,
// under every effect at the samples' volume. Every sample has its rung.
TEST(DataCheckTest, SoundsHoldTheLoudnessLadder) {
    struct Rung {
        const char* name;
        std::vector<const char*> sounds;
    };
    const Rung kLadder[] = {
        {"the menu's move and change, the boss's steps",
         {"menu_opcion", "menu_param", "robot_step_b", "robot_step_l"}},
        {"blows, voices, the reload, the menu's accept and back",
         {"golpe", "impacto", "whoosh", "splat", "guardia", "impacto_robot", "barril", "cargar_p",
          "muu", "cat", "aaaa", "ouch_alien", "robot_laugh", "wahwahwah", "bang_alien", "misil",
          "menu_seleccion", "menu_atras"}},
        {"the shot", {"bala"}},
        {"explosions, the area blast, the stampede, the boss's laser and punch",
         {"explosion", "area", "stampede", "laser_boss", "impacto_punyo"}},
    };
    constexpr float kStep = 1.5f;    // LU between neighbouring rungs, at least
    constexpr float kSpread = 1.5f;  // LU within a rung, at most
    std::set<std::string> placed;
    float quietest = 0.0f;
    float previousTop = -100.0f;
    for (const Rung& rung : kLadder) {
        SCOPED_TRACE(rung.name);
        float low = 0.0f;
        float high = -100.0f;
        for (const char* sound : rung.sounds) {
            const std::set<std::string> files = filesOf(sound);
            EXPECT_FALSE(files.empty()) << sound;
            for (const std::string& f : files) {
                placed.insert(f);
                const float lufs = loudestLufs(readWav(kData + f));
                low = std::min(low, lufs);
                high = std::max(high, lufs);
                EXPECT_GE(lufs, previousTop + kStep) << f << " sits with the rung below";
            }
        }
        EXPECT_LE(high - low, kSpread) << "from " << low << " to " << high;
        if (previousTop == -100.0f) {
            quietest = low;
        }
        previousTop = high;
    }
    for (const auto& [name, file] : audioFile().samples) {
        EXPECT_TRUE(placed.count("audio/sounds/" + file)) << file << " has no rung";
    }
    const float quietestHeard = quietest + 20.0f * std::log10(kSoundVolume);
    for (const auto& [name, file] : audioFile().songs) {
        SCOPED_TRACE(name);
        const float heard = loudestLufs(song(name)) + 20.0f * std::log10(kMusicVolume);
        EXPECT_LT(heard, quietestHeard - 0.5f) << "the song is not under the effects";
    }
}

// A song loops without sounding as if it started again: its first two
// seconds carry the energy of its last two.
TEST(DataCheckTest, EverySongLoopsKeepingItsEnergy) {
    for (const auto& [name, file] : audioFile().songs) {
        SCOPED_TRACE(name);
        const Sound s = song(name);
        const std::size_t two = static_cast<std::size_t>(2 * s.rate);
        ASSERT_GT(s.samples.size(), 2 * two);
        const float last = levelDb(s.samples, s.samples.size() - two, s.samples.size());
        const float first = levelDb(s.samples, 0, two);
        EXPECT_LT(std::abs(last - first), 4.0f)
            << "last two seconds " << last << " dB, first two " << first << " dB";
    }
}

// No sample or song carries a DC offset: it wastes headroom and thumps when
// a sound starts or stops.
TEST(DataCheckTest, NoSoundCarriesADcOffset) {
    std::vector<std::string> files;
    for (const auto& [name, file] : audioFile().samples) {
        files.push_back("audio/sounds/" + file);
    }
    for (const auto& [name, file] : audioFile().songs) {
        files.push_back("audio/music/" + file);
    }
    for (const std::string& f : files) {
        SCOPED_TRACE(f);
        const Sound s = readWav(kData + f);
        ASSERT_FALSE(s.samples.empty());
        EXPECT_LT(std::abs(mean(s.samples)), 0.0015f);
    }
}

// Each sound's character, measured: its length, where its energy lies (the
// spectral centroid over its loudest part), and for voices how the pitch
// moves.
TEST(DataCheckTest, EverySoundIsWhatItsNameSays) {
    struct Row {
        const char* sound;
        float minSeconds, maxSeconds;
        float minCentroid, maxCentroid;  // Hz
    };
    const Row kRows[] = {
        {"menu_opcion", 0.05f, 0.2f, 2500.0f, 8000.0f},
        {"menu_param", 0.05f, 0.2f, 2500.0f, 8000.0f},
        {"menu_seleccion", 0.2f, 0.5f, 2500.0f, 8000.0f},
        {"menu_atras", 0.15f, 0.4f, 2500.0f, 8000.0f},
        {"muu", 1.0f, 2.0f, 200.0f, 700.0f},
        {"cat", 0.4f, 1.2f, 500.0f, 1500.0f},
        {"barril", 0.2f, 0.6f, 150.0f, 700.0f},
        {"aaaa", 1.2f, 2.5f, 500.0f, 1500.0f},
        {"robot_step_b", 0.5f, 1.5f, 50.0f, 300.0f},
        {"robot_step_l", 0.4f, 1.2f, 50.0f, 300.0f},
        {"wahwahwah", 2.0f, 3.0f, 300.0f, 1200.0f},
        {"robot_laugh", 1.0f, 2.0f, 400.0f, 1500.0f},
        {"laser_boss", 1.0f, 2.0f, 1200.0f, 4000.0f},
        {"misil", 0.7f, 1.5f, 500.0f, 2500.0f},
        {"impacto_punyo", 0.8f, 1.5f, 40.0f, 250.0f},
        {"impacto_robot", 0.3f, 0.8f, 150.0f, 600.0f},
        {"impacto", 0.25f, 0.6f, 40.0f, 250.0f},
        {"golpe", 0.15f, 0.4f, 40.0f, 300.0f},
        {"splat", 0.3f, 0.8f, 500.0f, 2000.0f},
        {"ouch_alien", 0.25f, 0.7f, 900.0f, 3000.0f},
        {"bang_alien", 0.25f, 0.6f, 1200.0f, 4000.0f},
        {"whoosh", 0.15f, 0.4f, 1000.0f, 3000.0f},
        {"guardia", 0.3f, 0.8f, 600.0f, 3000.0f},
        {"area", 1.2f, 2.5f, 100.0f, 800.0f},
        {"stampede", 1.5f, 3.0f, 40.0f, 250.0f},
        {"cargar_p", 0.15f, 0.5f, 1500.0f, 6000.0f},
        {"bala", 0.4f, 1.0f, 200.0f, 1500.0f},
        {"explosion", 1.0f, 2.0f, 100.0f, 700.0f},
    };
    for (const Row& r : kRows) {
        for (const std::string& f : filesOf(r.sound)) {
            SCOPED_TRACE(std::string(r.sound) + ": " + f);
            const Sound s = readWav(kData + f);
            ASSERT_FALSE(s.samples.empty());
            EXPECT_GE(s.seconds(), r.minSeconds);
            EXPECT_LE(s.seconds(), r.maxSeconds);
            const float c = centroid(s.samples, 0, s.samples.size(), s.rate);
            EXPECT_GE(c, r.minCentroid);
            EXPECT_LE(c, r.maxCentroid);
        }
    }
}

namespace {

// The pitch over time, with the window and clarity the voices are read with.
std::vector<PitchFrame> track(const Sound& s, float minHz, float maxHz) {
    return pitchTrack(s, minHz, maxHz, 0.04f, 0.02f, 0.7f);
}

// The voiced frames' pitches, in order.
std::vector<PitchFrame> voiced(const std::vector<PitchFrame>& frames) {
    std::vector<PitchFrame> out;
    for (const PitchFrame& f : frames) {
        if (f.hz > 0.0f) {
            out.push_back(f);
        }
    }
    return out;
}

float highest(const std::vector<PitchFrame>& frames) {
    float hz = 0.0f;
    for (const PitchFrame& f : frames) {
        hz = std::max(hz, f.hz);
    }
    return hz;
}

}  // namespace

// The voices, by how their pitch moves: a cow's moo is a low voice that
// rises and sinks in one smooth glide, a cat's meow a high voice that rises
// then falls, and the falling scream drops by more than an octave. A bound
// of 0 is not checked for that voice.
TEST(DataCheckTest, EachVoiceBendsTheWayItsNameSays) {
    struct Row {
        const char* fault;
        const char* sound;
        float minHz, maxHz;     // where the pitch is looked for
        std::size_t minVoiced;  // voiced frames, more than this
        float startAbove;       // Hz, the first voiced frame
        float startBelow;       // Hz
        float rise;             // the highest over the start, more than this
        float sinkFromTop;      // the end under this fraction of the highest
        float fallFromStart;    // the end under this fraction of the start
        float glideSeconds;     // one smooth glide at least this long...
        float glideSpan;        // ...spanning this much
    };
    const Row kRows[] = {
        {"a moo that is not a low voice rising and sinking in one glide", "muu", 60.0f, 400.0f, 30,
         85.0f, 125.0f, 1.25f, 0.75f, 0.0f, 0.8f, 0.3f},
        {"a meow that is not high or does not bend", "cat", 200.0f, 1500.0f, 15, 400.0f, 0.0f,
         1.25f, 0.75f, 0.0f, 0.0f, 0.0f},
        {"a scream that does not fall by an octave", "aaaa", 150.0f, 1500.0f, 40, 600.0f, 0.0f,
         0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.sound) + ": " + r.fault);
        const std::vector<PitchFrame> frames = track(firstSample(r.sound), r.minHz, r.maxHz);
        const std::vector<PitchFrame> p = voiced(frames);
        ASSERT_GT(p.size(), r.minVoiced) << "no steady voice";
        EXPECT_GT(p.front().hz, r.startAbove);
        if (r.startBelow > 0.0f) {
            EXPECT_LT(p.front().hz, r.startBelow);
        }
        if (r.rise > 0.0f) {
            EXPECT_GT(highest(p), r.rise * p.front().hz) << "does not rise";
        }
        if (r.sinkFromTop > 0.0f) {
            EXPECT_LT(p.back().hz, r.sinkFromTop * highest(p)) << "does not sink back";
        }
        if (r.fallFromStart > 0.0f) {
            EXPECT_LT(p.back().hz, r.fallFromStart * p.front().hz) << "does not fall";
        }
        if (r.glideSeconds > 0.0f) {
            EXPECT_FALSE(findGlides(frames, r.glideSeconds, r.glideSpan).empty())
                << "no single smooth glide";
        }
    }
}

// "wah wah wah waaah": four notes stepping down, the last one held.
TEST(DataCheckTest, TheWahWahStepsDown) {
    const Sound s = firstSample("wahwahwah");
    const std::vector<PitchFrame> p = voiced(track(s, 80.0f, 600.0f));
    ASSERT_GT(p.size(), 60u);
    // The pitch in the middle of each note (starts 0, 0.45, 0.9, 1.35 s).
    std::vector<float> notes;
    for (float centre : {0.22f, 0.67f, 1.12f, 1.9f}) {
        float hz = 0.0f;
        for (const PitchFrame& f : p) {
            if (std::abs(f.time - centre) < 0.05f) {
                hz = f.hz;
            }
        }
        notes.push_back(hz);
    }
    for (std::size_t i = 1; i < notes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(notes[i], 0.0f);
        EXPECT_LT(notes[i], notes[i - 1] * 0.99f) << "note " << i << " does not step down";
    }
    EXPECT_GT(s.seconds(), 2.2f) << "the last note is not held";
}

// The laser charges with a sweep up of more than two octaves.
TEST(DataCheckTest, TheLaserSweepsUp) {
    const std::vector<PitchFrame> p = voiced(track(firstSample("laser_boss"), 100.0f, 2500.0f));
    ASSERT_GT(p.size(), 20u);
    float early = 0.0f;
    float late = 0.0f;
    for (const PitchFrame& f : p) {
        if (f.time < 0.1f && early == 0.0f) {
            early = f.hz;
        }
        if (f.time > 0.28f && f.time < 0.4f) {
            late = f.hz;
        }
    }
    EXPECT_GT(early, 0.0f);
    EXPECT_GT(late, 3.0f * early);
}

// The laugh is five bursts ("ha"), the barrel's knock two.
TEST(DataCheckTest, TheLaughAndTheKnockHaveTheirBeats) {
    struct Row {
        const char* sound;
        int bursts;
    };
    for (const Row& r : {Row{"robot_laugh", 5}, Row{"barril", 2}}) {
        SCOPED_TRACE(r.sound);
        const Sound s = firstSample(r.sound);
        // Count rises of the 20 ms loudness through half its peak.
        const std::size_t window = static_cast<std::size_t>(0.02f * static_cast<float>(s.rate));
        std::vector<float> env;
        for (std::size_t at = 0; at + window <= s.samples.size(); at += window) {
            env.push_back(rms(s.samples, at, at + window));
        }
        const float top = *std::max_element(env.begin(), env.end());
        int bursts = 0;
        bool above = false;
        for (float e : env) {
            if (!above && e > 0.5f * top) {
                ++bursts;
            }
            above = e > (above ? 0.3f : 0.5f) * top;
        }
        EXPECT_EQ(bursts, r.bursts);
    }
}

// Every song runs over a minute before it repeats, stays below full scale,
// and loops without a click: the step from its last sample to its first, and
// the change of slope there, are no larger than those around the seam.
TEST(DataCheckTest, EverySongLastsAMinuteAndLoopsWithoutASeam) {
    for (const auto& [name, file] : audioFile().songs) {
        SCOPED_TRACE(name);
        const Sound s = song(name);
        ASSERT_GT(s.samples.size(), 3u);
        EXPECT_GE(s.seconds(), 60.0f);
        EXPECT_LT(peak(s.samples), 0.97f);
        EXPECT_GT(rms(s.samples), 0.03f) << "hardly audible";
        const std::vector<float>& x = s.samples;
        const std::size_t n = x.size();
        const std::size_t near = static_cast<std::size_t>(0.02f * static_cast<float>(s.rate));
        float step = 0.0f;
        float bend = 0.0f;
        for (std::size_t i = 2; i < near; ++i) {
            step = std::max({step, std::abs(x[i] - x[i - 1]), std::abs(x[n - i] - x[n - i - 1])});
            bend = std::max({bend, std::abs(x[i] - 2.0f * x[i - 1] + x[i - 2]),
                             std::abs(x[n - i] - 2.0f * x[n - i - 1] + x[n - i - 2])});
        }
        EXPECT_LE(std::abs(x[0] - x[n - 1]), step) << "a jump at the seam";
        EXPECT_LE(std::abs(x[0] - 2.0f * x[n - 1] + x[n - 2]), std::max(bend, 1e-3f))
            << "a kink at the seam";
    }
}
