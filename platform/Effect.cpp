/*
 * Turns effect text into CEffect techniques, passes and parameters, then drives them on an
 * IRenderDevice. A Parser tokenizes the whole text and reads param, common and technique items,
 * reporting each problem as a LoadIssue and carrying on. It holds back each stage's <<< block
 * until the end. expandStages then splices in common blocks, puts uniform declarations for every
 * parameter in front, and wraps fragment stages that need the alpha test. buildPrograms compiles
 * each pass and merges identical compiler logs into one issue. Drawing runs setTechnique, begin,
 * beginPass, commitChanges, endPass and end. begin saves the states passes change and end restores
 * them, while the set* methods only mark parameters dirty for the next upload.
 */
#include "platform/Effect.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <unordered_set>

namespace {

// One lexical unit and the line it starts on. A Block holds the raw text between <<< and >>>; End
// closes the list, so peek always has a token to return.
struct Token {
    enum Kind { Word, Punct, Block, End } kind = End;
    std::string text;
    int line = 0;
    int textLine = 0;  // blocks: the line their text starts on
};

// Words also take '.', '-' and '+', so numbers such as -1.5e+3 arrive as one token for parseNumber
// to judge.
bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == '-' ||
           c == '+';
}

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Parameter, technique and common names must be C identifiers, since parameter names become GLSL
// uniform names; words such as 1x or a.b are refused.
bool isIdentifier(const std::string& text) {
    if (text.empty() || !isIdentifierStart(text[0])) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    });
}

// Accepts the text only when strtof consumes all of it: "0.5" reads, "2x" does not.
bool parseNumber(const std::string& text, float& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return end != nullptr && *end == '\0';
}

// components is what defaults and setFloatArray take per element; slot is how many floats the
// element occupies in values. A vec3 takes 3 floats and is stored in 4, with the fourth left as
// padding.
struct TypeInfo {
    const char* word;
    CEffect::ParamType type;
    int components;  // floats a caller gives per element
    int slot;        // floats stored per element
    const char* glsl;
};

// vec2 and vec3 are declared to GLSL as vec4, matching their 4-float slots. Samplers take and
// store no floats.
const TypeInfo kTypes[] = {
    {"float", CEffect::ParamType::Float, 1, 1, "float"},
    {"vec2", CEffect::ParamType::Vec2, 2, 4, "vec4"},
    {"vec3", CEffect::ParamType::Vec3, 3, 4, "vec4"},
    {"vec4", CEffect::ParamType::Vec4, 4, 4, "vec4"},
    {"mat4", CEffect::ParamType::Mat4, 16, 16, "mat4"},
    {"int", CEffect::ParamType::Int, 1, 1, "int"},
    {"bool", CEffect::ParamType::Bool, 1, 1, "bool"},
    {"sampler2D", CEffect::ParamType::Sampler2D, 0, 0, "sampler2D"},
    {"samplerCube", CEffect::ParamType::SamplerCube, 0, 0, "samplerCube"},
};

const TypeInfo* typeByWord(const std::string& word) {
    for (const TypeInfo& t : kTypes) {
        if (word == t.word) {
            return &t;
        }
    }
    return nullptr;
}

// Falls back to the float row for a type missing from the table.
const TypeInfo& typeInfo(CEffect::ParamType type) {
    for (const TypeInfo& t : kTypes) {
        if (t.type == type) {
            return t;
        }
    }
    return kTypes[0];
}

bool isSampler(CEffect::ParamType type) {
    return type == CEffect::ParamType::Sampler2D || type == CEffect::ParamType::SamplerCube;
}

struct NamedValue {
    const char* name;
    std::uint32_t value;
};

// Both lower-case and upper-case spellings are accepted for every state that takes a bool.
const NamedValue kBoolValues[] = {{"false", 0}, {"true", 1}, {"FALSE", 0}, {"TRUE", 1}};
const NamedValue kCullValues[] = {
    {"None", kCullNone}, {"CW", kCullClockwise}, {"CCW", kCullCounterClockwise}};
const NamedValue kCompareValues[] = {{"Never", kCmpNever},
                                     {"Less", kCmpLess},
                                     {"Equal", kCmpEqual},
                                     {"LessEqual", kCmpLessEqual},
                                     {"Greater", kCmpGreater},
                                     {"NotEqual", kCmpNotEqual},
                                     {"GreaterEqual", kCmpGreaterEqual},
                                     {"Always", kCmpAlways}};
const NamedValue kBlendValues[] = {
    {"Zero", kBlendZero},           {"One", kBlendOne},
    {"SrcColor", kBlendSrcColor},   {"InvSrcColor", kBlendInvSrcColor},
    {"SrcAlpha", kBlendSrcAlpha},   {"InvSrcAlpha", kBlendInvSrcAlpha},
    {"DestAlpha", kBlendDestAlpha}, {"InvDestAlpha", kBlendInvDestAlpha},
    {"DestColor", kBlendDestColor}, {"InvDestColor", kBlendInvDestColor}};
const NamedValue kBlendOpValues[] = {{"Add", kBlendOpAdd},
                                     {"Subtract", kBlendOpSubtract},
                                     {"RevSubtract", kBlendOpRevSubtract},
                                     {"Min", kBlendOpMin},
                                     {"Max", kBlendOpMax}};

// Links a render state's name in the effect to its RenderState and to the names it accepts;
// parseState also takes a plain number for any state.
struct StateInfo {
    const char* name;
    RenderState state;
    const NamedValue* values;
    std::size_t valueCount;
};

template <std::size_t N>
constexpr std::size_t countOf(const NamedValue (&)[N]) {
    return N;
}

// ColorWriteEnable has no names, so only a number sets it.
const StateInfo kStates[] = {
    {"CullMode", RenderState::CullMode, kCullValues, countOf(kCullValues)},
    {"Lighting", RenderState::Lighting, kBoolValues, countOf(kBoolValues)},
    {"ZEnable", RenderState::ZEnable, kBoolValues, countOf(kBoolValues)},
    {"ZWriteEnable", RenderState::ZWriteEnable, kBoolValues, countOf(kBoolValues)},
    {"ZFunc", RenderState::ZFunc, kCompareValues, countOf(kCompareValues)},
    {"AlphaBlendEnable", RenderState::AlphaBlendEnable, kBoolValues, countOf(kBoolValues)},
    {"SrcBlend", RenderState::SrcBlend, kBlendValues, countOf(kBlendValues)},
    {"DestBlend", RenderState::DestBlend, kBlendValues, countOf(kBlendValues)},
    {"BlendOp", RenderState::BlendOp, kBlendOpValues, countOf(kBlendOpValues)},
    {"ColorWriteEnable", RenderState::ColorWriteEnable, nullptr, 0},
    {"ScissorTestEnable", RenderState::ScissorTestEnable, kBoolValues, countOf(kBoolValues)},
};

// Linear search by exact, case-sensitive name; nullptr when the word is not a render state.
const StateInfo* stateByName(const std::string& name) {
    for (const StateInfo& s : kStates) {
        if (name == s.name) {
            return &s;
        }
    }
    return nullptr;
}

// Returned by reference for out-of-range queries, so it must outlive every caller's use.
const std::string kEmpty;

}  // namespace

// Turns effect text into techniques, parameters and common blocks, reporting
// every problem and carrying on at the next item.
class CEffect::Parser {
public:
    // text_ is a reference read only by tokenize during run, so the caller's string must live
    // until run returns.
    Parser(CEffect& effect, const std::string& text, const std::string& fileName)
        : effect_(effect), text_(text), file_(fileName) {}

    // Tokenizes the whole text first, then dispatches on each item's leading word. Stage blocks
    // are expanded only after everything is read. A common block may be declared below the stage
    // that includes it, and the uniform prelude needs every parameter.
    void run() {
        tokenize();
        while (peek().kind != Token::End) {
            const Token& t = peek();
            if (t.kind == Token::Word && t.text == "param") {
                parseParam();
            } else if (t.kind == Token::Word && t.text == "common") {
                parseCommon();
            } else if (t.kind == Token::Word && t.text == "technique") {
                parseTechnique();
            } else {
                issue(t.line, "expected 'param', 'common' or 'technique', found '" + t.text +
                                  "'; skipped to the next item");
                recoverTopLevel();
            }
        }
        // A truncation outside any technique (say, an unclosed comment after the last item) is
        // reported here. One already reported by a technique stays silent.
        reportTruncation("");
        expandStages();
    }

private:
    // A stage block waiting for expansion. It is located by technique and pass index, not by
    // pointer, because techniques_ and passes keep growing while parsing.
    struct PendingStage {
        int technique;
        int pass;
        bool vertex;
        Token block;
    };

    // One line is one fault: what its recovery then stumbles on in the same
    // line (a junk word after junk characters, a brace after a junk word)
    // is not said again.
    void issue(int line, const std::string& text) {
        // insert fails for a line already reported, so only the first issue of each line is kept.
        if (!saidLines_.insert(line).second) {
            return;
        }
        effect_.issues_.push_back(LoadIssue{file_, line, text});
    }

    // The file ends inside a comment or a block: said once, where it opens,
    // with the technique it cuts short (which is then left out). The
    // technique and pass it leaves unclosed are the same fault.
    void truncate(int line, const std::string& what) {
        // Only records the truncation; reportTruncation says it later, when it knows whether a
        // technique is cut short.
        truncationLine_ = line;
        truncation_ = what;
    }
    // True when the end of the file came from a truncation (now reported).
    bool reportTruncation(const std::string& technique) {
        if (truncation_.empty()) {
            return false;
        }
        if (!truncationReported_) {
            truncationReported_ = true;
            // Said whatever else its line said: it names what is left out.
            effect_.issues_.push_back(
                LoadIssue{file_, truncationLine_,
                          truncation_ + ": the file ends inside it" +
                              (technique.empty() ? std::string("; what it holds is left out")
                                                 : "; technique '" + technique + "' is left out")});
        }
        return true;
    }

    // Never past the End token: next does not advance over it, so reads at the end keep returning
    // End.
    const Token& peek() const { return tokens_[pos_]; }
    Token next() {
        Token t = tokens_[pos_];
        if (t.kind != Token::End) {
            ++pos_;
        }
        return t;
    }
    bool accept(const char* punct) {
        if (peek().kind == Token::Punct && peek().text == punct) {
            ++pos_;
            return true;
        }
        return false;
    }
    // On failure it reports what was found but consumes nothing, leaving recovery to the caller.
    bool expect(const char* punct, const char* where) {
        if (accept(punct)) {
            return true;
        }
        issue(peek().line, std::string("expected '") + punct + "' " + where + ", found '" +
                               describe(peek()) + "'");
        return false;
    }
    // A block is shown by its opening marker rather than its text, which may be long.
    static std::string describe(const Token& t) {
        switch (t.kind) {
            case Token::Block:
                return "<<<";
            case Token::End:
                return "end of file";
            default:
                return t.text;
        }
    }

    // Skips to the start of the next top-level item.
    void recoverTopLevel() {
        // Tracks brace depth so item words inside a technique's braces do not stop the skip. depth
        // is clamped at 0 so that a stray '}' cannot keep later items from being found.
        int depth = 0;
        // Consumes the current token first, so recovery always advances even when it starts on an
        // item word.
        next();
        while (peek().kind != Token::End) {
            const Token& t = peek();
            if (depth == 0 && t.kind == Token::Word &&
                (t.text == "param" || t.text == "common" || t.text == "technique")) {
                return;
            }
            if (t.kind == Token::Punct) {
                depth += t.text == "{" ? 1 : t.text == "}" ? -1 : 0;
                depth = std::max(depth, 0);
            }
            next();
        }
    }

    // Skips past the next ';' without leaving the enclosing braces.
    // Skips the rest of a faulty statement: to its ';', or to what starts a
    // statement on a later line, so a junk line without its ';' does not
    // take the next state or stage with it.
    void recoverStatement() {
        // The faulty statement's line is that of the last consumed token; a statement starter on
        // any later line ends the skip. Braces are left unconsumed, so the enclosing pass or
        // technique loop still sees them.
        const int line = pos_ > 0 ? tokens_[pos_ - 1].line : peek().line;
        while (peek().kind != Token::End) {
            if (peek().kind == Token::Punct && (peek().text == "}" || peek().text == "{")) {
                return;
            }
            if (accept(";")) {
                return;
            }
            if (peek().line > line && startsStatement(peek())) {
                return;
            }
            next();
        }
    }
    // A block or a known stage, state, alpha-test or item word counts as the start of a new
    // statement.
    static bool startsStatement(const Token& t) {
        if (t.kind == Token::Block) {
            return true;
        }
        static const char* const kWords[] = {"vertex",          "fragment", "pass",
                                             "technique",       "param",    "common",
                                             "AlphaTestEnable", "AlphaRef", "AlphaFunc"};
        return t.kind == Token::Word && (stateByName(t.text) != nullptr ||
                                         std::any_of(std::begin(kWords), std::end(kWords),
                                                     [&](const char* w) { return t.text == w; }));
    }

    // Splits the text into words, one-character punctuation and <<< blocks. Lines are counted
    // through comments and blocks, so every token keeps its source line. Unknown characters are
    // reported and dropped. An unclosed comment or block records a truncation and consumes the
    // rest of the text.
    void tokenize() {
        int line = 1;
        std::size_t i = 0;
        const std::size_t n = text_.size();
        while (i < n) {
            const char c = text_[i];
            if (c == '\n') {
                ++line;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(c)) != 0) {
                ++i;
            } else if (text_.compare(i, 2, "//") == 0) {
                while (i < n && text_[i] != '\n') {
                    ++i;
                }
            } else if (text_.compare(i, 2, "/*") == 0) {
                // Newlines inside the comment are added to line so tokens after it keep their true
                // line.
                const int start = line;
                const std::size_t close = text_.find("*/", i + 2);
                const std::size_t stop = close == std::string::npos ? n : close + 2;
                line += static_cast<int>(std::count(text_.begin() + static_cast<long>(i),
                                                    text_.begin() + static_cast<long>(stop), '\n'));
                if (close == std::string::npos) {
                    truncate(start, "comment is not closed with '*/'");
                }
                i = stop;
            } else if (text_.compare(i, 3, "<<<") == 0) {
                // textLine starts as the marker's own line and moves on only when nothing but
                // blanks follows the marker.
                Token t{Token::Block, "", line, line};
                std::size_t start = i + 3;
                // The text proper starts on the next line when "<<<" ends its own.
                std::size_t lineEnd = start;
                while (lineEnd < n && (text_[lineEnd] == ' ' || text_[lineEnd] == '\t' ||
                                       text_[lineEnd] == '\r')) {
                    ++lineEnd;
                }
                // "<<<" followed by spaces and a newline starts the text on the next line; "<<<
                // void main" keeps it on the marker's line.
                if (lineEnd < n && text_[lineEnd] == '\n') {
                    start = lineEnd + 1;
                    t.textLine = line + 1;
                }
                const std::size_t close = text_.find(">>>", start);
                const std::size_t stop = close == std::string::npos ? n : close;
                // The text excludes both markers; an unclosed block takes everything to the end of
                // the file.
                t.text = text_.substr(start, stop - start);
                line += static_cast<int>(std::count(text_.begin() + static_cast<long>(i),
                                                    text_.begin() + static_cast<long>(stop), '\n'));
                if (close == std::string::npos) {
                    truncate(t.line, "block is not closed with '>>>'");
                    i = n;
                } else {
                    i = close + 3;
                }
                tokens_.push_back(t);
            } else if (std::string("{}[]=;,").find(c) != std::string::npos) {
                tokens_.push_back(Token{Token::Punct, std::string(1, c), line, line});
                ++i;
            } else if (isWordChar(c)) {
                std::size_t j = i;
                while (j < n && isWordChar(text_[j])) {
                    ++j;
                }
                tokens_.push_back(Token{Token::Word, text_.substr(i, j - i), line, line});
                i = j;
            } else {
                issue(line, std::string("unexpected character '") + c + "'");
                ++i;
            }
        }
        // The End token carries the last line, so end-of-file messages name it.
        tokens_.push_back(Token{Token::End, "", line, line});
    }

    // Reads param TYPE NAME, an optional [N], optional sampler states in braces, an optional =
    // value, then ';'. A bad type, name or array size leaves the parameter out. A bad default
    // keeps it at zeros. A duplicate is still read to its end so the tokens stay in step, then
    // dropped so the first declaration stands.
    void parseParam() {
        const int line = next().line;
        const Token typeWord = next();
        const TypeInfo* type = typeWord.kind == Token::Word ? typeByWord(typeWord.text) : nullptr;
        if (type == nullptr) {
            issue(typeWord.line,
                  "unknown parameter type '" + describe(typeWord) + "'; the parameter is left out");
            recoverStatement();
            return;
        }
        const Token name = next();
        if (name.kind != Token::Word || !isIdentifier(name.text)) {
            issue(name.line, "expected a parameter name, found '" + describe(name) +
                                 "'; the parameter is left out");
            recoverStatement();
            return;
        }
        Param p;
        p.name = name.text;
        p.type = type->type;
        p.line = line;
        // Example: "param vec3 lights[4]" gives count 4 and isArray true; "[2.5]" or "[0]" is
        // refused.
        if (accept("[")) {
            const Token count = next();
            float value = 0.0f;
            // Bounded before the cast and the allocation: no uniform array
            // comes near it, and a typo must not cost gigabytes.
            if (count.kind != Token::Word || !parseNumber(count.text, value) || value < 1.0f ||
                value > static_cast<float>(kMaxArraySize) ||
                value != static_cast<float>(static_cast<int>(value))) {
                issue(count.line, "parameter '" + p.name + "': array size must be a whole number " +
                                      "from 1 to " + std::to_string(kMaxArraySize) + ", found '" +
                                      describe(count) + "'; the parameter is left out");
                recoverStatement();
                return;
            }
            if (!expect("]", "after the array size")) {
                recoverStatement();
                return;
            }
            // Among one-slot types only float may be an array; int and bool have one slot and
            // samplers none, so they cannot be.
            if (type->slot <= 1 && type->type != ParamType::Float) {
                issue(count.line, "parameter '" + p.name + "': " + type->word +
                                      " parameters cannot be arrays; the parameter is left out");
                recoverStatement();
                return;
            }
            p.count = static_cast<int>(value);
            p.isArray = true;
        }
        // Sized slot * count: a vec3[2] gets 2 * 4 = 8 zeros, a sampler none.
        p.defaults.assign(static_cast<std::size_t>(type->slot * p.count), 0.0f);
        // Sampler state braces are looked for only on sampler types, and a state that fails to
        // read drops the parameter.
        if (isSampler(p.type) && accept("{") && !parseSamplerStates(p)) {
            recoverStatement();
            return;
        }
        if (accept("=")) {
            std::vector<float> numbers;
            const int capacity = type->components * p.count;
            // A bad default leaves the parameter declared, at 0: left out, it
            // would break every program that reads it.
            if (!parseValue(numbers, "parameter '" + p.name + "': ", "; it starts at 0")) {
                numbers.clear();
            } else if (isSampler(p.type) || static_cast<int>(numbers.size()) > capacity) {
                issue(line, "parameter '" + p.name + "': default has " +
                                std::to_string(numbers.size()) + " values, the type holds " +
                                std::to_string(capacity) + "; it starts at 0");
            } else {
                // Values are spread over slots, skipping padding: for a vec3[2] with six numbers,
                // k = 4 is element 1, component 1, stored at 1 * 4 + 1 = 5.
                for (std::size_t k = 0; k < numbers.size(); ++k) {
                    const std::size_t element = k / static_cast<std::size_t>(type->components);
                    const std::size_t within = k % static_cast<std::size_t>(type->components);
                    p.defaults[element * static_cast<std::size_t>(type->slot) + within] =
                        numbers[k];
                }
            }
        }
        if (!expect(";", "after a parameter")) {
            recoverStatement();
        }
        // Checked only after the whole statement is read, so a duplicate does not leave tokens
        // behind.
        if (effect_.paramIndex_.count(p.name) != 0) {
            issue(line, "parameter '" + p.name + "' is declared twice; the first stands");
            return;
        }
        // Units go out in declaration order. samplerCount_ keeps counting past the limit, so every
        // sampler after the 31st is refused too. A dropped duplicate uses no unit.
        if (isSampler(p.type)) {
            p.unit = samplerCount_++;
            if (p.unit >= kMaxSamplers) {
                issue(line, "parameter '" + p.name + "': more than " +
                                std::to_string(kMaxSamplers) +
                                " samplers; the parameter is left out");
                return;
            }
        }
        // values start as a copy of the defaults; resetParameter copies them back.
        p.values = p.defaults;
        // The index is taken before the push, so it is the new parameter's position.
        effect_.paramIndex_[p.name] = static_cast<int>(effect_.params_.size());
        effect_.params_.push_back(std::move(p));
    }

    // "{" (("Filter" = Point|Linear | "Address" = Wrap|Clamp|Mirror) ";")* "}",
    // the opening brace already read.
    bool parseSamplerStates(Param& p) {
        // Each state may appear more than once; the last one read stands.
        while (!accept("}")) {
            const Token state = next();
            if (state.kind != Token::Word) {
                issue(state.line, "parameter '" + p.name + "': expected a sampler state, found '" +
                                      describe(state) + "'");
                return false;
            }
            if (!expect("=", "after a sampler state")) {
                return false;
            }
            const Token value = next();
            bool known = false;
            if (state.text == "Filter") {
                known = value.text == "Point" || value.text == "Linear";
                // filter is set before the value is known to be valid; an unknown value makes this
                // return false, and the whole parameter is then dropped.
                p.filter = value.text == "Point" ? TextureFilter::Point : TextureFilter::Linear;
            } else if (state.text == "Address") {
                known = value.text == "Wrap" || value.text == "Clamp" || value.text == "Mirror";
                p.address = value.text == "Clamp"    ? TextureAddress::Clamp
                            : value.text == "Mirror" ? TextureAddress::Mirror
                                                     : TextureAddress::Wrap;
            } else {
                issue(state.line,
                      "parameter '" + p.name + "': unknown sampler state '" + state.text + "'");
                return false;
            }
            if (!known) {
                issue(value.line, "parameter '" + p.name + "': " + state.text + " cannot be '" +
                                      describe(value) + "'");
                return false;
            }
            // Tells upload to apply filter and address to the texture; without any state the
            // texture's sampling is left alone.
            p.samplerStates = true;
            if (!expect(";", "after a sampler state")) {
                return false;
            }
        }
        return true;
    }

    // False (reported) when the value does not read; the rest of it is then
    // skipped, up to the ';' that ends the declaration.
    bool parseValue(std::vector<float>& numbers, const std::string& what,
                    const std::string& instead) {
        // Without braces exactly one value is read; with braces, a comma-separated list.
        const bool braced = accept("{");
        do {
            const Token& t = peek();
            float value = 0.0f;
            // true and false read as 1 and 0 wherever a number is expected.
            if (t.kind == Token::Word && (t.text == "true" || t.text == "false")) {
                value = t.text == "true" ? 1.0f : 0.0f;
            } else if (t.kind != Token::Word || !parseNumber(t.text, value)) {
                issue(t.line, what + "expected a number, found '" + describe(t) + "'" + instead);
                // skipValue stops at the ';', so the caller's expect(";") still succeeds after a
                // bad value.
                skipValue(braced);
                return false;
            }
            next();
            numbers.push_back(value);
        } while (braced && accept(","));
        if (braced && !accept("}")) {
            issue(peek().line, what + "expected '}' after the values, found '" + describe(peek()) +
                                   "'" + instead);
            skipValue(braced);
            return false;
        }
        return true;
    }

    // Past the closing '}' of a braced value, or up to the ';' (left for the
    // caller) or the next item, whichever comes first.
    void skipValue(bool braced) {
        while (peek().kind != Token::End) {
            const Token& t = peek();
            if (t.kind == Token::Punct && t.text == ";") {
                return;
            }
            if (t.kind == Token::Word &&
                (t.text == "param" || t.text == "common" || t.text == "technique")) {
                return;
            }
            if (t.kind == Token::Punct && t.text == "}") {
                if (braced) {
                    next();
                }
                return;
            }
            next();
        }
    }

    // A common block is a named Block token kept until expandStages. Because expansion comes last,
    // a later block of the same name replaces the earlier one for every include, even includes
    // above it.
    void parseCommon() {
        const int line = next().line;
        const Token name = next();
        if (name.kind != Token::Word || !isIdentifier(name.text)) {
            issue(name.line, "expected a common block name, found '" + describe(name) + "'");
            recoverTopLevel();
            return;
        }
        if (peek().kind != Token::Block) {
            issue(peek().line, "common '" + name.text + "': expected '<<<'");
            recoverTopLevel();
            return;
        }
        // The duplicate is reported but still stored below.
        if (commons_.count(name.text) != 0) {
            issue(line, "common block '" + name.text + "' is declared twice; the second is used");
        }
        commons_[name.text] = next();
    }

    // The technique is pushed before its passes are read, so parsePass reaches it by index.
    void parseTechnique() {
        const int line = next().line;
        const Token name = next();
        if (name.kind != Token::Word || !isIdentifier(name.text)) {
            issue(name.line, "expected a technique name, found '" + describe(name) + "'");
            recoverTopLevel();
            return;
        }
        if (!expect("{", "after the technique name")) {
            recoverTopLevel();
            return;
        }
        Technique technique;
        technique.name = name.text;
        technique.line = line;
        const int index = static_cast<int>(effect_.techniques_.size());
        // Checked before the push; a duplicate is still pushed, but getTechniqueByName returns the
        // first.
        if (effect_.getTechniqueByName(name.text) >= 0) {
            issue(line, "technique '" + name.text + "' is declared twice; the first is used");
        }
        effect_.techniques_.push_back(technique);
        while (!accept("}")) {
            const Token& t = peek();
            if (t.kind == Token::End) {
                // At the end of the tokens, a truncation marks the technique broken and is
                // reported with its name. A plain missing '}' keeps the technique as read.
                if (reportTruncation(name.text)) {
                    effect_.techniques_[static_cast<std::size_t>(index)].broken = true;
                } else {
                    issue(line, "technique '" + name.text +
                                    "' is not closed with '}'; it is kept as read");
                }
                return;
            }
            if (t.kind == Token::Word && t.text == "pass") {
                parsePass(index);
            } else {
                issue(t.line, "technique '" + name.text + "': expected 'pass', found '" +
                                  describe(t) + "'; the rest of the technique is skipped");
                // Everything to the next top-level item is skipped, including any later passes of
                // this technique.
                recoverTopLevel();
                return;
            }
        }
        if (effect_.techniques_[static_cast<std::size_t>(index)].passes.empty()) {
            issue(line, "technique '" + name.text + "' has no pass; it draws nothing");
        }
    }

    // Reads stages and states until '}'. Stages are queued with this pass's index, which becomes
    // its position when the Pass is pushed at the end. A pass without both stages breaks its
    // technique but is still pushed, so the indices of queued stages stay valid.
    void parsePass(int technique) {
        const int line = next().line;
        if (peek().kind == Token::Word) {
            // Any word after 'pass' is taken as its name, which is then discarded.
            next();  // the pass's name only documents it
        }
        if (!expect("{", "after 'pass'")) {
            return;
        }
        // A reference into techniques_; nothing pushes techniques while a pass is read, so it
        // stays valid.
        Technique& tech = effect_.techniques_[static_cast<std::size_t>(technique)];
        const int passIndex = static_cast<int>(tech.passes.size());
        Pass pass;
        pass.line = line;
        bool hasVertex = false;
        bool hasFragment = false;
        bool namedVertex = false;  // named, but without a block
        bool namedFragment = false;
        bool cutShort = false;  // the file ends inside the pass
        while (!accept("}")) {
            const Token t = next();
            if (t.kind == Token::End) {
                if (reportTruncation(tech.name)) {
                    tech.broken = true;
                    cutShort = true;
                } else {
                    issue(line, "pass of technique '" + tech.name +
                                    "' is not closed with '}'; it is kept as read");
                }
                break;
            }
            if (t.kind == Token::Word && (t.text == "vertex" || t.text == "fragment")) {
                const bool vertex = t.text == "vertex";
                if (peek().kind != Token::Block) {
                    issue(t.line, t.text + " stage: expected '<<<'; technique '" + tech.name +
                                      "' draws nothing");
                    tech.broken = true;
                    (vertex ? namedVertex : namedFragment) = true;
                    continue;
                }
                bool& seen = vertex ? hasVertex : hasFragment;
                // Both blocks are queued; expandStages handles them in order, so the second
                // overwrites the first's source.
                if (seen) {
                    issue(t.line, "pass has two " + t.text + " stages; the second is used");
                }
                seen = true;
                // The block token is copied into the queue; expansion waits until every common
                // block is known.
                stages_.push_back(PendingStage{technique, passIndex, vertex, next()});
            } else if (t.kind == Token::Word && stateByName(t.text) != nullptr) {
                parseState(*stateByName(t.text), t, pass);
            } else if (t.kind == Token::Word && (t.text == "AlphaTestEnable" ||
                                                 t.text == "AlphaRef" || t.text == "AlphaFunc")) {
                parseAlphaTest(t, pass);
            } else {
                issue(t.line, "expected a render state or a stage in the pass, found '" +
                                  describe(t) + "'; skipped");
                recoverStatement();
            }
        }
        // A stage named without its block was reported where it stands, and a
        // pass the file ends inside with the end of the file.
        if (!cutShort && ((!hasVertex && !namedVertex) || (!hasFragment && !namedFragment))) {
            // Names the vertex stage when it is missing, and the fragment stage only when the
            // vertex stage is present; both missing reads as "lacks its vertex stage".
            issue(line, "pass of technique '" + tech.name + "' lacks its " +
                            (hasVertex ? "fragment" : "vertex") + " stage; it draws nothing");
        }
        // A stage named without its block also breaks the technique here.
        if (!hasVertex || !hasFragment) {
            tech.broken = true;
        }
        tech.passes.push_back(std::move(pass));
    }

    // AlphaTestEnable takes the bool names or the numbers 0 and 1. AlphaRef takes a whole number
    // from 0 to 255. AlphaFunc takes a comparison name.
    void parseAlphaTest(const Token& name, Pass& pass) {
        if (!expect("=", "after the render state")) {
            recoverStatement();
            return;
        }
        const Token value = next();
        float number = 0.0f;
        const bool isNumber = value.kind == Token::Word && parseNumber(value.text, number);
        bool found = false;
        if (name.text == "AlphaTestEnable") {
            for (const NamedValue& v : kBoolValues) {
                if (value.text == v.name) {
                    pass.alphaTest = v.value != 0;
                    found = true;
                }
            }
            // Names are tried first; a number other than 0 or 1 is refused.
            if (!found && isNumber && (number == 0.0f || number == 1.0f)) {
                pass.alphaTest = number != 0.0f;
                found = true;
            }
        } else if (name.text == "AlphaRef") {
            found = isNumber && number >= 0.0f && number <= 255.0f &&
                    number == static_cast<float>(static_cast<int>(number));
            pass.alphaRef = found ? static_cast<std::uint32_t>(number) : 0;
        } else {
            for (const NamedValue& v : kCompareValues) {
                if (value.text == v.name) {
                    pass.alphaFunc = v.value;
                    found = true;
                }
            }
        }
        if (!found) {
            issue(value.line, name.text + ": unknown value '" + describe(value) +
                                  "'; the alpha test keeps its setting");
            recoverStatement();
            return;
        }
        if (!expect(";", "after the render state")) {
            recoverStatement();
        }
    }

    // The fragment stage's own main renamed, and a main that runs it and
    // then applies the pass's alpha test to the colour it wrote. False when
    // the stage has no `out vec4` to test.
    static bool addAlphaTest(const Pass& pass, const std::string& body, std::string& before,
                             std::string& after) {
        // Finds the first declaration such as "out vec4 colour;" or "out highp vec4 colour;" and
        // captures the variable name.
        static const std::regex kOutput(
            R"(\bout\s+(?:(?:highp|mediump|lowp)\s+)?vec4\s+([A-Za-z_][A-Za-z0-9_]*)\s*;)");
        std::smatch match;
        if (!std::regex_search(body, match, kOutput)) {
            return false;
        }
        static const char* kCompare[] = {"false", "<", "==", "<=", ">", "!=", ">=", "true"};
        // A function outside the Never..Always range is taken as Always. kCompare lists the
        // operators in the same order as kCompareValues.
        const std::uint32_t func = pass.alphaFunc >= kCmpNever && pass.alphaFunc <= kCmpAlways
                                       ? pass.alphaFunc
                                       : kCmpAlways;
        const std::string compare = kCompare[func - kCmpNever];
        std::string test;
        if (compare == "false" || compare == "true") {
            test = compare;
        } else {
            // Example: Greater with alphaRef 128 on output colour gives floor(colour.a * 255.0 +
            // 0.5) > 128.0, and fragments failing it are discarded. Rounding alpha to 0..255
            // compares it on AlphaRef's scale.
            test = "floor(" + match[1].str() + ".a * 255.0 + 0.5) " + compare + " " +
                   std::to_string(pass.alphaRef) + ".0";
        }
        // The define renames the stage's own main to effect_pass_main. The wrapper after the body
        // undefines it and defines the real main, which calls the stage's main and then runs the
        // test.
        before = "#define main effect_pass_main\n";
        after = "#undef main\nvoid main() {\n    effect_pass_main();\n    if (!(" + test +
                ")) {\n        discard;\n    }\n}\n";
        return true;
    }

    // A number is tried first and wins over the state's names, so any state can be set by value.
    void parseState(const StateInfo& info, const Token& name, Pass& pass) {
        if (!expect("=", "after the render state")) {
            recoverStatement();
            return;
        }
        const Token value = next();
        float number = 0.0f;
        std::uint32_t result = 0;
        bool found = false;
        // 2^32 itself is a float; anything from there up (and inf, NaN) has
        // no unsigned value to cast to.
        if (value.kind == Token::Word && parseNumber(value.text, number) && number >= 0.0f &&
            number < 4294967296.0f) {
            // number is in 0 up to below 2^32 here, and the cast drops any fraction.
            result = static_cast<std::uint32_t>(number);
            found = true;
        }
        // Names are tried only when the value is not a number.
        for (std::size_t k = 0; !found && k < info.valueCount; ++k) {
            if (value.text == info.values[k].name) {
                result = info.values[k].value;
                found = true;
            }
        }
        if (!found) {
            issue(value.line, name.text + ": unknown value '" + describe(value) +
                                  "'; the pass leaves the state as it finds it");
            recoverStatement();
            return;
        }
        // States keep the order written. A repeated state is stored twice, and beginPass sets the
        // later value last.
        pass.states.emplace_back(info.state, result);
        if (!expect(";", "after the render state")) {
            recoverStatement();
        }
    }

    // Replaces "#include NAME" lines by the common block, keeping GLSL's line
    // numbers those of the effect file.
    bool expand(const Token& block, std::string& out, int depth) {
        std::istringstream lines(block.text);
        std::string text;
        // Numbering starts at the block text's first line, so an include's issue names its line in
        // the effect file.
        int lineNo = block.textLine;
        bool ok = true;
        while (std::getline(lines, text)) {
            std::size_t first = text.find_first_not_of(" \t");
            // #include must be the first non-blank text on its line. Quotes and blanks are
            // stripped from the name, so #include "x" and #include x find the same block.
            if (first != std::string::npos && text.compare(first, 8, "#include") == 0) {
                std::string name = text.substr(first + 8);
                name.erase(std::remove_if(name.begin(), name.end(),
                                          [](char c) {
                                              return c == '"' || c == ' ' || c == '\t' || c == '\r';
                                          }),
                           name.end());
                auto it = commons_.find(name);
                if (it == commons_.end()) {
                    issue(lineNo, "unknown common block '" + name +
                                      "'; the technique that includes it draws nothing");
                    ok = false;
                } else if (depth >= 8) {
                    issue(lineNo, "common block '" + name +
                                      "' includes itself; the technique that includes it draws "
                                      "nothing");
                    ok = false;
                } else {
                    // The #line before the inserted text points compiler errors into the common
                    // block's own lines; the one after returns to the line below the include.
                    out += "#line " + std::to_string(it->second.textLine) + "\n";
                    // The call comes before && so every include is still expanded and reported
                    // after one fails.
                    ok = expand(it->second, out, depth + 1) && ok;
                    out += "#line " + std::to_string(lineNo + 1) + "\n";
                }
            } else {
                out += text;
                out += '\n';
            }
            ++lineNo;
        }
        return ok;
    }

    // Every stage gets the same prelude declaring every parameter as a uniform, so a stage reads
    // any parameter without declaring it itself.
    void expandStages() {
        // Texture gathers where the driver has them (a stage tests
        // GL_ARB_texture_gather and keeps a way without); a driver without
        // them only warns of the request.
        std::string prelude = "#version 330 core\n#extension GL_ARB_texture_gather : enable\n";
        for (const Param& p : effect_.params_) {
            // A compile error in the declaration points at the parameter.
            prelude += "#line " + std::to_string(p.line) + "\n";
            // vec2 and vec3 parameters become vec4 uniforms here, matching their 4-float slots and
            // upload's vec4 calls.
            prelude += std::string("uniform ") + typeInfo(p.type).glsl + " " + p.name;
            if (p.isArray) {
                prelude += "[" + std::to_string(p.count) + "]";
            }
            prelude += ";\n";
        }
        for (const PendingStage& stage : stages_) {
            std::string body;
            // A stage with an unknown or too-deep include still gets its source, but its technique
            // is marked broken, so no program is built for it.
            if (!expand(stage.block, body, 0)) {
                effect_.techniques_[static_cast<std::size_t>(stage.technique)].broken = true;
            }
            Pass& pass = effect_.techniques_[static_cast<std::size_t>(stage.technique)]
                             .passes[static_cast<std::size_t>(stage.pass)];
            // Scans the expanded text, so parameters read inside common blocks count for this
            // pass.
            noteUsedParams(body, pass);
            std::string before;
            std::string after;
            // The alpha test wraps only fragment stages of passes that enable it.
            if (!stage.vertex && pass.alphaTest && !addAlphaTest(pass, body, before, after)) {
                issue(pass.line,
                      "the alpha test needs the fragment stage to write one 'out vec4'; "
                      "technique '" +
                          effect_.techniques_[static_cast<std::size_t>(stage.technique)].name +
                          "' draws nothing");
                effect_.techniques_[static_cast<std::size_t>(stage.technique)].broken = true;
            }
            // The #line before the body resets numbering to the block's first line after the
            // prelude and the rename define.
            std::string source = prelude + before + "#line " +
                                 std::to_string(stage.block.textLine) + "\n" + body + after;
            (stage.vertex ? pass.vertexSource : pass.fragmentSource) = std::move(source);
        }
    }

    // Records every parameter whose name appears as a whole identifier in the text: "scale2" is
    // one identifier and does not match "scale". The list is sorted so passUsesParameter can use
    // binary search.
    void noteUsedParams(const std::string& body, Pass& pass) {
        std::size_t i = 0;
        while (i < body.size()) {
            if (!isIdentifierStart(body[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < body.size() &&
                   (std::isalnum(static_cast<unsigned char>(body[j])) != 0 || body[j] == '_')) {
                ++j;
            }
            // Each identifier is looked up once per occurrence; the find below keeps the list free
            // of duplicates.
            auto it = effect_.paramIndex_.find(body.substr(i, j - i));
            if (it != effect_.paramIndex_.end() &&
                std::find(pass.usedParams.begin(), pass.usedParams.end(), it->second) ==
                    pass.usedParams.end()) {
                pass.usedParams.push_back(it->second);
            }
            i = j;
        }
        std::sort(pass.usedParams.begin(), pass.usedParams.end());
    }

    // Units 0..30 are the device's; one unit per sampler parameter.
    static constexpr int kMaxSamplers = 31;
    // Upper bound on a declared array size, checked before the count is cast and used to size
    // defaults.
    static constexpr int kMaxArraySize = 4096;

    CEffect& effect_;
    const std::string& text_;
    std::string file_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    // Latest block per name; filled during parsing and read only by expand.
    std::unordered_map<std::string, Token> commons_;
    std::vector<PendingStage> stages_;
    int samplerCount_ = 0;
    // Lines that already have an issue; see issue.
    std::unordered_set<int> saidLines_;
    // Empty until the tokenizer meets an unclosed comment or block.
    std::string truncation_;
    int truncationLine_ = 0;
    bool truncationReported_ = false;
};

// Destroys any programs on the device they were built with.
CEffect::~CEffect() {
    release();
}

// Destroys programs, clears techniques and parameters, and resets the draw state to nothing
// selected and nothing begun. issues_ is not cleared here.
void CEffect::release() {
    for (Technique& t : techniques_) {
        for (Pass& p : t.passes) {
            // Programs are destroyed only when a device is known; either way each handle is reset.
            if (device_ != nullptr && p.program.valid()) {
                device_->destroyShaderProgram(p.program);
            }
            p.program = ShaderProgramHandle{};
        }
    }
    techniques_.clear();
    params_.clear();
    paramIndex_.clear();
    current_ = -1;
    begun_ = false;
    activePass_ = -1;
    saved_.clear();
}

bool CEffect::loadText(const std::string& text, const std::string& fileName,
                       IRenderDevice* device) {
    // Releases before device_ changes, so old programs are destroyed on the device that made them.
    release();
    issues_.clear();
    device_ = device;
    Parser parser(*this, text, fileName);
    parser.run();
    buildPrograms(fileName);
    // True only when no issue at all was reported; usable techniques may exist either way.
    return issues_.empty();
}

bool CEffect::loadFile(const std::string& path, IRenderDevice* device) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        release();
        issues_.clear();
        issues_.push_back(LoadIssue{path, 0, "effect file not found; nothing is drawn with it"});
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return loadText(text.str(), path, device);
}

namespace {

// A compiler's log without the program's name in front: "0:242(31): error:
// `x' undeclared\n...". Several techniques that include one common block
// fail with the same log.
std::string compilerLog(const std::string& deviceError) {
    // Cuts everything through the first "): ", so the same compile error in programs with
    // different debug names gives equal logs and is grouped in buildPrograms.
    const std::size_t stage = deviceError.find("): ");
    return stage == std::string::npos ? deviceError : deviceError.substr(stage + 3);
}

// The effect file's line of the first error in a log ("0:242(31): error: ..."
// from Mesa, "ERROR: 0:242: ..." from others); 0 when it names none.
int firstErrorLine(const std::string& log) {
    // Takes the second number of the first "N:M(" or "N:M:" that starts the log or follows
    // whitespace: "0:242(31): error" gives 242.
    static const std::regex kLine(R"((?:^|\s)\d+:(\d+)[(:])");
    std::smatch match;
    return std::regex_search(log, match, kLine) ? std::atoi(match[1].str().c_str()) : 0;
}

// The first line of the log, and how many more errors follow it.
std::string firstError(const std::string& log) {
    std::istringstream lines(log);
    std::string first;
    std::string text;
    int more = 0;
    while (std::getline(lines, text)) {
        // Blank lines neither become the first line nor count.
        if (text.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (first.empty()) {
            first = text;
        } else if (text.find("error") != std::string::npos) {
            ++more;
        }
    }
    if (more > 0) {
        first += " (and " + std::to_string(more) + " more)";
    }
    return first;
}

}  // namespace

// Does nothing without a device. Techniques already broken are skipped. Each other technique has
// its passes compiled in order until the first failure, which marks it broken and stops its
// remaining passes.
void CEffect::buildPrograms(const std::string& fileName) {
    if (device_ == nullptr) {
        return;
    }
    // One problem in the text fails every technique that holds it: it is
    // said once, with every technique it leaves without a program.
    struct Failure {
        std::string log;
        int line = 0;
        std::vector<std::string> techniques;
    };
    // One entry per distinct log, in the order first met.
    std::vector<Failure> failures;
    for (Technique& t : techniques_) {
        if (t.broken) {
            continue;
        }
        for (std::size_t i = 0; i < t.passes.size(); ++i) {
            Pass& p = t.passes[i];
            ShaderProgramDesc desc;
            desc.vertexSource = p.vertexSource;
            desc.fragmentSource = p.fragmentSource;
            desc.debugName = fileName + ":" + t.name + "/" + std::to_string(i);
            // The debug name has the form file:technique/pass, e.g. water.fx:main/0.
            p.program = device_->createShaderProgram(desc);
            if (!p.program.valid()) {
                t.broken = true;
                const std::string log = compilerLog(device_->lastError());
                auto same = std::find_if(failures.begin(), failures.end(),
                                         [&](const Failure& f) { return f.log == log; });
                // A new log is placed at its first error line, or at the pass's line when the log
                // names none.
                if (same == failures.end()) {
                    const int line = firstErrorLine(log);
                    failures.push_back(Failure{log, line > 0 ? line : p.line, {}});
                    same = failures.end() - 1;
                }
                same->techniques.push_back(t.name);
                // Remaining passes keep invalid handles; isTechniqueUsable and the broken flag
                // keep the technique from drawing.
                break;
            }
        }
    }
    for (const Failure& f : failures) {
        std::string names;
        for (const std::string& name : f.techniques) {
            names += (names.empty() ? "'" : ", '") + name + "'";
        }
        // The message agrees in number: "technique 'a' draws nothing" or "techniques 'a', 'b' draw
        // nothing".
        issues_.push_back(LoadIssue{fileName, f.line,
                                    "GLSL: " + firstError(f.log) + "; technique" +
                                        (f.techniques.size() > 1 ? "s " : " ") + names + " draw" +
                                        (f.techniques.size() > 1 ? "" : "s") + " nothing"});
    }
}

const std::string& CEffect::getTechniqueName(int technique) const {
    return technique >= 0 && technique < getTechniqueCount()
               ? techniques_[static_cast<std::size_t>(technique)].name
               : kEmpty;
}

// Returns the first match, so a duplicate technique name always resolves to the first declared.
int CEffect::getTechniqueByName(const std::string& name) const {
    for (std::size_t i = 0; i < techniques_.size(); ++i) {
        if (techniques_[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// With a device every pass needs a valid program; without one, only the parse result counts.
bool CEffect::isTechniqueUsable(int technique) const {
    if (technique < 0 || technique >= getTechniqueCount()) {
        return false;
    }
    const Technique& t = techniques_[static_cast<std::size_t>(technique)];
    if (t.broken || t.passes.empty()) {
        return false;
    }
    // Without a device no program is built, and the text alone decides.
    return device_ == nullptr || std::all_of(t.passes.begin(), t.passes.end(),
                                             [](const Pass& p) { return p.program.valid(); });
}

// An out-of-range index clears the selection, so begin then returns 0.
bool CEffect::setTechnique(int technique) {
    if (technique < 0 || technique >= getTechniqueCount()) {
        current_ = -1;
        return false;
    }
    current_ = technique;
    return true;
}

// Saves, once per state, the device's current value of every state any pass of the technique sets,
// before any pass changes it, so end can restore the device. Returns the number of passes, or 0
// with no technique, a broken one or no device.
int CEffect::begin() {
    // A begin without an end first gives back what the last one saved.
    end();
    if (current_ < 0 || techniques_[static_cast<std::size_t>(current_)].broken ||
        device_ == nullptr) {
        return 0;
    }
    begun_ = true;
    for (const Pass& pass : techniques_[static_cast<std::size_t>(current_)].passes) {
        for (const auto& state : pass.states) {
            // A state set by several passes is saved only once, with the value from before the
            // first pass.
            const bool seen = std::any_of(saved_.begin(), saved_.end(), [&](const auto& kept) {
                return kept.first == state.first;
            });
            if (!seen) {
                saved_.emplace_back(state.first, device_->getRenderState(state.first));
            }
        }
    }
    return static_cast<int>(techniques_[static_cast<std::size_t>(current_)].passes.size());
}

// Binds the pass's program, applies its states in order and uploads every parameter it reads,
// dirty or not. It then clears every dirty flag, including those of parameters this program does
// not read.
bool CEffect::beginPass(int pass) {
    if (!begun_) {
        return false;
    }
    // current_ is valid here because begun_ is set only after begin has checked it.
    const Technique& t = techniques_[static_cast<std::size_t>(current_)];
    if (pass < 0 || pass >= static_cast<int>(t.passes.size())) {
        return false;
    }
    const Pass& p = t.passes[static_cast<std::size_t>(pass)];
    activePass_ = pass;
    device_->useProgram(p.program);
    for (const auto& state : p.states) {
        device_->setRenderState(state.first, state.second);
    }
    for (int index : p.usedParams) {
        upload(params_[static_cast<std::size_t>(index)]);
    }
    // Cleared for all parameters, since each pass uploads what it reads when it begins.
    for (Param& param : params_) {
        param.dirty = false;
    }
    return true;
}

// Uploads only the dirty parameters that the active pass reads, so values changed between draws in
// one pass reach its program.
void CEffect::commitChanges() {
    if (activePass_ < 0) {
        return;
    }
    const Pass& p = techniques_[static_cast<std::size_t>(current_)]
                        .passes[static_cast<std::size_t>(activePass_)];
    for (int index : p.usedParams) {
        if (params_[static_cast<std::size_t>(index)].dirty) {
            upload(params_[static_cast<std::size_t>(index)]);
        }
    }
    // Whatever this program does not read is uploaded by the next pass begin.
    for (Param& param : params_) {
        param.dirty = false;
    }
}

// Keeps the pass's render states; end restores them all at once.
void CEffect::endPass() {
    activePass_ = -1;
}

// Writes back only the saved states whose value on the device now differs. begin calls it too, so
// a call without a begin, or a second call, only clears the bookkeeping.
void CEffect::end() {
    if (begun_ && device_ != nullptr) {
        for (const auto& [state, value] : saved_) {
            if (device_->getRenderState(state) != value) {
                device_->setRenderState(state, value);
            }
        }
    }
    saved_.clear();
    activePass_ = -1;
    begun_ = false;
}

// Expanded source of a pass, prelude included; empty for any index out of range.
const std::string& CEffect::getVertexSource(int technique, int pass) const {
    if (technique < 0 || technique >= getTechniqueCount()) {
        return kEmpty;
    }
    const Technique& t = techniques_[static_cast<std::size_t>(technique)];
    return pass >= 0 && pass < static_cast<int>(t.passes.size())
               ? t.passes[static_cast<std::size_t>(pass)].vertexSource
               : kEmpty;
}

const std::string& CEffect::getFragmentSource(int technique, int pass) const {
    if (technique < 0 || technique >= getTechniqueCount()) {
        return kEmpty;
    }
    const Technique& t = techniques_[static_cast<std::size_t>(technique)];
    return pass >= 0 && pass < static_cast<int>(t.passes.size())
               ? t.passes[static_cast<std::size_t>(pass)].fragmentSource
               : kEmpty;
}

// Returned by value in the order the pass sets them; empty for any index out of range.
std::vector<std::pair<RenderState, std::uint32_t>> CEffect::getPassStates(int technique,
                                                                          int pass) const {
    if (technique < 0 || technique >= getTechniqueCount()) {
        return {};
    }
    const Technique& t = techniques_[static_cast<std::size_t>(technique)];
    return pass >= 0 && pass < static_cast<int>(t.passes.size())
               ? t.passes[static_cast<std::size_t>(pass)].states
               : std::vector<std::pair<RenderState, std::uint32_t>>{};
}

bool CEffect::passUsesParameter(int technique, int pass, const std::string& name) const {
    auto it = paramIndex_.find(name);
    if (it == paramIndex_.end() || technique < 0 || technique >= getTechniqueCount()) {
        return false;
    }
    const Technique& t = techniques_[static_cast<std::size_t>(technique)];
    if (pass < 0 || pass >= static_cast<int>(t.passes.size())) {
        return false;
    }
    const std::vector<int>& used = t.passes[static_cast<std::size_t>(pass)].usedParams;
    // usedParams is sorted by noteUsedParams, which binary_search needs.
    return std::binary_search(used.begin(), used.end(), it->second);
}

CEffect::Param* CEffect::findParam(const std::string& name) {
    auto it = paramIndex_.find(name);
    return it == paramIndex_.end() ? nullptr : &params_[static_cast<std::size_t>(it->second)];
}

const CEffect::Param* CEffect::findParam(const std::string& name) const {
    auto it = paramIndex_.find(name);
    return it == paramIndex_.end() ? nullptr : &params_[static_cast<std::size_t>(it->second)];
}

bool CEffect::hasParameter(const std::string& name) const {
    return findParam(name) != nullptr;
}

void CEffect::touched(Param& param) {
    param.dirty = true;
}

// Through setFloatArray with one value, so it sets the first component of the first element and
// leaves the rest alone.
void CEffect::setFloat(const std::string& name, float value) {
    setFloatArray(name, &value, 1);
}

void CEffect::setBool(const std::string& name, bool value) {
    setFloat(name, value ? 1.0f : 0.0f);
}

// Stored as float and cast back to int on upload, so values above 2^24 may not survive exactly.
void CEffect::setInt(const std::string& name, int value) {
    setFloat(name, static_cast<float>(value));
}

// Copies at most components * count values and skips padding: for a vec3[2], values 0..5 go to
// slots 0, 1, 2, 4, 5, 6. Extra values are ignored, and slots not given keep their contents.
// Unknown names, samplers, null or non-positive counts change nothing.
void CEffect::setFloatArray(const std::string& name, const float* values, int count) {
    Param* p = findParam(name);
    if (p == nullptr || values == nullptr || count <= 0 || isSampler(p->type)) {
        return;
    }
    const TypeInfo& type = typeInfo(p->type);
    const int n = std::min(count, type.components * p->count);
    for (int k = 0; k < n; ++k) {
        const int element = k / type.components;
        p->values[static_cast<std::size_t>(element * type.slot + k % type.components)] = values[k];
    }
    touched(*p);
}

// The 16 floats are stored in the order given; upload passes them on as they are.
void CEffect::setMatrix(const std::string& name, const float* matrix16) {
    setFloatArray(name, matrix16, 16);
}

// count matrices of 16 floats each; more than the parameter holds are ignored.
void CEffect::setMatrixArray(const std::string& name, const float* matrices16, int count) {
    setFloatArray(name, matrices16, count * 16);
}

// Only sampler parameters take a texture; other names are ignored.
void CEffect::setTexture(const std::string& name, TextureHandle texture) {
    Param* p = findParam(name);
    if (p == nullptr || !isSampler(p->type)) {
        return;
    }
    p->texture = texture;
    touched(*p);
}

// Restores the default values and clears the texture to an empty handle, marking the parameter
// dirty so the next commit or pass begin sends it.
void CEffect::resetParameter(const std::string& name) {
    Param* p = findParam(name);
    if (p == nullptr) {
        return;
    }
    p->values = p->defaults;
    p->texture = TextureHandle{};
    touched(*p);
}

// Returns the stored slots, padding included: a vec3 gives 4 floats.
std::vector<float> CEffect::getFloats(const std::string& name) const {
    const Param* p = findParam(name);
    return p != nullptr ? p->values : std::vector<float>{};
}

// Sends a parameter's stored values by type. vec2, vec3 and vec4 all go as vec4 arrays, matching
// their uniforms in the prelude. int and bool send only the first value, since they cannot be
// arrays.
void CEffect::upload(const Param& p) {
    const char* name = p.name.c_str();
    switch (p.type) {
        case ParamType::Float:
            device_->setUniformFloats(name, p.values.data(), p.count);
            break;
        case ParamType::Vec2:
        case ParamType::Vec3:
        case ParamType::Vec4:
            device_->setUniformVec4s(name, p.values.data(), p.count);
            break;
        case ParamType::Mat4:
            device_->setUniformMatrices(name, p.values.data(), p.count);
            break;
        case ParamType::Int:
        case ParamType::Bool:
            device_->setUniformInt(name, static_cast<int>(p.values[0]));
            break;
        case ParamType::Sampler2D:
        case ParamType::SamplerCube:
            // Sampling is applied to the texture only when the effect set Filter or Address; the
            // texture is then bound to the parameter's unit.
            if (p.samplerStates) {
                device_->setTextureSampling(p.texture, p.filter, p.address);
            }
            device_->setUniformTexture(name, p.unit, p.texture);
            break;
    }
}
