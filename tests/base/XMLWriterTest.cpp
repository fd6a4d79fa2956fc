/*
 * Tests the number formatting used for attribute values and the ZormXMLWriter. Nested openBlock,
 * addParam and closeBlock calls build text with one element per line, and a block's parameters
 * must come before its first child. save writes that text to disk. A round trip saves attribute
 * text and reads it back through a CXMLParser subclass, so escaping and 8-bit text are checked
 * from end to end. Failures are checked through a log capture, and misuse through death tests
 * whose output must name the writer's source file.
 */
#include "base/Log.h"
#include "base/Stringify.h"
#include "base/XMLParser.h"
#include "base/XMLWriter.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Reads back every attribute of every element, converted as loaders see them.
class AttributeReader : public CXMLParser {
public:
    // One entry per attribute, keyed "element.attribute". In the round-trip test each element has
    // one attribute, so index i holds the ith text written.
    std::vector<std::pair<std::string, std::string>> values;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        for (const auto& entry : attributes) {
            // getString converts the value the way loaders read it, with an empty default, instead
            // of taking entry.second raw.
            values.emplace_back(name + "." + entry.first, getString(attributes, entry.first, ""));
        }
    }
};

}  // namespace

// The default stream format keeps six significant digits and drops trailing zeros. It switches to
// scientific notation once the exponent reaches six, so 1234567.0f prints as 1.23457e+06.
TEST(StringifyTest, DefaultStreamFormat) {
    struct Row {
        float value;
        const char* text;
    };
    const Row rows[] = {{0.1f, "0.1"},
                        {0.5f, "0.5"},
                        {1024.0f, "1024"},
                        {-2.25f, "-2.25"},
                        {1234567.0f, "1.23457e+06"},
                        {0.0f, "0"}};
    for (const Row& r : rows) {
        // Labels any failure with the expected text, so the failing row can be found.
        SCOPED_TRACE(r.text);
        EXPECT_EQ(stringify(r.value), r.text);
    }
    EXPECT_EQ(stringify(-3), "-3");
    EXPECT_EQ(stringify(2147483647), "2147483647");
}

// A block with no parameters and no children closes itself as <name/>. Vectors join their items
// with single spaces in the same number format, and bools print as true.
TEST(XMLWriterTest, WritesOneElementPerLine) {
    ZormXMLWriter writer;
    // The outermost block, config, takes no parameters; the death test shows that adding one
    // aborts.
    writer.openBlock("config");
    writer.openBlock("screen");
    writer.addParam("width", 1024);
    writer.addParam("fullscreen", true);
    writer.closeBlock();
    writer.openBlock("empty");
    writer.closeBlock();
    writer.openBlock("list");
    writer.addParam("f", std::vector<float>{0.5f, 1.0f, -2.0f});
    writer.addParam("i", std::vector<int>{3, -4});
    writer.addParam("x", 0.25f);
    writer.addParam("s", "text");
    // inner opens only after all four of list's parameters; a parameter on list after this would
    // abort.
    writer.openBlock("inner");
    writer.closeBlock();
    writer.closeBlock();
    writer.closeBlock();
    EXPECT_EQ(writer.getText(),
              "<config>\n"
              "<screen width=\"1024\" fullscreen=\"true\"/>\n"
              "<empty/>\n"
              "<list f=\"0.5 1 -2\" i=\"3 -4\" x=\"0.25\" s=\"text\">\n"
              "<inner/>\n"
              "</list>\n"
              "</config>\n");
}

TEST(XMLWriterTest, TextRoundTripsThroughTheParser) {
    // Quotes, ampersands and angle brackets written raw would make a file the
    // parser rejects; 8-bit text must come back as the loader read it.
    const std::vector<std::string> texts = {"plain", "say \"hi\"",           "a & b",
                                            "<tag>", "ni\xF1o \xE9t\xE9",    "tab\there\nline",
                                            "",      "&amp; already escaped"};
    ZormXMLWriter writer;
    writer.openBlock("root");
    // Each text sits in its own element under root, since root itself may carry no parameters.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        writer.openBlock("e");
        writer.addParam("v" + std::to_string(i), texts[i]);
        writer.closeBlock();
    }
    writer.closeBlock();

    TempDir dir;
    std::string path = dir.file("round.xml");
    ASSERT_TRUE(writer.save(path));
    AttributeReader reader;
    ASSERT_TRUE(reader.parseFile(path)) << reader.getError();
    // The count is asserted first, because a lost or split element would shift every later
    // comparison.
    ASSERT_EQ(reader.values.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(reader.values[i].second, texts[i]);
    }
}

TEST(XMLWriterTest, SaveKeepsTheDocumentAndReportsFailure) {
    TempDir dir;
    ZormXMLWriter writer;
    writer.openBlock("a");
    writer.openBlock("b");
    writer.addParam("n", 1);
    writer.closeBlock();
    writer.closeBlock();
    std::string path = dir.file("twice.xml");
    ASSERT_TRUE(writer.save(path));
    // A second save to the same path must succeed and leave one copy of the text, so save neither
    // clears the writer nor appends.
    ASSERT_TRUE(writer.save(path));
    EXPECT_EQ(TempDir::read(path), "<a>\n<b n=\"1\"/>\n</a>\n");

    CLogCapture log;
    // The parent folder does not exist, so the file cannot be created.
    EXPECT_FALSE(writer.save(dir.file("no_such_folder/x.xml")));
    // A path the rename cannot replace: the temporary file must not linger.
    std::filesystem::create_directory(dir.file("folder"));
    EXPECT_FALSE(writer.save(dir.file("folder")));
    // The temporary name is the target with .tmp appended, and it must be gone after the failed
    // save.
    EXPECT_FALSE(std::filesystem::exists(dir.file("folder.tmp")));
    EXPECT_TRUE(log.contains("cannot write", LogLevel::Error));
}

// Each row's lambda misuses a fresh writer in one way. EXPECT_DEATH runs it in a child process and
// matches the output against the row's text, followed by anything, then the writer's file name.
TEST(XMLWriterDeathTest, MisuseStopsTheProgram) {
    struct Row {
        const char* fault;
        void (*misuse)();
        const char* mentions;
    };
    const Row rows[] = {
        {"parameter after a child",
         [] {
             ZormXMLWriter w;
             w.openBlock("a");
             w.openBlock("b");
             // c is a child of b, so once c closes, b no longer takes parameters.
             w.openBlock("c");
             w.closeBlock();
             w.addParam("late", 1);
         },
         "ya cerrado para params"},
        {"parameter on the outermost block",
         [] {
             ZormXMLWriter w;
             w.openBlock("a");
             w.addParam("x", 1);
         },
         "cabecera"},
        {"parameter with no block",
         [] {
             ZormXMLWriter w;
             w.addParam("x", true);
         },
         "sin haber abierto"},
        {"closing with no block",
         [] {
             ZormXMLWriter w;
             w.closeBlock();
         },
         "No hay bloques"},
        {"empty vector",
         [] {
             ZormXMLWriter w;
             w.openBlock("a");
             w.openBlock("b");
             // b is not the outermost block here, so only the empty vector is at fault.
             w.addParam("v", std::vector<int>{});
         },
         "vector XML vacio"},
        {"saving with an open block",
         [] {
             ZormXMLWriter w;
             w.openBlock("a");
             w.save("/nonexistent/never.xml");
         },
         "no has cerrado"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_DEATH(r.misuse(), std::string(r.mentions) + ".*file ZormXMLWriter");
    }
}
