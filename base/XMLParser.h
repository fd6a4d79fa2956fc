#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Attribute name to value, as expat delivers them (UTF-8), for one start tag.
using XMLAttributes = std::map<std::string, std::string>;

// One problem found while loading a data file: where, and what.
struct LoadIssue {
    std::string file;
    int line = 0;  // 0 when the problem is not tied to a line (file not found)
    std::string text;
};

// Converts UTF-8 to one byte per character: U+0000..U+00FF come out as
// Latin-1; longer sequences keep only the low byte built from their last two
// bytes; stray bytes are dropped. Stops at a sequence cut off by the end.
std::string utf8ToLatin1(const char* text, std::size_t length);
inline std::string utf8ToLatin1(const std::string& text) {
    return utf8ToLatin1(text.data(), text.size());
}

// Base of every data-file loader. A loader overrides onStartElement (and
// onEndElement where it needs nesting) and fills its owner's records. The
// document is read in fixed-size chunks, never whole. A loader may be reused;
// every parse starts with a clean error text, issue list and abort value.
//
// Failures never throw: the result says whether the document parsed, the
// error text holds the last fatal problem, and getIssues() every problem with
// its file and line, including those a subclass reported while reading values.
// Each problem is logged once, here, as it is found: callers read the lists
// but never log them again.
class CXMLParser {
public:
    static constexpr std::size_t kChunkSize = 8192;

    CXMLParser() = default;
    virtual ~CXMLParser() = default;
    CXMLParser(const CXMLParser&) = delete;
    CXMLParser& operator=(const CXMLParser&) = delete;

    // False when the file is missing ("XML File <path> not found") or does not
    // parse; true when it parsed or a callback aborted with a non-zero value.
    bool parseFile(const std::string& path);
    // 1 when the whole stream parsed, 0 on malformed XML (error text set), or
    // the abort value a callback set. An empty name reads "<UNNAMED>".
    std::uint8_t parse(std::istream& stream, const std::string& name);
    // The same over a document held in memory.
    std::uint8_t parseText(const std::string& text, const std::string& name = "");

    // What the game uses instead when the document cannot be read (missing or
    // malformed), said in the one line the reader logs for it: "XML File x
    // not found; <text>". Kept across parses; the issue list and the error
    // text do not carry it.
    void setFallback(const std::string& text) { fallback_ = text; }

    // The problems an earlier read of the same document reported: a problem
    // found again (same file, line and text) is kept in getIssues() but not
    // logged again, so a file the game reads more than once is said to be
    // broken once. Kept across parses.
    void setKnownIssues(std::vector<LoadIssue> issues) { known_ = std::move(issues); }

    const std::string& getError() const { return error_; }
    // True when the last document was there and parsed to its end: what it
    // lacks then is truly not in it, rather than lost to a fault that its
    // reader has already reported.
    bool isReadWhole() const { return readWhole_; }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }

    // Typed attribute readers; the default is used only when the key is absent.
    // getString converts the value from UTF-8 (utf8ToLatin1).
    static std::string getString(const XMLAttributes& attributes, const std::string& key,
                                 const std::string& defaultValue);
    // The leading decimal integer (as atoi reads it), clamped to int's range;
    // 0 when the value does not start with a number.
    static int getInt(const XMLAttributes& attributes, const std::string& key, int defaultValue);
    // The leading decimal number (as atof reads it), narrowed to float.
    static float getFloat(const XMLAttributes& attributes, const std::string& key,
                          float defaultValue);
    // True exactly for "1", "yes", "YES", "Yes", "true", "TRUE", "True".
    static bool getBool(const XMLAttributes& attributes, const std::string& key, bool defaultValue);

protected:
    virtual void onStartElement(const std::string& name, const XMLAttributes& attributes) {}
    // Character data, already converted from UTF-8.
    virtual void onCharacterData(const std::string& text) {}
    virtual void onEndElement(const std::string& name) {}

    // Stops the parse: no further callbacks run and the current parse returns
    // this value after the chunk in hand. 0 means "carry on".
    void setAbort(std::uint8_t value) { abort_ = value; }
    std::uint8_t getAbort() const { return abort_; }

    // Checked readers for the values of a tag. Every value a loader cannot
    // take as written is said in one form, with the file and the line:
    //   "<element> 'key': expected WHAT, found 'TEXT'; INSTEAD"
    // where INSTEAD says what the game uses, or leaves out, in its place. An
    // absent attribute reads `fallback` in silence (whether it may be absent
    // is the loader's business). A value that is no number (or no truth
    // value) reads `fallback`; a number followed by other text ("14 frames",
    // an int written "3.5") reads the number. readFloat takes no "nan" or
    // "inf", nor a number beyond a float.
    float readFloat(const std::string& element, const XMLAttributes& attributes, const char* key,
                    float fallback);
    // `instead`, when given, is what the report says is used in place of a
    // faulty value (for a value that is one half of a larger one).
    int readInt(const std::string& element, const XMLAttributes& attributes, const char* key,
                int fallback, const std::string& instead = "");
    // "1", "yes", "true" (in the three cases the game writes) and "0", "no",
    // "false" likewise.
    bool readBool(const std::string& element, const XMLAttributes& attributes, const char* key,
                  bool fallback);
    // Exactly `count` blank-separated finite numbers into out. More numbers
    // than that are said, and the first `count` used (true). False for an
    // absent attribute (out untouched, nothing said) and for a faulty value,
    // which is said: with `instead` empty, out takes the value as far as it
    // reads, every token that is no number and every number missing reading
    // 0, and the report gives the numbers used; otherwise out is untouched
    // and the report ends with `instead` ("left out").
    bool readNumbers(const std::string& element, const XMLAttributes& attributes, const char* key,
                     int count, float* out, const std::string& instead = "");
    // The one form of the readers above, for a value a loader checks itself
    // (a size that must not be negative, a pair of values that must agree).
    void reportValue(const std::string& element, const std::string& key,
                     const std::string& expected, const std::string& found,
                     const std::string& instead);

    // Records a problem at the current line of the document being parsed (the
    // line of the tag being handled when called from a callback).
    void reportIssue(const std::string& text);
    // The same at a line of the document read earlier (where an element
    // that turns out faulty at its end began).
    void reportIssueAt(int line, const std::string& text);
    int getCurrentLine() const;
    const std::string& getCurrentName() const { return name_; }

private:
    struct Callbacks;
    friend struct Callbacks;

    template <typename ReadChunk>
    std::uint8_t parseChunks(ReadChunk&& readChunk, const std::string& name);
    void fail(const std::string& text, int line);
    bool isKnown(const LoadIssue& issue) const;

    std::uint8_t abort_ = 0;
    bool readWhole_ = false;
    std::string error_;
    std::vector<LoadIssue> issues_;
    std::string name_;
    std::string fallback_;
    std::vector<LoadIssue> known_;
    void* parser_ = nullptr;  // the expat parser, only while a parse runs
    std::string handlerFailure_;
};
