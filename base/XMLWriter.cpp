/*
 * Builds the text of an XML document by appending to one string while a deque of open blocks
 * tracks the nesting. openBlock writes a start tag and leaves it open so appendParam can add
 * attributes to it; the first child or closeBlock then finishes that tag. save copies the finished
 * string to disk through a temporary file. Every parameter value passes through escapeAttribute.
 * The checks abort the program in any build when calls come in the wrong order: parameters after a
 * child or on the outermost block, parameters with no block open, or a save with blocks still
 * open.
 */
#include "base/XMLWriter.h"

#include "base/Log.h"
#include "base/Stringify.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Always on, also in release builds: a broken document must never be written.
#define ZORM_CHECK(condition, text)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "Assertion failed: %s, file ZormXMLWriter, line %d\n", text, \
                         __LINE__);                                                           \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace {

// Attribute text for a double-quoted value. Bytes from 0x80 are taken as
// Latin-1 (what CXMLParser::getString produces) and encoded as UTF-8.
std::string escapeAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Tab, newline and carriage return are written as character references because an XML
            // reader turns these characters into blanks when they stand literally in an attribute
            // value.
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // A Latin-1 byte becomes two UTF-8 bytes: 0xE9 gives 0xC0|(0xE9>>6) = 0xC3, then
                // 0x80|(0xE9&0x3F) = 0xA9.
                if (c >= 0x80) {
                    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
                } else if (c >= 0x20) {
                    out.push_back(ch);
                }
                // Other control characters cannot appear in XML 1.0 at all.
                break;
        }
    }
    return out;
}

}  // namespace

ZormXMLWriter::~ZormXMLWriter() {
    bloques.clear();
    output_.clear();
}

void ZormXMLWriter::openBlock(const std::string& name) {
    if (!bloques.empty()) {
        ZORM_CHECK(bloques.back().data.empty(),
                   "bloques.top().data == \"\" && \"Estas creando un bloque hijo de un bloque con "
                   "datos\"");
        // The parent's start tag stays open until it gets a child; the first child closes it with
        // '>' and sets hijos, so later siblings do not close it again.
        if (!bloques.back().hijos) {
            output_ += ">\n";
            bloques.back().hijos = true;
        }
    }
    output_ += "<" + name;
    // The new start tag is left without '>' so that addParam calls can still append attributes to
    // it.
    bloques.push_back(Block{name, false, std::string()});
}

void ZormXMLWriter::closeBlock() {
    ZORM_CHECK(!bloques.empty(), "!bloques.empty() && \"No hay bloques XML abiertos\"");
    const Block& top = bloques.back();
    // A block with no child still has its start tag open, so '/>' ends it as an empty element;
    // otherwise the end tag goes on its own line.
    if (!top.hijos && top.data.empty()) {
        output_ += "/>\n";
    } else {
        output_ += "</" + top.name + ">\n";
    }
    bloques.pop_back();
}

void ZormXMLWriter::appendParam(const std::string& name, const std::string& rawText) {
    ZORM_CHECK(!bloques.empty(),
               "!bloques.empty() && \"Estas metiendo un param XML sin haber abierto ningun "
               "bloque\"");
    // A size of 1 means only the outermost block is open, and that block takes no parameters.
    ZORM_CHECK(bloques.size() > 1,
               "bloques.size() > 1 && \"Estas metiendo un param XML en la cabecera del XML y eso "
               "es ilegal\"");
    // Once the block has a child its start tag is already closed, so an attribute appended now
    // would land in the content.
    ZORM_CHECK(!bloques.back().hijos && bloques.back().data.empty(),
               "!bloques.top().hijos && bloques.top().data == \"\" && \"Estas metiendo un param "
               "XML en un bloque ya cerrado para params\"");
    output_ += " " + name + "=\"" + escapeAttribute(rawText) + "\"";
}

void ZormXMLWriter::addParam(const std::string& name, float value) {
    appendParam(name, stringify(value));
}

void ZormXMLWriter::addParam(const std::string& name, int value) {
    appendParam(name, stringify(value));
}

void ZormXMLWriter::addParam(const std::string& name, bool value) {
    appendParam(name, value ? "true" : "false");
}

void ZormXMLWriter::addParam(const std::string& name, const std::string& value) {
    appendParam(name, value);
}

void ZormXMLWriter::addParam(const std::string& name, const char* value) {
    // A null pointer writes an empty value.
    appendParam(name, value != nullptr ? std::string(value) : std::string());
}

void ZormXMLWriter::addParam(const std::string& name, const std::vector<float>& values) {
    ZORM_CHECK(!values.empty(),
               "val.size() > 0 && \"Estas intentnado anyadir un vector XML vacio como param\"");
    std::string text;
    for (float v : values) {
        // Values are joined by one blank with none leading or trailing: {a, b} gives a's text, a
        // blank, then b's text.
        text += (text.empty() ? "" : " ") + stringify(v);
    }
    appendParam(name, text);
}

void ZormXMLWriter::addParam(const std::string& name, const std::vector<int>& values) {
    ZORM_CHECK(!values.empty(),
               "val.size() > 0 && \"Estas intentnado anyadir un vector XML vacio como param\"");
    std::string text;
    for (int v : values) {
        text += (text.empty() ? "" : " ") + stringify(v);
    }
    appendParam(name, text);
}

bool ZormXMLWriter::save(const std::string& path, std::string* reason) const {
    ZORM_CHECK(bloques.empty(), "bloques.empty() && \"Hay algun bloque XML que no has cerrado\"");
    // refuse reads errno when it runs, so it must be called right after the failing call and
    // before anything else can change errno.
    auto refuse = [reason](const std::string& where) {
        const std::string text = where + ": " + std::strerror(errno);
        LOG_ERROR("xml", "cannot write %s", text.c_str());
        if (reason != nullptr) {
            *reason = text;
        }
        return false;
    };
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return refuse(temporary);
    }
    bool written = std::fwrite(output_.data(), 1, output_.size(), file) == output_.size();
    // Each step runs before its && with the earlier result, so a failed write still flushes, syncs
    // and closes the file and does not leak the handle.
    written = std::fflush(file) == 0 && written;
    // The rename below must never expose a file whose bytes are not on disk yet.
    written = ::fsync(::fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // refuse runs before remove, so the reason reported carries the failure's errno and not
        // one left behind by removing the temporary file.
        const bool refused = refuse(path);
        std::remove(temporary.c_str());
        return refused;
    }
    return true;
}

void ZormXMLWriter::clearBlocks() {
    // Only the stack of open blocks is dropped; the text already built stays in output_.
    bloques.clear();
}
