/*
 * Loads an effect together with its technique list and the level's render.xml parameter defaults,
 * keeping every problem found with its file and line, and applies parameters to the effect at draw
 * time. A load runs beginLoad, adoptEffect, the parameter and technique readers, then endLoad:
 * between the first and last, problems are held, and endLoad either logs them or, when a required
 * technique cannot draw, folds them into one loss. Per-object overrides are tracked in current_
 * and stamps_, so each item sends only values that differ and names left over from the previous
 * item return to their defaults.
 */
#include "render/Shader.h"

#include "base/Log.h"
#include "platform/Effect.h"
#include "render/IRenderSettingsSink.h"
#include "render/ShaderParam.h"
#include "render/XMLShaderParam.h"
#include "render/XMLTechniques.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr const char* kParamsFallback = "values not read keep the effect's own";
constexpr const char* kTechniquesFallback = "techniques not read draw nothing";

// True when the issue's text quotes one of the names as 'name', the form this file's notices use
// for techniques; "the effect has no technique 'Glow'" names Glow, a bare Glow would not.
bool namesAny(const LoadIssue& issue, const std::vector<std::string>& techniques) {
    return std::any_of(techniques.begin(), techniques.end(), [&](const std::string& name) {
        return issue.text.find("'" + name + "'") != std::string::npos;
    });
}

}  // namespace

CShader::CShader(std::string name, std::string shaderFolder)
    : name_(std::move(name)), shaderFolder_(std::move(shaderFolder)) {}

CShader::~CShader() = default;

void CShader::say(const LoadIssue& issue) {
    // While a load holds, issues wait in held_ so endLoad can either log them or fold them into
    // the loss.
    if (holding_) {
        held_.push_back(issue);
        return;
    }
    LOG_WARNING("render", "%s:%d: %s", issue.file.c_str(), issue.line, issue.text.c_str());
}

// Said unless `said` (an earlier read's problems) holds it already: the
// level's render.xml is read again at every renderer reset.
void CShader::note(std::vector<LoadIssue>& issues, const std::string& file, int line,
                   const std::string& text, const std::vector<LoadIssue>& said) {
    // The issue is recorded even when it is not logged again, so getIssues and the next reload's
    // said list still hold it.
    issues.push_back(LoadIssue{file, line, text});
    const bool known = std::any_of(said.begin(), said.end(), [&](const LoadIssue& i) {
        return i.file == file && i.line == line && i.text == text;
    });
    if (!known) {
        say(issues.back());
    }
}

void CShader::beginLoad() {
    holding_ = true;
    held_.clear();
    heldRecords_.clear();
    // Resetting the loss here makes getLoss report only the latest load.
    loss_.reset();
}

bool CShader::endLoad() {
    holding_ = false;
    std::vector<LoadIssue> held = std::move(held_);
    // Cleared after the move because a moved-from vector's contents are unspecified.
    held_.clear();
    std::vector<LogRecord> heldRecords = std::move(heldRecords_);
    heldRecords_.clear();
    // With no required techniques nothing can be lost, so everything held is logged.
    const std::vector<std::string> lost = lostTechniques(required_);
    if (lost.empty()) {
        // The technique list's reader's lines as it wrote them.
        for (const LogRecord& record : heldRecords) {
            logMessage(record.level, record.channel.c_str(), "%s", record.text.c_str());
        }
        for (const LoadIssue& issue : held) {
            say(issue);
        }
        return true;
    }
    // Where the loss starts: the effect's own problem that names a lost
    // technique, else its first problem (a cut file loses what follows
    // without naming it), else the technique list's, else the absence.
    const LoadIssue* cause = nullptr;
    // The effect is searched first: in each source the first issue quoting a lost name wins,
    // failing that its first issue; so the effect's first problem beats a technique-list issue
    // that names the technique.
    const std::vector<LoadIssue>* const sources[] = {&effectIssues_, &techniqueIssues_};
    for (const std::vector<LoadIssue>* issues : sources) {
        for (const LoadIssue& issue : *issues) {
            if (cause == nullptr && namesAny(issue, lost)) {
                cause = &issue;
            }
        }
        if (cause == nullptr && !issues->empty()) {
            cause = &issues->front();
        }
    }
    LoadIssue loss;
    if (cause != nullptr) {
        loss = *cause;
    } else if (getTechniqueIndex(lost.front()) >= techniqueNames_.size()) {
        loss = {shaderFolder_ + "Params/" + name_ + ".xml", 0,
                "the technique list names no '" + lost.front() + "'"};
    } else {
        loss = {shaderFolder_ + name_ + ".fx", 0,
                "the effect has no technique '" + lost.front() + "'"};
    }
    std::string names;
    for (const std::string& name : lost) {
        names += (names.empty() ? "'" : ", '") + name + "'";
    }
    // With three required techniques and only 'Glow' lost, the text ends "; 1 of the 3 techniques
    // the game draws with is lost: 'Glow'".
    loss.text += "; " + std::to_string(lost.size()) + " of the " +
                 std::to_string(required_.size()) + " techniques the game draws with " +
                 (lost.size() == 1 ? "is" : "are") + " lost: " + names;
    loss_ = std::move(loss);
    // The held issues and reader lines are dropped here; the loss alone stands for them.
    return false;
}

std::vector<std::string> CShader::lostTechniques(const std::vector<std::string>& names) const {
    std::vector<std::string> lost;
    for (const std::string& name : names) {
        // getTechniqueIndex returns the list size for an absent name, so a smaller index means
        // listed.
        const bool listed = getTechniqueIndex(name) < techniqueNames_.size();
        if (!listed || effect_ == nullptr ||
            !effect_->isTechniqueUsable(effect_->getTechniqueByName(name))) {
            lost.push_back(name);
        }
    }
    return lost;
}

std::vector<LoadIssue> CShader::getIssues() const {
    // Effect, parameter and technique problems, in that order.
    std::vector<LoadIssue> all = effectIssues_;
    all.insert(all.end(), paramIssues_.begin(), paramIssues_.end());
    all.insert(all.end(), techniqueIssues_.begin(), techniqueIssues_.end());
    return all;
}

bool CShader::adoptEffect(std::unique_ptr<CEffect> effect) {
    // Counted even when the new effect is refused, since the effect was read again.
    ++techniquesChanged_;
    effectIssues_ = effect->getIssues();
    for (const LoadIssue& issue : effectIssues_) {
        say(issue);
    }
    // An effect with no technique is refused and destroyed on return, so a reload keeps the
    // previous effect and its techniques.
    if (effect->getTechniqueCount() == 0) {
        const std::string path = shaderFolder_ + name_ + ".fx";
        note(effectIssues_, path, 0,
             effect_ != nullptr ? "the effect has no technique; the one loaded before stays"
                                : "the effect has no technique");
        return false;
    }
    // A pass under way belongs to the old effect and must end before the move destroys that
    // effect.
    endTechnique();
    effect_ = std::move(effect);
    // The new effect holds its file's values, not what was applied before.
    current_.clear();
    // The next applyDefaults or override then sends every value again.
    stamps_.clear();
    return true;
}

bool CShader::load(IRenderDevice& device, const std::string& levelFolder) {
    beginLoad();
    auto effect = std::make_unique<CEffect>();
    effect->loadFile(shaderFolder_ + name_ + ".fx", &device);
    bool ok = adoptEffect(std::move(effect));
    if (ok) {
        // Any effect problem fails the load, though the effect is kept.
        ok = effectIssues_.empty();
        // Each reader is called before `&& ok`, so it runs even after an earlier failure and
        // records its own problems.
        ok = loadParams(levelFolder) && ok;
        ok = loadTechniques() && ok;
    }
    // Runs even when the effect was refused, so the held issues are logged or folded into the
    // loss.
    const bool nothingLost = endLoad();
    return ok && nothingLost;
}

bool CShader::loadFromText(IRenderDevice* device, const std::string& effectText,
                           const std::string& techniquesXml, const std::string& renderXml) {
    beginLoad();
    auto effect = std::make_unique<CEffect>();
    effect->loadText(effectText, name_ + ".fx", device);
    bool ok = adoptEffect(std::move(effect));
    if (ok) {
        ok = effectIssues_.empty();
        ok = loadParamsText(renderXml, "render.xml") && ok;
        ok = loadTechniquesText(techniquesXml, name_ + ".xml") && ok;
    }
    const bool nothingLost = endLoad();
    return ok && nothingLost;
}

// --- parameters ---

bool CShader::loadParams(const std::string& levelFolder) {
    XMLShaderParam parser;
    parser.setFallback(kParamsFallback);
    parser.setKnownIssues(paramIssues_);
    const std::string path = levelFolder + "render.xml";
    const bool parsed = parser.parseFile(path);
    return finishParams(parser, parsed, path);
}

bool CShader::loadParamsText(const std::string& xml, const std::string& fileName) {
    XMLShaderParam parser;
    parser.setFallback(kParamsFallback);
    parser.setKnownIssues(paramIssues_);
    // Only a result of 1 counts as parsed.
    const bool parsed = parser.parseText(xml, fileName) == 1;
    return finishParams(parser, parsed, fileName);
}

bool CShader::finishParams(const XMLShaderParam& parser, bool parsed, const std::string& fileName) {
    // An override still held by the effect would outlive the stamps cleared
    // below: names without a render.xml default would keep it for good.
    restoreAllDefaults();
    // Must follow restoreAllDefaults, which restores from the old defaults while they still exist.
    releaseParams();
    current_.clear();
    stamps_.clear();
    // The previous read's issues become the said list, so reading the same file again logs none of
    // the problems already logged.
    const std::vector<LoadIssue> said = std::move(paramIssues_);
    paramIssues_ = parser.getIssues();
    if (!parsed && paramIssues_.empty()) {
        note(paramIssues_, fileName, 0, parser.getError(), said);
    }
    for (const XMLShaderParam::Record& record : parser.getRecords()) {
        std::unique_ptr<IShaderParam> param = createShaderParam(record.type, record.name);
        if (param == nullptr) {
            note(paramIssues_, fileName, record.line,
                 "<Param> '" + record.name + "': unknown type '" + record.type + "'; ignored",
                 said);
            continue;
        }
        if (record.name.empty()) {
            note(paramIssues_, fileName, record.line, "<Param> without a name; ignored", said);
            continue;
        }
        // A bad value is reported but the parameter is still kept with what could be read.
        if (!param->parseValue(record.value)) {
            note(paramIssues_, fileName, record.line,
                 "<Param> '" + record.name + "' 'value': expected the numbers of type " +
                     record.type + ", found '" + record.value +
                     "'; a number it lacks or cannot read is 0",
                 said);
        }
        // An effect that did not load whole said so itself: what it lacks
        // then is no fault of this file.
        if (effect_ != nullptr && effectIssues_.empty() && !effect_->hasParameter(record.name)) {
            note(paramIssues_, fileName, record.line,
                 "<Param> '" + record.name + "': the effect has no such parameter; ignored", said);
        }
        // A repeated name replaces the earlier record's default.
        defaults_[record.name] = std::move(param);
    }
    // A missing setting still resets what the previous level left, except
    // the light's position, which has no sensible default.
    if (parsed && !parser.hasLight()) {
        note(paramIssues_, fileName, 0, "no <light> element; the light stays where it was", said);
    }
    if (parsed && !parser.hasZPrepass()) {
        note(paramIssues_, fileName, 0, "no <zprepass> element; z-prepass is off", said);
    }
    if (parsed && !parser.hasGlow()) {
        note(paramIssues_, fileName, 0, "no <glow> element; the glow blur is 3.1", said);
    }
    // Z-prepass and glow are passed whether or not their element was present, so the previous
    // level's values are replaced; the light only when present.
    if (sink_ != nullptr) {
        if (parser.hasLight()) {
            sink_->setLightPosition(parser.getLightPosition());
        }
        sink_->setZPrepass(parser.getZPrepass());
        sink_->setGlowBlur(parser.getGlowBlur());
    }
    // A problem already logged on an earlier read still makes this false.
    return parsed && paramIssues_.empty();
}

// --- techniques ---

bool CShader::loadTechniques() {
    XMLTechniques parser;
    parser.setFallback(kTechniquesFallback);
    const std::string path = shaderFolder_ + "Params/" + name_ + ".xml";
    // Parsing goes through readTechniques so its log lines can be held during a load.
    const bool parsed = readTechniques(parser, [&] { return parser.parseFile(path); });
    return finishTechniques(parser, parsed, path);
}

bool CShader::loadTechniquesText(const std::string& xml, const std::string& fileName) {
    XMLTechniques parser;
    parser.setFallback(kTechniquesFallback);
    const bool parsed =
        readTechniques(parser, [&] { return parser.parseText(xml, fileName) == 1; });
    return finishTechniques(parser, parsed, fileName);
}

bool CShader::readTechniques(const XMLTechniques& parser, const std::function<bool()>& parse) {
    // Outside a load, or with no required techniques, nothing can become a loss, so the reader
    // logs directly.
    if (!holding_ || required_.empty()) {
        return parse();
    }
    // The reader would say its problems now; within a load that must keep
    // techniques they wait, as a list that loses one is that loss's cause.
    std::vector<LogRecord> said;
    const LogSink before = setLogSink([&said](const LogRecord& r) { said.push_back(r); });
    const bool parsed = parse();
    // The previous sink returns right after the parse; endLoad replays the captured lines only
    // when nothing was lost.
    setLogSink(before);
    heldRecords_.insert(heldRecords_.end(), said.begin(), said.end());
    return parsed;
}

bool CShader::finishTechniques(const XMLTechniques& parser, bool parsed,
                               const std::string& fileName) {
    // Counted on every read so callers drop their cached technique lookups.
    ++techniquesChanged_;
    techniqueIssues_ = parser.getIssues();
    techniqueNames_.clear();
    if (!parsed && techniqueIssues_.empty()) {
        // Without a said list this notice is said again on every read.
        note(techniqueIssues_, fileName, 0, parser.getError());
    }
    // What was read before a fault still draws; a list cut short names
    // fewer techniques than its ids run to, which is the same fault.
    const auto& records = parser.getRecords();
    const int count = static_cast<int>(records.size());
    // Ids must fall in 0..count-1 and unfilled slots stay empty names: records with ids 0, 1 and 5
    // report 5 as out of range and id 2 as unused.
    techniqueNames_.resize(records.size());
    std::vector<bool> taken(records.size(), false);
    for (const XMLTechniques::Record& record : records) {
        if (record.techId < 0 || record.techId >= count) {
            // A list that failed to parse reports no out-of-range ids.
            if (parsed) {
                note(techniqueIssues_, fileName, record.line,
                     "<Technique> '" + record.name + "': techId " + std::to_string(record.techId) +
                         " is outside 0.." + std::to_string(count - 1) + "; it draws nothing");
            }
            continue;
        }
        const std::size_t id = static_cast<std::size_t>(record.techId);
        // On a repeated id the later record wins.
        if (taken[id]) {
            note(techniqueIssues_, fileName, record.line,
                 "<Technique> '" + record.name + "': techId " + std::to_string(record.techId) +
                     " was already given to '" + techniqueNames_[id] + "'; this one is used");
        }
        taken[id] = true;
        techniqueNames_[id] = record.name;
        // An effect that did not load whole said so itself.
        if (effect_ != nullptr && effectIssues_.empty() &&
            effect_->getTechniqueByName(record.name) < 0) {
            note(techniqueIssues_, fileName, record.line,
                 "<Technique> '" + record.name +
                     "': the effect has no such technique; it draws "
                     "nothing");
        }
    }
    // Gaps are reported only for a list that parsed whole.
    for (std::size_t id = 0; parsed && id < taken.size(); ++id) {
        if (!taken[id]) {
            note(techniqueIssues_, fileName, 0,
                 "no <Technique> has techId " + std::to_string(id) + "; nothing is drawn with it");
        }
    }
    return parsed && techniqueIssues_.empty();
}

unsigned CShader::getTechniqueIndex(const std::string& name) const {
    for (std::size_t i = 0; i < techniqueNames_.size(); ++i) {
        if (techniqueNames_[i] == name) {
            return static_cast<unsigned>(i);
        }
    }
    // Returning the size lets callers test a name with index < getTechniqueNames().size().
    return static_cast<unsigned>(techniqueNames_.size());
}

// --- techniques at draw time ---

void CShader::beginTechnique(unsigned index) {
    // Always ends the previous technique first, even when the new one cannot begin.
    endTechnique();
    if (effect_ == nullptr || index >= techniqueNames_.size()) {
        return;
    }
    const int technique = effect_->getTechniqueByName(techniqueNames_[index]);
    if (!effect_->setTechnique(technique)) {
        return;
    }
    // begun_ is set only when begin reports passes and pass 0 begins; otherwise end() closes what
    // begin opened.
    if (effect_->begin() > 0 && effect_->beginPass(0)) {
        begun_ = true;
    } else {
        effect_->end();
    }
}

void CShader::beginTechniqueWithDefaults(unsigned index) {
    endTechnique();
    // Applied before the pass begins, so the pass uploads them.
    applyDefaults();
    beginTechnique(index);
}

void CShader::endTechnique() {
    if (begun_ && effect_ != nullptr) {
        effect_->endPass();
        effect_->end();
    }
    begun_ = false;
}

void CShader::commitChanges() {
    if (effect_ != nullptr) {
        effect_->commitChanges();
    }
}

// --- setters ---

void CShader::setTexture(TextureHandle texture, const std::string& name) {
    if (effect_ != nullptr && texture.valid()) {
        effect_->setTexture(name, texture);
    }
}

void CShader::setMatrix(const Matrix& matrix, const std::string& name) {
    if (effect_ != nullptr) {
        effect_->setMatrix(name, &matrix[0][0]);
    }
}

void CShader::setMatrixArray(const Matrix* matrices, int count, const std::string& name) {
    if (effect_ != nullptr && matrices != nullptr) {
        effect_->setMatrixArray(name, &matrices[0][0][0], count);
    }
}

void packBoneRows(const Matrix* bones, int count, std::vector<float>& rows) {
    // Twelve zeroed floats per bone; a negative count gives an empty vector.
    rows.assign(static_cast<std::size_t>(std::max(count, 0)) * 12, 0.0f);
    for (int b = 0; b < count; ++b) {
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Element [column][row] fills consecutive slots, so each vec4 holds one row: bone
                // 1, row 2, column 3 lands at (1*3+2)*4+3 = 23.
                rows[static_cast<std::size_t>((b * 3 + row) * 4 + column)] = bones[b][column][row];
            }
        }
    }
}

void CShader::setBonePalette(const Matrix* bones, int count, const std::string& name) {
    // Nothing is sent for a null palette or a non-positive count.
    if (effect_ == nullptr || bones == nullptr || count <= 0) {
        return;
    }
    std::vector<float> rows;
    packBoneRows(bones, count, rows);
    effect_->setFloatArray(name, rows.data(), static_cast<int>(rows.size()));
}

void CShader::setFloat(float value, const std::string& name) {
    if (effect_ != nullptr) {
        effect_->setFloat(name, value);
    }
}

void CShader::setBool(bool value, const std::string& name) {
    if (effect_ != nullptr) {
        effect_->setBool(name, value);
    }
}

void CShader::setFloat3(const float* values, const std::string& name) {
    setFloatArray(values, 3, name);
}

void CShader::setFloatArray(const float* values, int count, const std::string& name) {
    if (effect_ != nullptr) {
        effect_->setFloatArray(name, values, count);
    }
}

// --- defaults and per-object overrides ---

void CShader::applyDefaults() {
    // Every default is sent each time; the copy in current_ is replaced only when it differs, and
    // stamps are left untouched.
    for (const auto& [name, param] : defaults_) {
        if (effect_ != nullptr) {
            param->apply(*effect_);
        }
        // operator[] inserts an empty slot for a name seen for the first time.
        std::unique_ptr<IShaderParam>& current = current_[name];
        if (current == nullptr || !param->equals(*current)) {
            current = param->clone();
        }
    }
}

void CShader::restoreDefault(const std::string& name) {
    auto it = defaults_.find(name);
    if (it != defaults_.end()) {
        if (effect_ != nullptr) {
            it->second->apply(*effect_);
        }
        current_[name] = it->second->clone();
    } else {
        if (effect_ != nullptr) {
            effect_->resetParameter(name);
        }
        current_.erase(name);
    }
    // Stamp 0 marks the name as back at its default; this also inserts a stamp for a name never
    // overridden.
    stamps_[name] = 0;
}

bool CShader::restoreAllDefaults() {
    bool restored = false;
    // restoreDefault only rewrites stamps that exist, so iterating while it runs inserts no entry.
    for (auto& [name, stamp] : stamps_) {
        if (stamp != 0) {
            restoreDefault(name);
            restored = true;
        }
    }
    return restored;
}

bool CShader::applyObjectParams(const std::vector<IShaderParam*>& list) {
    if (list.empty()) {
        return restoreAllDefaults();
    }
    bool called = false;
    // Each non-empty list gets a fresh stamp; names stamped with it are this item's overrides.
    ++stampCounter_;
    for (const IShaderParam* param : list) {
        if (param == nullptr) {
            continue;
        }
        std::unique_ptr<IShaderParam>& current = current_[param->name];
        // A value equal to the copy last applied is not sent again.
        if (current == nullptr || !param->equals(*current)) {
            current = param->clone();
            if (effect_ != nullptr) {
                param->apply(*effect_);
            }
            called = true;
        }
        stamps_[param->name] = stampCounter_;
    }
    // A stamp between 0 and the current one belongs to an earlier item: A overrides Tint (stamp
    // 5), B overrides only Gloss (stamp 6), so Tint returns to its default with stamp 0.
    for (auto& [name, stamp] : stamps_) {
        if (stamp > 0 && stamp < stampCounter_) {
            restoreDefault(name);
            called = true;
        }
    }
    return called;
}

void CShader::releaseParams() {
    // current_ and stamps_ are left as they are; finishParams clears them itself.
    defaults_.clear();
}

const IShaderParam* CShader::getDefault(const std::string& name) const {
    auto it = defaults_.find(name);
    return it != defaults_.end() ? it->second.get() : nullptr;
}
