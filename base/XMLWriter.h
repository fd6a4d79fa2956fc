#pragma once

#include <deque>
#include <string>
#include <vector>

// Builds an XML document in memory as a stack of open blocks (elements) with
// named parameters (attributes) and writes it out in one go: one element per
// line, no indentation, no declaration. The outermost block takes no
// parameters. Misuse (parameters after a child, unbalanced blocks) is a
// programming error and stops the program with a message naming ZormXMLWriter.
//
// Parameter text is escaped and 8-bit characters are written as UTF-8, so
// whatever a loader read with CXMLParser::getString is written back intact.
class ZormXMLWriter {
public:
    ZormXMLWriter() = default;
    ~ZormXMLWriter();

    void openBlock(const std::string& name);
    void closeBlock();

    // Floats and ints are formatted by stringify; bools as "true"/"false";
    // vectors (never empty) as their values joined by single blanks.
    void addParam(const std::string& name, float value);
    void addParam(const std::string& name, int value);
    void addParam(const std::string& name, bool value);
    void addParam(const std::string& name, const std::string& value);
    void addParam(const std::string& name, const char* value);
    void addParam(const std::string& name, const std::vector<float>& values);
    void addParam(const std::string& name, const std::vector<int>& values);

    // Writes the document to a temporary file beside the path and renames it
    // over the path, so a failure never leaves a truncated file. False when
    // anything failed (the old file, if any, is then untouched). The document
    // is kept: saving twice writes the same text twice. On failure, reason
    // (when given) receives the path and the system's words for the problem.
    bool save(const std::string& path, std::string* reason = nullptr) const;

    void clearBlocks();
    const std::string& getText() const { return output_; }

private:
    struct Block {
        std::string name;
        bool hijos = false;
        std::string data;  // never filled; kept so the checks read as intended
    };

    void appendParam(const std::string& name, const std::string& rawText);

    std::string output_;
    std::deque<Block> bloques;
};
