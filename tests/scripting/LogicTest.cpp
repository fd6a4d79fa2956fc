/*
 * Tests for the Lua script host, CLogic. They cover how arguments are converted for registered
 * game functions, how a form is chosen by argument count, and how script errors are logged while
 * the host keeps working. They also cover the guards on init and shutdown, and how logica.xml is
 * read. Scripts record what ran through anotar, which appends to the shared scriptJournal; each
 * table row builds its own LogicFixture, so registrations and Lua state never carry over between
 * rows, and SCOPED_TRACE names the row on failure.
 */
#include "scripting/Logic.h"

#include "base/Log.h"
#include "base/XMLParser.h"
#include "tests/TempDir.h"
#include "tests/scripting/RecordingLogicWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The journal is a function-local static, so one vector is shared by every test in the process;
// each fixture clears it before a script runs, and assertions on order depend on that.
std::vector<std::string>& scriptJournal() {
    static std::vector<std::string> journal;
    return journal;
}

namespace {

// The registration accepts exactly one String argument, so args[0] always exists and holds text
// when this runs.
void anotar(CLogic&, const ScriptArgs& args) {
    scriptJournal().push_back(args[0].text);
}

// The fields are name, minimum and maximum argument counts, the argument kinds, whether the last
// kind repeats, and the handler; here that means exactly one string argument.
ScriptFunctionDesc anotarDesc() {
    return {"anotar", 1, 1, {ScriptArgKind::String}, false, &anotar};
}

}  // namespace

// The collision world is attached to the world before the world is handed to logic, and anotar is
// registered before init. The logic file is an empty function list, so init runs no script; dir
// stays in scope while init reads it.
LogicFixture::LogicFixture() {
    scriptJournal().clear();
    world.collision = &collision;
    logic.setWorld(&world);
    logic.registerFunction(anotarDesc());
    TempDir dir;
    std::filesystem::create_directories(dir.file("xml"));
    dir.write("xml/logica.xml", "<funciones_lua/>");
    logic.setDataFolder(dir.file(""));
    EXPECT_TRUE(logic.init("logica.xml"));
}

// Closing the state here means each row's fixture ends its Lua state before the next row builds a
// new one.
LogicFixture::~LogicFixture() {
    logic.shutdown();
}

// ASSERT in a void helper returns only from this helper, not from the calling test; the failure
// message carries the script text.
void LogicFixture::run(const std::string& script) {
    ASSERT_TRUE(logic.runScriptText(script, "test.lua")) << script;
}

// The sphere is moved to (1000, 0, 1000) before addCharacter, so the collision world first sees it
// at that position rather than at a default one.
PlayerBody::PlayerBody(CCollisionWorld& collisionWorld) : world(collisionWorld) {
    body = std::make_unique<CObjeto_colision_LOD>(kTagCharacterBody);
    body->makeSphere(0.25f);
    body->setOwner(&player);
    moveTo(1000.0f, 0.0f, 1000.0f);
    world.addCharacter(body.get());
}

// This body runs before the unique_ptr member is destroyed, so the world drops the pointer while
// the object still exists.
PlayerBody::~PlayerBody() {
    world.removeCharacter(body.get());
}

// The player's position and the collision body's position are set together, so the two never
// disagree.
void PlayerBody::moveTo(float x, float y, float z) {
    player.position = Vec3(x, y, z);
    body->setPosition(x, y, z);
}

namespace {

// ---- calling convention ----------------------------------------------------

// The arguments the probe function last received; cleared before each row.
ScriptArgs g_probeArgs;
// The call count tells a refused call (0) apart from an accepted call with no arguments, since
// both leave g_probeArgs empty.
int g_probeCalls = 0;

// The handler keeps a copy of the converted arguments for render to print after the script
// returns.
void probe(CLogic&, const ScriptArgs& args) {
    g_probeArgs = args;
    ++g_probeCalls;
}

// repeatLast applies the last kind to every argument past the listed ones, as in the row where "3,
// 4, 5" yields three integers. Without it, arguments beyond the kinds list are not read.
struct ConventionCase {
    const char* fault;
    std::vector<ScriptArgKind> kinds;
    int minArgs;
    int maxArgs;
    bool repeatLast;
    const char* call;  // the Lua arguments inside probe(...)
    bool runs;
    // Accepted: the converted values as text ("n:1.5 i:-2 s:x b:1 p:1,2,3").
    // Refused: text the warning must contain.
    const char* expect;
};

// Each argument becomes a tag and its value, joined by single blanks; for example an Integer -2
// followed by a String "x" renders as "i:-2 s:x". %g prints 2.0 as "2", and booleans print as 0 or
// 1.
std::string render(const ScriptArgs& args) {
    std::string out;
    char text[96];
    for (const ScriptArg& a : args) {
        switch (a.kind) {
        case ScriptArgKind::Number: std::snprintf(text, sizeof text, "n:%g", a.number); break;
        case ScriptArgKind::Integer: std::snprintf(text, sizeof text, "i:%d", a.integer); break;
        case ScriptArgKind::String: std::snprintf(text, sizeof text, "s:%s", a.text.c_str()); break;
        case ScriptArgKind::Boolean: std::snprintf(text, sizeof text, "b:%d", a.boolean); break;
        case ScriptArgKind::Point:
            std::snprintf(text, sizeof text, "p:%g,%g,%g", a.point.x, a.point.y, a.point.z);
            break;
        case ScriptArgKind::Quaternion:
            std::snprintf(text, sizeof text, "q:%g,%g,%g,%g", a.quaternion.x, a.quaternion.y,
                          a.quaternion.z, a.quaternion.w);
            break;
        }
        // The blank is added only between items, so one argument has no leading space.
        out += (out.empty() ? "" : " ") + std::string(text);
    }
    return out;
}

using K = ScriptArgKind;
// Each row registers probe with its own counts and kinds, then calls it with the given Lua text.
// For example, "-2.9" as an Integer truncates to i:-2, while "3e9" falls outside int and is
// refused.
const ConventionCase kConventionCases[] = {
    {"number narrowed", {K::Number}, 1, 1, false, "1.5", true, "n:1.5"},
    {"numeric string is a number", {K::Number}, 1, 1, false, "'2.25'", true, "n:2.25"},
    {"integer truncates toward zero", {K::Integer}, 1, 1, false, "-2.9", true, "i:-2"},
    {"string from a number", {K::String}, 1, 1, false, "12", true, "s:12"},
    {"zero is a true boolean", {K::Boolean}, 1, 1, false, "0", true, "b:1"},
    {"nil is a false boolean", {K::Boolean}, 1, 1, false, "nil", true, "b:0"},
    {"point with blanks", {K::Point}, 1, 1, false, "'1 2 3'", true, "p:1,2,3"},
    {"point with commas", {K::Point}, 1, 1, false, "'1, -2.5, 3'", true, "p:1,-2.5,3"},
    {"point keeps its first three", {K::Point}, 1, 1, false, "'1 2 3 90'", true, "p:1,2,3"},
    {"rotation of four", {K::Quaternion}, 1, 1, false, "'0 0 0 1'", true, "q:0,0,0,1"},
    {"extra arguments past a minimum are not read", {K::Integer}, 1, kNoMaxArgs, false,
     "1, {}, nil", true, "i:1"},
    {"repeated kind reads every argument", {K::Integer}, 1, kNoMaxArgs, true, "3, 4, 5", true,
     "i:3 i:4 i:5"},
    {"two variants by count", {K::Number, K::String}, 1, 2, false, "7", true, "n:7"},
    {"too few arguments", {K::Number, K::String}, 2, 2, false, "1", false,
     "expected 2 arguments, found 1"},
    {"too many arguments", {K::String}, 1, 1, false, "'a', 'b'", false,
     "expected 1 arguments, found 2"},
    {"none for a minimum of one", {K::Integer}, 1, kNoMaxArgs, true, "", false,
     "expected at least 1 arguments, found 0"},
    {"table for a number", {K::Number}, 1, 1, false, "{}", false, "argument 1: expected a finite"},
    {"word for a number", {K::Number}, 1, 1, false, "'abc'", false, "found 'abc'"},
    {"nil for a number", {K::Number}, 1, 1, false, "nil", false, "found nil"},
    {"infinite number", {K::Number}, 1, 1, false, "1/0", false, "expected a finite number"},
    {"nan number", {K::Number}, 1, 1, false, "0/0", false, "expected a finite number"},
    {"float overflow", {K::Number}, 1, 1, false, "1e300", false, "expected a finite number"},
    {"integer beyond int", {K::Integer}, 1, 1, false, "3e9", false, "expected an integer"},
    {"bad integer among good ones", {K::Integer}, 1, kNoMaxArgs, true, "1, 'x', 3", false,
     "argument 2"},
    {"nil for a string", {K::String}, 1, 1, false, "nil", false, "expected a string, found nil"},
    {"table for a string", {K::String}, 1, 1, false, "{}", false, "found table"},
    {"boolean for a string", {K::String}, 1, 1, false, "true", false, "found boolean"},
    {"point of two numbers", {K::Point}, 1, 1, false, "'1 2'", false, "found '1 2'"},
    {"point with a word", {K::Point}, 1, 1, false, "'1 two 3'", false, "point string"},
    {"point as a number", {K::Point}, 1, 1, false, "5", false, "point string"},
    {"point with nan", {K::Point}, 1, 1, false, "'nan 1 2'", false, "point string"},
    {"rotation of three", {K::Quaternion}, 1, 1, false, "'0 0 1'", false, "rotation string"},
};

// After the probe call, the script calls anotar('after'); the journal holding exactly "after"
// shows that a refused call neither stopped the script nor ran probe. Accepted rows must also log
// no warning or error.
TEST(LogicTest, ArgumentsConvertOrTheCallIsRefusedWithAWarning) {
    for (const ConventionCase& c : kConventionCases) {
        SCOPED_TRACE(c.fault);
        LogicFixture f;
        f.logic.registerFunction({"probe", c.minArgs, c.maxArgs, c.kinds, c.repeatLast, &probe});
        g_probeArgs.clear();
        g_probeCalls = 0;
        CLogCapture log;
        f.run(std::string("probe(") + c.call + ")\nanotar('after')");
        EXPECT_EQ(g_probeCalls, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(render(g_probeArgs), c.expect);
            EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
        } else {
            // Every refusal warning starts with the function's name, so the message can be traced
            // to the call that caused it.
            EXPECT_TRUE(log.contains(std::string("script function probe: ") , LogLevel::Warning));
            EXPECT_TRUE(log.contains(c.expect, LogLevel::Warning))
                << (log.records().empty() ? "" : log.records().back().text);
        }
        // A refused call is no script error: the script goes on.
        EXPECT_EQ(scriptJournal(), std::vector<std::string>{"after"});
    }
}

// A function with a time-only form (1), and forms of 3 and 4 arguments whose
// positions hold other kinds.
TEST(LogicTest, FormsChosenByCountReadTheirOwnKinds) {
    // A row either runs and renders its arguments, or is refused with a warning that contains the
    // expect text.
    struct Case {
        const char* fault;
        const char* call;
        bool runs;
        const char* expect;
    };
    // Worked case: "'1 2 3', 7, 4" has three arguments, so the three-argument form applies. 7 is
    // read as a Boolean, and any number is true, so it renders b:1 rather than failing as it would
    // under the base Number kind.
    const Case cases[] = {
        {"the base form", "2.5", true, "n:2.5"},
        {"a form outside the base range", "'1 2 3', true, 4", true, "p:1,2,3 b:1 n:4"},
        {"another form", "'4 5 6', '1 2 3', false, 1", true, "p:4,5,6 p:1,2,3 b:0 n:1"},
        {"a count no form names", "'1 2 3', true", false, "takes no call with 2 arguments"},
        {"a count past every form", "1, 2, 3, 4, 5", false, "takes no call with 5 arguments"},
        {"a form's kinds are checked", "4, true, 4", false, "argument 1: expected a point"},
        {"the base kinds are not used by a form", "'1 2 3', 7, 4", true, "p:1,2,3 b:1 n:4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        LogicFixture f;
        // The base form takes exactly one Number. Counts 3 and 4 have their own kind lists, so a
        // count of 2 or 5 matches no form and is refused even though repeatLast is set.
        f.logic.registerFunction({"probe",
                                  1,
                                  1,
                                  {K::Number},
                                  true,
                                  &probe,
                                  {{3, {K::Point, K::Boolean, K::Number}},
                                   {4, {K::Point, K::Point, K::Boolean, K::Number}}}});
        g_probeArgs.clear();
        g_probeCalls = 0;
        CLogCapture log;
        f.run(std::string("probe(") + c.call + ")");
        EXPECT_EQ(g_probeCalls, c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_EQ(render(g_probeArgs), c.expect);
        } else {
            EXPECT_TRUE(log.contains(c.expect, LogLevel::Warning))
                << (log.records().empty() ? "" : log.records().back().text);
        }
    }
}

// ---- errors ----------------------------------------------------------------

void throwingFunction(CLogic&, const ScriptArgs&) {
    // Throwing here shows that a C++ exception from a game function is logged as a script error
    // under the function's name, instead of escaping through Lua.
    throw std::runtime_error("the game refused");
}

// scriptRuns is the expected result of runScriptText; mentions is text that some Error record must
// contain.
struct ErrorCase {
    const char* fault;
    const char* script;  // run as "bad.lua"
    const char* call;    // then called by name (required), or null
    bool scriptRuns;
    const char* mentions;
};

const ErrorCase kErrorCases[] = {
    {"syntax error names the file and line", "anotar('x')\n\nfunction f(\n", nullptr, false,
     "script bad.lua: bad.lua:4:"},
    {"runtime error at top level", "anotar('x')\nlocal t = nil\nlocal y = t.field\n", nullptr,
     false, "script bad.lua: bad.lua:3:"},
    {"no standard library", "print('hello')\n", nullptr, false, "'print'"},
    {"runtime error in a called function", "function f()\n  local t = nil\n  t.broken = 1\nend\n", "f", true,
     "script f: bad.lua:3: attempt to index local 't'"},
    {"missing function called by its formatted name", "", "onEnterVol0_7", true,
     "script onEnterVol0_7: attempt to call a nil value"},
    {"global that is no function", "onStayVol0_1 = 3\n", "onStayVol0_1", true,
     "script onStayVol0_1: attempt to call a number value"},
    {"error inside a nested call by name", "function g() deep() end\n"
                                           "function f() ejecutar_funcion('g') anotar('on') end\n",
     "f", true, "script g: bad.lua:1: attempt to call global 'deep'"},
    {"endless recursion through the game", "function f() ejecutar_funcion('f') end\n", "f", true,
     "stack overflow"},
    {"game function that throws", "function f() lanzar() anotar('on') end\n", "f", true,
     "script function lanzar: the game refused"},
};

// After each error, a new function is defined and called. This shows the Lua stack was left
// balanced and the state still runs code.
TEST(LogicTest, ScriptErrorsAreLoggedWithWhereAndTheHostGoesOn) {
    for (const ErrorCase& c : kErrorCases) {
        SCOPED_TRACE(c.fault);
        LogicFixture f;
        f.logic.registerFunction({"lanzar", 0, kNoMaxArgs, {}, false, &throwingFunction});
        CLogCapture log;
        EXPECT_EQ(f.logic.runScriptText(c.script, "bad.lua"), c.scriptRuns);
        if (c.call != nullptr) {
            // callRequiredFunction is used because it logs a missing or non-function name as an
            // error, which callFunction does not.
            f.logic.callRequiredFunction(c.call);
        }
        EXPECT_TRUE(log.contains(c.mentions, LogLevel::Error))
            << (log.records().empty() ? "(nothing logged)" : log.records().back().text);
        // The state is still usable and balanced.
        scriptJournal().clear();
        f.run("function ok() anotar('ok') end");
        EXPECT_TRUE(f.logic.callRequiredFunction("ok"));
        EXPECT_EQ(scriptJournal().back(), "ok");
    }
}

// deep is undefined, so the error ends g alone. f goes on to log "after", and the outer call still
// reports success.
TEST(LogicTest, NestedErrorEndsOnlyTheInnerCall) {
    LogicFixture f;
    CLogCapture log;
    f.run("function g() deep() end\n"
          "function f() anotar('before') ejecutar_funcion('g') anotar('after') end\n");
    EXPECT_TRUE(f.logic.callFunction("f"));
    EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"before", "after"}));
}

// callFunction reports success and logs nothing both for a name that was never defined and for a
// global holding a string. isFunctionDefined still tells the string global apart from a function.
TEST(LogicTest, CallingAnUndefinedNameByCallFunctionIsHarmless) {
    LogicFixture f;
    CLogCapture log;
    f.run("notAFunction = 'text'");
    EXPECT_TRUE(f.logic.callFunction("nobodyDefinedThis"));
    EXPECT_TRUE(f.logic.callFunction("notAFunction"));
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    EXPECT_FALSE(f.logic.isFunctionDefined("notAFunction"));
}

// s_logic is static so the captureless lambda can reach the host without capturing. "still here"
// appears twice: once from the top-level f() in run, once from callFunction.
TEST(LogicTest, TheStateCannotBeClosedFromInsideAScript) {
    LogicFixture f;
    static CLogic* s_logic = nullptr;
    s_logic = &f.logic;
    f.logic.registerFunction({"reiniciar", 0, 0, {}, false, [](CLogic&, const ScriptArgs&) {
                                  EXPECT_FALSE(s_logic->init("logica.xml"));
                                  s_logic->shutdown();
                              }});
    CLogCapture log;
    f.run("function f() reiniciar() anotar('still here') end\nf()\n");
    EXPECT_TRUE(f.logic.callFunction("f"));
    EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"still here", "still here"}));
    EXPECT_TRUE(log.contains("init from inside a script call refused", LogLevel::Error));
    EXPECT_TRUE(log.contains("shutdown from inside a script call refused", LogLevel::Error));
}

// The string is built with an explicit length of 6 so that its trailing zero byte is kept.
TEST(LogicTest, BinaryChunksAreRefused) {
    LogicFixture f;
    CLogCapture log;
    // The signature of a precompiled Lua chunk.
    EXPECT_FALSE(f.logic.runScriptText(std::string("\x1bLua\x52\x00", 6), "compiled.lua"));
    EXPECT_TRUE(log.contains("script compiled.lua:", LogLevel::Error));
}

// Before init nothing can run: runScriptText and callRequiredFunction fail, while callFunction
// still returns true. Two shutdowns in a row on a never-initialised host must not fail.
TEST(LogicTest, NothingRunsBeforeInitAndShutdownTwiceIsSafe) {
    CLogic logic;
    CLogCapture log;
    EXPECT_FALSE(logic.runScriptText("x = 1", "early.lua"));
    EXPECT_TRUE(logic.callFunction("f"));
    EXPECT_FALSE(logic.callRequiredFunction("f"));
    logic.shutdown();
    logic.shutdown();
}

// ---- logica.xml --------------------------------------------------------------

class LogicFileTest : public ::testing::Test {
protected:
    // No init here: each test writes its own logica.xml first and then calls init itself.
    LogicFileTest() {
        scriptJournal().clear();
        std::filesystem::create_directories(dir.file("xml"));
        std::filesystem::create_directories(dir.file("lua"));
        logic.setWorld(&world);
        logic.registerFunction(anotarDesc());
        logic.setDataFolder(dir.file(""));
    }
    TempDir dir;
    CRecordingLogicWorld world;
    CLogic logic;
};

// quien is defined by both a.lua and b.lua; b.lua runs later, so its definition replaces a.lua's.
TEST_F(LogicFileTest, ScriptsRunInOrderAndALaterDefinitionWins) {
    dir.write("xml/logica.xml", "<funciones_lua>\n"
                                "  <geometry file='g.xml'/>\n"
                                "  <funcion file='a.lua'/>\n"
                                "  <funcion file='broken.lua'/>\n"
                                "  <funcion file='b.lua'/>\n"
                                "</funciones_lua>\n");
    dir.write("lua/a.lua", "anotar('a')\nfunction quien() anotar('a') end\n"
                           "encolarFuncion(0, 'quien')\n");
    dir.write("lua/broken.lua", "anotar('broken')\nthis is not lua\n");
    dir.write("lua/b.lua", "anotar('b')\nfunction quien() anotar('b') end\n");
    CLogCapture log;
    EXPECT_TRUE(logic.init("logica.xml"));
    EXPECT_TRUE(log.contains("script broken.lua: ", LogLevel::Error));
    // A syntax error keeps the whole file from running; the next still runs.
    EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"a", "b"}));
    logic.callFunction("quien");
    EXPECT_EQ(scriptJournal().back(), "b");
    // What the top-level code queued is dropped by init.
    EXPECT_EQ(logic.getTimedCount(), 0);
    // After callFunction the journal holds a, b, b. The size staying at 3 after update shows the
    // queued call never ran.
    logic.update(1.0f);
    EXPECT_EQ(scriptJournal().size(), 3u);
}

// At start the game says a script that fails in its own one line: init then
// hands each failure over (its path, Lua's line and message) and logs none,
// and the files after it still run.
TEST_F(LogicFileTest, ScriptFailuresGoToTheCallerWhoSaysThem) {
    dir.write("xml/logica.xml",
              "<funciones_lua>\n"
              "  <funcion file='syntax.lua'/>\n"
              "  <funcion file='runtime.lua'/>\n"
              "  <funcion file='fine.lua'/>\n"
              "</funciones_lua>\n");
    dir.write("lua/syntax.lua", "anotar('syntax')\n\nthis is not lua\n");
    dir.write("lua/runtime.lua", "anotar('runtime')\nfunction antes() end\nsin_definir()\n");
    dir.write("lua/fine.lua", "anotar('fine')\n");
    CLogCapture log;
    std::vector<LoadIssue> faults;
    EXPECT_TRUE(logic.init("logica.xml", &faults));
    flushLog();
    EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
    ASSERT_EQ(faults.size(), 2u);
    const std::string lua = dir.file("lua/");
    EXPECT_EQ(faults[0].file, lua + "syntax.lua");
    EXPECT_EQ(faults[0].line, 3);
    EXPECT_EQ(faults[0].text.rfind(lua + "syntax.lua:3: ", 0), 0u) << faults[0].text;
    EXPECT_EQ(faults[1].file, lua + "runtime.lua");
    EXPECT_EQ(faults[1].line, 3);
    EXPECT_NE(faults[1].text.find("sin_definir"), std::string::npos) << faults[1].text;
    EXPECT_EQ(scriptJournal(), (std::vector<std::string>{"runtime", "fine"}));
    EXPECT_TRUE(logic.isFunctionDefined("antes"));
    // Files that failed stay in the script list in their logic-file order.
    EXPECT_EQ(logic.getScriptFiles(),
              (std::vector<std::string>{"syntax.lua", "runtime.lua", "fine.lua"}));
    // Without the list a failure is logged as ever.
    CLogCapture again;
    // The second init passes no fault list, so the same syntax failure goes to the log instead.
    logic.init("logica.xml");
    EXPECT_TRUE(again.contains("script syntax.lua: ", LogLevel::Error));
}

// init fails for a missing logic file, but the state it opened still runs scripts and calls
// functions. Exactly one log line names the missing file.
TEST_F(LogicFileTest, MissingLogicFileLeavesAUsableHost) {
    CLogCapture log;
    std::vector<LoadIssue> issues;
    EXPECT_FALSE(logic.init("nowhere.xml"));
    int lines = 0;
    for (const LogRecord& record : log.records()) {
        lines += record.text.find("nowhere.xml") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << "one line for the missing file";
    EXPECT_TRUE(log.contains("nowhere.xml not found", LogLevel::Warning));
    EXPECT_TRUE(logic.runScriptText("function f() anotar('f') end", "late.lua"));
    EXPECT_TRUE(logic.callFunction("f"));
    EXPECT_EQ(scriptJournal(), std::vector<std::string>{"f"});
}

// line is the line the first issue must report; mentions is text the issue must contain. The empty
// mentions always matches, since find("") returns 0.
struct BadLogicFile {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
};

const BadLogicFile kBadLogicFiles[] = {
    {"funcion without file", "<funciones_lua>\n\n<funcion/>\n</funciones_lua>", 3, "'file'"},
    {"funcion with an empty file", "<funciones_lua>\n<funcion file=''/>\n</funciones_lua>", 2,
     "'file'"},
    {"cutscene without file", "<funciones_lua>\n<funcion file='a.lua'/>\n<cutscene/>\n"
                              "</funciones_lua>",
     3, "<cutscene>"},
    {"unclosed element", "<funciones_lua>\n<funcion file='a.lua'>\n</funciones_lua>", 3, ""},
};

// Each row must yield at least one issue pointing at logica.xml and the row's line. Of the log
// records that name the file, exactly one must appear, written either as "logica.xml:N" or as
// "line N".
TEST_F(LogicFileTest, BadLogicFileIsReportedWithFileAndLine) {
    dir.write("lua/a.lua", "anotar('a')");
    for (const BadLogicFile& c : kBadLogicFiles) {
        SCOPED_TRACE(c.fault);
        scriptJournal().clear();
        dir.write("xml/logica.xml", c.xml);
        logic.init("nothing.xml");  // a fresh state with no scripts
        CLogCapture log;
        std::vector<LoadIssue> issues;
        logic.loadLogicFile("logica.xml", &issues);
        ASSERT_FALSE(issues.empty());
        EXPECT_NE(issues[0].file.find("logica.xml"), std::string::npos) << issues[0].file;
        EXPECT_EQ(issues[0].line, c.line) << issues[0].text;
        EXPECT_NE(issues[0].text.find(c.mentions), std::string::npos) << issues[0].text;
        int lines = 0;
        for (const LogRecord& record : log.records()) {
            if (record.text.find("logica.xml") == std::string::npos) {
                continue;
            }
            ++lines;
            EXPECT_TRUE(record.text.find("logica.xml:" + std::to_string(c.line)) !=
                            std::string::npos ||
                        record.text.find("line " + std::to_string(c.line)) != std::string::npos)
                << record.text;
        }
        EXPECT_EQ(lines, 1) << "one line for the fault";
    }
}

}  // namespace
