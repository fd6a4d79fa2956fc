/*
 * Tests CXMLParser, whose subclasses receive expat's callbacks through onStartElement,
 * onCharacterData and onEndElement. parseText, parse on a stream and parseFile give 1 or true on
 * success, 0 or false on failure, or a value set with setAbort. getError and getIssues describe
 * the last run and are cleared when the parser is reused. Attribute values reach handlers as raw
 * UTF-8, and getString converts them with utf8ToLatin1. The checked readers record an issue with
 * file and line and log it as a warning whenever a present value cannot be taken as written.
 */
#include "base/Log.h"
#include "base/XMLParser.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Records every callback as one line of text, so a test compares the whole
// sequence at once.
class RecordingParser : public CXMLParser {
public:
    // Holds one line per callback, in call order: "<name k=v..." for a start, "text:..." for
    // character data and "</name" for an end.
    std::vector<std::string> events;
    // These name the element at which onStartElement aborts, throws or reports an issue.
    std::string abortAtElement;
    std::uint8_t abortValue = 0;
    std::string throwAtElement;
    std::string complainAtElement;

protected:
    // The event is recorded before any abort, throw or complaint, so the list always ends with the
    // element that triggered it.
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        std::string e = "<" + name;
        // XMLAttributes iterates in key order, not document order: the expected events put b
        // before name, although name comes first in the text.
        for (const auto& [key, value] : attributes) {
            e += " " + key + "=" + value;
        }
        events.push_back(e);
        if (name == abortAtElement) {
            setAbort(abortValue);
        }
        if (name == throwAtElement) {
            throw std::runtime_error("handler blew up");
        }
        if (name == complainAtElement) {
            // reportIssue stores the text with the current file and element line and logs it as a
            // warning.
            reportIssue("'" + name + "' is not expected here");
        }
    }
    void onCharacterData(const std::string& text) override { events.push_back("text:" + text); }
    void onEndElement(const std::string& name) override { events.push_back("</" + name); }
};

// Builds a one-entry attribute set for the static getters.
XMLAttributes attrs(const std::string& key, const std::string& value) {
    return XMLAttributes{{key, value}};
}

}  // namespace

TEST(XMLParserTest, Utf8ToLatin1Table) {
    struct Row {
        const char* fault;
        std::string in;
        std::string out;
    };
    // The lead byte decides how long a sequence is. A sequence of three or more bytes keeps only
    // the low byte built from its last two bytes. 0x7F, stray continuation bytes and 0xFE/0xFF
    // produce nothing, and a sequence cut off by the end of the input ends the output there.
    const Row rows[] = {
        {"ascii is copied", "abc 123", "abc 123"},
        {"two-byte sequence gives Latin-1 (n tilde)", "\xC3\xB1", "\xF1"},
        {"lowest two-byte code (copyright sign)", "a\xC2\xA9z", "a\xA9z"},
        {"three-byte sequence keeps the low byte of its last two", "\xE2\x82\xAC", "\xAC"},
        {"four-byte sequence keeps the low byte of its last two", "\xF0\x9F\x98\x81", "\x01"},
        {"five- and six-byte leads skip whole sequences",
         "\xF8\x80\x80\x80\x81z\xFC\x80\x80\x80\x80\x82", "\x01z\x02"},
        {"delete, stray continuation and 0xFE/0xFF are dropped",
         "a\x7F\x80\xBF\xFE\xFF"
         "b",
         "ab"},
        {"two-byte sequence cut by the end stops there", "ab\xC3", "ab"},
        {"four-byte sequence cut by the end stops there", "x\xF0\x9F\x98", "x"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        EXPECT_EQ(utf8ToLatin1(r.in), r.out);
    }
}

TEST(XMLParserTest, BooleanSpellings) {
    struct Row {
        const char* value;
        bool expected;
    };
    // Only "1" and yes/true in lower case, upper case or with a leading capital are true; "on",
    // "Y", "tRUE", padded text and "11" are false. Each row passes the opposite of its expected
    // value as the default, so a row passes only if the value was actually read.
    const Row rows[] = {{"1", true},      {"yes", true},  {"YES", true},   {"Yes", true},
                        {"true", true},   {"TRUE", true}, {"True", true},  {"on", false},
                        {"Y", false},     {"0", false},   {"tRUE", false}, {" true", false},
                        {"true ", false}, {"", false},    {"no", false},   {"11", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(CXMLParser::getBool(attrs("v", r.value), "v", !r.expected), r.expected);
    }
    EXPECT_TRUE(CXMLParser::getBool({}, "v", true));
    EXPECT_FALSE(CXMLParser::getBool(attrs("other", "1"), "v", false));
}

TEST(XMLParserTest, NumbersReadTheLeadingNumberAndDefaultOnlyWhenAbsent) {
    struct Row {
        const char* value;
        int asInt;
        float asFloat;
    };
    // A present value always wins over the default 55, even "abc" or an empty string, which give
    // 0. Ints saturate at INT_MIN/INT_MAX, so "2147483648" reads INT_MAX while the float keeps the
    // full value.
    const Row rows[] = {
        {"12abc", 12, 12.0f},
        {"abc", 0, 0.0f},
        {"", 0, 0.0f},
        {"  -7", -7, -7.0f},
        {"2.5xyz", 2, 2.5f},
        {"1e3", 1, 1000.0f},
        {"99999999999999999999", INT_MAX, 1e20f},
        {"-99999999999999999999", INT_MIN, -1e20f},
        {"2147483648", INT_MAX, 2147483648.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        EXPECT_EQ(CXMLParser::getInt(attrs("n", r.value), "n", 55), r.asInt);
        EXPECT_FLOAT_EQ(CXMLParser::getFloat(attrs("n", r.value), "n", 55.0f), r.asFloat);
    }
    EXPECT_EQ(CXMLParser::getInt({}, "n", 55), 55);
    EXPECT_FLOAT_EQ(CXMLParser::getFloat({}, "n", 5.5f), 5.5f);
}

TEST(XMLParserTest, StringIsConvertedButNumbersReadTheRawValue) {
    // An empty value is still present, so it wins over the default.
    EXPECT_EQ(CXMLParser::getString(attrs("s", "a\xC3\xB1o"), "s", "x"), "a\xF1o");
    EXPECT_EQ(CXMLParser::getString({}, "s", "fallback"), "fallback");
    EXPECT_EQ(CXMLParser::getString(attrs("s", ""), "s", "fallback"), "");
}

TEST(XMLParserTest, CallbacksSeeElementsAttributesAndConvertedText) {
    RecordingParser parser;
    CLogCapture log;
    const char* doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<root a=\"1\">\n"
        "  <child name=\"ni\xC3\xB1o\" b=\"x &amp; y\"/>\n"
        "  <t>espa\xC3\xB1"
        "a</t>\n"
        "</root>";
    // The second argument names the input in errors and issues.
    EXPECT_EQ(parser.parseText(doc, "mem.xml"), 1);
    EXPECT_TRUE(parser.getError().empty());
    EXPECT_TRUE(parser.getIssues().empty());
    std::vector<std::string> significant;
    std::string text;
    // Character data can come in several callbacks, including whitespace between elements. The
    // pieces are therefore joined and searched rather than compared event by event.
    for (const std::string& e : parser.events) {
        if (e.rfind("text:", 0) == 0) {
            text += e.substr(5);
        } else {
            significant.push_back(e);
        }
    }
    // Attribute values arrive raw (UTF-8); getString converts them.
    const std::vector<std::string> expected = {
        "<root a=1", "<child b=x & y name=ni\xC3\xB1o", "</child", "<t", "</t", "</root"};
    // "&amp;" arrives as "&", and the name attribute keeps its UTF-8 bytes.
    EXPECT_EQ(significant, expected);
    EXPECT_NE(text.find("espa\xF1"
                        "a"),
              std::string::npos);
}

TEST(XMLParserTest, MalformedFileReportsFileAndLine) {
    TempDir dir;
    std::string path = dir.write("broken.xml", "<a>\n<b>\n</a>\n");
    RecordingParser parser;
    CLogCapture log;
    EXPECT_FALSE(parser.parseFile(path));
    EXPECT_EQ(parser.getError(),
              "XML Parser error 'mismatched tag' at line 3 when processing "
              "input stream( " +
                  path + " )\n");
    ASSERT_EQ(parser.getIssues().size(), 1u);
    EXPECT_EQ(parser.getIssues()[0].file, path);
    EXPECT_EQ(parser.getIssues()[0].line, 3);
    // The failure is also logged as a warning that contains the path.
    EXPECT_TRUE(log.contains(path, LogLevel::Warning));
}

TEST(XMLParserTest, FailureTexts) {
    struct Row {
        const char* fault;
        const char* doc;
        const char* name;
        const char* error;
    };
    const Row rows[] = {
        {"empty document", "", "empty.xml",
         "XML Parser error 'no element found' at line 1 when processing input stream( empty.xml "
         ")\n"},
        {"unnamed stream", "<a>", "",
         "XML Parser error 'no element found' at line 1 when processing input stream( <UNNAMED> "
         ")\n"},
        {"raw Latin-1 byte is not UTF-8", "<a>\n<b v=\"\xF1\"/></a>", "latin.xml",
         "XML Parser error 'not well-formed (invalid token)' at line 2 when processing input "
         "stream( latin.xml )\n"},
        {"unescaped ampersand", "<a>\n\n<b v=\"&\"/></a>", "amp.xml",
         "XML Parser error 'not well-formed (invalid token)' at line 3 when processing input "
         "stream( amp.xml )\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        RecordingParser parser;
        CLogCapture log;
        EXPECT_EQ(parser.parseText(r.doc, r.name), 0);
        EXPECT_EQ(parser.getError(), r.error);
    }
}

TEST(XMLParserTest, MissingFileIsNotFoundAndReuseClearsTheError) {
    TempDir dir;
    RecordingParser parser;
    CLogCapture log;
    std::string missing = dir.file("nope.xml");
    EXPECT_FALSE(parser.parseFile(missing));
    // A missing file gets its own message, not a parse error, and one issue that names the file.
    EXPECT_EQ(parser.getError(), "XML File " + missing + " not found");
    ASSERT_EQ(parser.getIssues().size(), 1u);
    EXPECT_EQ(parser.getIssues()[0].file, missing);

    // Reusing the parser clears the previous error and issues.
    EXPECT_TRUE(parser.parseFile(dir.write("ok.xml", "<ok/>")));
    EXPECT_TRUE(parser.getError().empty());
    EXPECT_TRUE(parser.getIssues().empty());
}

TEST(XMLParserTest, AbortValueIsTheResultAndStopsCallbacks) {
    RecordingParser parser;
    parser.abortAtElement = "b";
    parser.abortValue = 7;
    // setAbort(7) inside the <b> handler makes parseText return 7. It stops every later callback,
    // even </b>, and leaves no error text.
    EXPECT_EQ(parser.parseText("<a><b/><c/><d/></a>"), 7);
    const std::vector<std::string> expected = {"<a", "<b"};
    EXPECT_EQ(parser.events, expected);
    EXPECT_TRUE(parser.getError().empty());

    // The next parse starts with the abort value cleared.
    parser.abortAtElement.clear();
    parser.events.clear();
    // The new parse resets the abort value, so <a/> succeeds with 1 and gives both its start and
    // end events.
    EXPECT_EQ(parser.parseText("<a/>"), 1);
    EXPECT_EQ(parser.events.size(), 2u);
}

TEST(XMLParserTest, ThrowingHandlerFailsTheParseInsteadOfUnwindingThroughExpat) {
    RecordingParser parser;
    parser.throwAtElement = "b";
    CLogCapture log;
    EXPECT_EQ(parser.parseText("<a>\n<b/><c/></a>", "t.xml"), 0);
    EXPECT_NE(parser.getError().find("handler blew up"), std::string::npos);
    EXPECT_NE(parser.getError().find("line 2"), std::string::npos);
    EXPECT_EQ(parser.events.back(), "<b");
}

TEST(XMLParserTest, IssuesReportedByALoaderCarryTheElementLine) {
    RecordingParser parser;
    parser.complainAtElement = "bad";
    CLogCapture log;
    EXPECT_EQ(parser.parseText("<a>\n<ok/>\n\n<bad/>\n<bad/></a>", "level.xml"), 1);
    ASSERT_EQ(parser.getIssues().size(), 2u);
    EXPECT_EQ(parser.getIssues()[0].file, "level.xml");
    EXPECT_EQ(parser.getIssues()[0].line, 4);
    EXPECT_EQ(parser.getIssues()[1].line, 5);
    EXPECT_EQ(parser.getIssues()[0].text, "'bad' is not expected here");
    EXPECT_TRUE(log.contains("level.xml:4", LogLevel::Warning));
}

TEST(XMLParserTest, AttributeStraddlingTheChunkBoundaryArrivesWhole) {
    // The value starts a little before the end of the first chunk and ends
    // well inside the second, for each of the three ways of reading.
    const std::string head = "<root>\n<pad v=\"" + std::string(CXMLParser::kChunkSize - 100, 'p') +
                             "\"/>\n<item value=\"";
    // head is kChunkSize - 68 bytes (15 bytes of markup before the padding and 17 after it). So
    // the 302-byte value starts 68 bytes before the first chunk ends and finishes 234 bytes into
    // the second, with its two-byte sequence past the boundary. The asserts below keep this true.
    std::string value;
    for (int i = 0; i < 300; ++i) {
        value += static_cast<char>('a' + i % 26);
    }
    value += "\xC3\xB1";
    const std::string doc = head + value + "\"/>\n</root>\n";
    ASSERT_LT(head.size(), CXMLParser::kChunkSize);
    ASSERT_GT(head.size() + value.size(), CXMLParser::kChunkSize);

    class ItemParser : public CXMLParser {
    public:
        std::string value;
        int line = 0;

    protected:
        void onStartElement(const std::string& name, const XMLAttributes& a) override {
            if (name == "item") {
                // getString converts the value when it is read, and getCurrentLine gives the line
                // of the <item> tag: 3, after <root> and <pad>.
                value = getString(a, "value", "");
                line = getCurrentLine();
            }
        }
    };
    TempDir dir;
    std::string path = dir.write("big.xml", doc);
    // Way 0 reads from a string, way 1 from a stream and way 2 from the file, and all three must
    // see the same joined value.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        ItemParser parser;
        if (way == 0) {
            EXPECT_EQ(parser.parseText(doc, "big"), 1);
        } else if (way == 1) {
            std::istringstream stream(doc);
            EXPECT_EQ(parser.parse(stream, "big"), 1);
        } else {
            EXPECT_TRUE(parser.parseFile(path));
        }
        // The expected value is the 300 letters plus the single byte that the two-byte sequence
        // converts to.
        EXPECT_EQ(parser.value, value.substr(0, 300) + "\xF1");
        EXPECT_EQ(parser.line, 3);
    }
}

namespace {

// Reads the attribute "v" of every <n> through one of the checked readers
// and keeps what each read gave.
class ValueParser : public CXMLParser {
public:
    // kThree and kThreeOrLeftOut both read three numbers. They differ only in the failure text
    // passed to readNumbers.
    enum Kind { kFloat, kInt, kBool, kThree, kThreeOrLeftOut };
    Kind kind = kFloat;
    std::vector<std::string> read;

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override {
        if (name != "n") {
            return;
        }
        // The array is prefilled with 7 so a row can see which slots readNumbers wrote; in the
        // left-out case all three stay 7.
        float v[3] = {7.0f, 7.0f, 7.0f};
        switch (kind) {
            case kFloat:
                // std::to_string prints six decimals, which is why rows expect "2.500000".
                read.push_back(std::to_string(readFloat(name, attributes, "v", 1.5f)));
                break;
            case kInt:
                read.push_back(std::to_string(readInt(name, attributes, "v", 4)));
                break;
            case kBool:
                read.push_back(readBool(name, attributes, "v", true) ? "true" : "false");
                break;
            case kThree:
            case kThreeOrLeftOut: {
                // With an empty last argument, readNumbers writes what it parsed and the issue
                // lists the values used. With a non-empty one, the issue ends with that text and
                // the slots are left untouched.
                const bool whole = readNumbers(name, attributes, "v", 3, v,
                                               kind == kThree ? "" : "the thing is left out");
                read.push_back((whole ? "whole " : "not ") + std::to_string(v[0]) + " " +
                               std::to_string(v[1]) + " " + std::to_string(v[2]));
                break;
            }
        }
    }
};

}  // namespace

// Every value a loader reads is checked, and a value it cannot take as
// written is said in one form, with the file, the line, what was expected,
// what was found and what is used instead; an absent one reads its default
// in silence.
TEST(XMLParserTest, CheckedReadersSayWhatTheyFoundAndWhatIsUsed) {
    struct Row {
        const char* fault;
        ValueParser::Kind kind;
        const char* value;  // nullptr: the attribute is absent
        const char* read;
        const char* said;  // nullptr: nothing
    };
    // For floats, words and "inf" fall back to the default 1.5, and "14 frames" reads 14; both
    // cases raise an issue. For ints, "3.5" gives 3, and values out of range or words give the
    // default 4. For bools, "on" gives the default true with an issue, while "No" reads false with
    // no issue. In lists, the tokens "1," and "2," read 0, short lists are padded with 0, and
    // extra numbers are dropped under "the first 3". An absent attribute gives the default with no
    // issue and no log line.
    const Row kRows[] = {
        {"a number read in silence", ValueParser::kFloat, "2.5", "2.500000", nullptr},
        {"an absent number was said", ValueParser::kFloat, nullptr, "1.500000", nullptr},
        {"a word read as 0", ValueParser::kFloat, "abc",
         "1.500000", "<n> 'v': expected a number, found 'abc'; 1.5 used"},
        {"a unit after a number read in silence", ValueParser::kFloat, "14 frames", "14.000000",
         "<n> 'v': expected a number, found '14 frames'; 14 used"},
        {"an infinity taken", ValueParser::kFloat, "inf", "1.500000",
         "<n> 'v': expected a number, found 'inf'; 1.5 used"},
        {"a decimal taken as a whole number in silence", ValueParser::kInt, "3.5", "3",
         "<n> 'v': expected a whole number, found '3.5'; 3 used"},
        {"an int past its range clamped in silence", ValueParser::kInt, "99999999999", "4",
         "<n> 'v': expected a whole number, found '99999999999'; 4 used"},
        {"a word read as 0", ValueParser::kInt, "many", "4",
         "<n> 'v': expected a whole number, found 'many'; 4 used"},
        {"a truth value read as false in silence", ValueParser::kBool, "on", "true",
         "<n> 'v': expected true or false, found 'on'; true used"},
        {"a false read as the default", ValueParser::kBool, "No", "false", nullptr},
        {"three numbers", ValueParser::kThree, "1 -2 3.5", "whole 1.000000 -2.000000 3.500000",
         nullptr},
        {"a word inside read as 0 in silence", ValueParser::kThree, "-56 abc 92.5",
         "not -56.000000 0.000000 92.500000",
         "<n> 'v': expected 3 numbers, found '-56 abc 92.5'; -56 0 92.5 used"},
        {"a short value", ValueParser::kThree, "1 2", "not 1.000000 2.000000 0.000000",
         "<n> 'v': expected 3 numbers, found '1 2'; 1 2 0 used"},
        {"a number with a comma", ValueParser::kThree, "1, 2, 3",
         "not 0.000000 0.000000 3.000000",
         "<n> 'v': expected 3 numbers, found '1, 2, 3'; 0 0 3 used"},
        {"numbers past the count ignored in silence", ValueParser::kThree, "1 2 3 4",
         "whole 1.000000 2.000000 3.000000",
         "<n> 'v': expected 3 numbers, found '1 2 3 4'; the first 3 used"},
        {"a faulty value that leaves its thing out", ValueParser::kThreeOrLeftOut, "1 nan 3",
         "not 7.000000 7.000000 7.000000",
         "<n> 'v': expected 3 numbers, found '1 nan 3'; the thing is left out"},
        {"an absent list", ValueParser::kThreeOrLeftOut, nullptr,
         "not 7.000000 7.000000 7.000000", nullptr},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        ValueParser parser;
        parser.kind = r.kind;
        CLogCapture log;
        const std::string tag =
            r.value == nullptr ? "<n/>" : std::string("<n v=\"") + r.value + "\"/>";
        ASSERT_EQ(parser.parseText("<r>\n\n" + tag + "\n</r>", "values.xml"), 1);
        ASSERT_EQ(parser.read.size(), 1u);
        EXPECT_EQ(parser.read[0], r.read);
        if (r.said == nullptr) {
            // The streamed text is evaluated only when the check fails, so an issue exists
            // whenever index 0 is read.
            EXPECT_TRUE(parser.getIssues().empty()) << parser.getIssues()[0].text;
            EXPECT_TRUE(log.records().empty());
            continue;
        }
        ASSERT_EQ(parser.getIssues().size(), 1u);
        EXPECT_EQ(parser.getIssues()[0].text, r.said);
        EXPECT_EQ(parser.getIssues()[0].line, 3);
        ASSERT_EQ(log.records().size(), 1u);
        // Each log line is the issue text prefixed with "file:line: ".
        EXPECT_EQ(log.records()[0].text, std::string("values.xml:3: ") + r.said);
    }
}

// A file that is there but cannot be read says so, not "not found" nor
// expat's "no element found" for the nothing it read.
TEST(XMLParserTest, AFolderOrAnUnreadableFileIsSaidAsSuch) {
    TempDir dir;
    RecordingParser parser;
    CLogCapture log;
    const std::string folder = dir.file("config.xml");
    // A directory with an .xml name must not count as either "not found" or an empty parse; it
    // gets its own message.
    std::filesystem::create_directory(folder);
    EXPECT_FALSE(parser.parseFile(folder));
    EXPECT_EQ(parser.getError(), "XML File " + folder + " is a folder, not a file");
    ASSERT_EQ(parser.getIssues().size(), 1u);
    EXPECT_EQ(parser.getIssues()[0].file, folder);
    EXPECT_FALSE(parser.isReadWhole());

    const std::string locked = dir.write("locked.xml", "<a/>");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // Opening the file directly shows whether the permission change took effect. If the file still
    // opens, the error below cannot occur, so the test ends.
    if (std::ifstream(locked).is_open()) {
        return;  // this user (root) reads files without read permission
    }
    EXPECT_FALSE(parser.parseFile(locked));
    // The message ends with the system's reason text after the path.
    EXPECT_EQ(parser.getError(), "XML File " + locked + " cannot be read: Permission denied");
}
