// The words the tutorial signs, the blocking screen and the instructions
// page teach, read back against the input table and the combo diagram the
// game plays by: a key changed in the table or a combo changed in the
// diagram cannot leave a picture saying the old one.

#include "tools/datagen/HelpTexts.h"

#include "characters/EntityPlayer.h"
#include "characters/XMLCombosParser.h"
#include "frontend/Creditos.h"
#include "frontend/GuiGameover.h"
#include "frontend/IMenuAbstract.h"
#include "frontend/Tutorial.h"
#include "platform/InputBindings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using input_bindings::Device;
constexpr Device kDevices[] = {Device::kKeyboard, Device::kPad};

const std::string kDiagram = std::string(DROVANTA_SOURCE_DIR) + "/data/xml/diagramaCombos.xml";

// A stand-in action for the four moves (the pad moves with its stick).
constexpr int kMove = -1;

std::vector<std::string> namesOf(Device device, int action) {
    if (action != kMove) {
        return input_bindings::namesFor(device, action);
    }
    std::vector<std::string> names;
    if (device == Device::kPad) {
        return input_bindings::namesFor(device, input_bindings::kStickX);
    }
    for (int a : {input_bindings::kUp, input_bindings::kLeft, input_bindings::kDown,
                  input_bindings::kRight}) {
        for (const std::string& n : input_bindings::namesFor(device, a)) {
            names.push_back(n);
        }
    }
    return names;
}

std::string join(const std::vector<std::string>& parts, const std::string& by) {
    std::string text;
    for (const std::string& p : parts) {
        text += (text.empty() ? "" : by) + p;
    }
    return text;
}

bool isWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'';
}

// Where `phrase` stands in `text` as whole words, or npos.
std::size_t findWords(const std::string& text, const std::string& phrase, std::size_t from = 0) {
    for (std::size_t at = text.find(phrase, from); at != std::string::npos;
         at = text.find(phrase, at + 1)) {
        const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
        const std::size_t end = at + phrase.size();
        if (startsWord && (end == text.size() || !isWordChar(text[end]))) {
            return at;
        }
    }
    return std::string::npos;
}

// Every name of every input of the device's table.
std::set<std::string> allNames() {
    std::set<std::string> names;
    for (Device device : kDevices) {
        for (int action = 0; action < 18; ++action) {
            for (const std::string& n : input_bindings::namesFor(device, action)) {
                names.insert(n);
            }
        }
    }
    return names;
}

// The text names no input of the table but the taught ones. The taught names
// are cut out first, longest first, so "PAD LEFT" leaves no "LEFT".
void expectNoOtherInput(const std::string& text, const std::set<std::string>& taught,
                        const char* why) {
    std::string rest = text;
    std::vector<std::string> cut(taught.begin(), taught.end());
    std::sort(cut.begin(), cut.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& name : cut) {
        for (std::size_t at; (at = findWords(rest, name)) != std::string::npos;) {
            rest.replace(at, name.size(), " ");
        }
    }
    for (const std::string& name : allNames()) {
        EXPECT_EQ(findWords(rest, name), std::string::npos) << "names '" << name << "', " << why;
    }
}

// The action of each name of the device's table (a name raises one action
// on a device, the stick aside, whose name stands for the moves).
std::map<std::string, int> actionsByName(Device device) {
    std::map<std::string, int> actions;
    for (int action = 0; action < 18; ++action) {
        for (const std::string& n : input_bindings::namesFor(device, action)) {
            actions.emplace(n, action);
        }
    }
    return actions;
}

// Presses walked through the diagram as the player chains them: the first
// opens its attack, each next one takes the last transition of the current
// move that names it. Empty when a press chains nothing.
struct Walk {
    std::string move;
    int cost = 0;
};

Walk walk(const XMLCombosParser& combos, const std::vector<int>& presses) {
    Walk w;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        if (i == 0) {
            for (const TComboOpening& o : kComboOpenings) {
                if (o.button == presses[0]) {
                    w.move = o.move;
                }
            }
        } else {
            const TComboRecord* move = combos.find(w.move);
            if (move == nullptr) {
                return Walk();
            }
            const TComboTransition* taken = nullptr;
            for (const TComboTransition& t : move->transitions) {
                if (t.button == presses[i]) {
                    taken = &t;
                }
            }
            if (taken == nullptr) {
                return Walk();
            }
            w.move = taken->nextAnimation;
            w.cost += taken->bulletCost;
        }
        if (w.move.empty()) {
            return Walk();
        }
    }
    return w;
}

// The presses a run of key names stands for on the device; false when a
// word is no key of it.
bool pressesOf(Device device, const std::vector<std::string>& words, std::vector<int>& presses) {
    const std::map<std::string, int> actions = actionsByName(device);
    presses.clear();
    for (const std::string& word : words) {
        const auto it = actions.find(word);
        if (it == actions.end()) {
            return false;
        }
        presses.push_back(it->second);
    }
    return !presses.empty();
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) {
        while (!w.empty() && (w.back() == ',' || w.back() == ':')) {
            w.pop_back();
        }
        out.push_back(w);
    }
    return out;
}

std::string bullets(int cost) {
    return std::to_string(cost) + (cost == 1 ? " bullet" : " bullets");
}

struct Loaded {
    Loaded() {
        EXPECT_TRUE(combos.load(kDiagram)) << kDiagram;
        std::string error;
        EXPECT_TRUE(datagen::makeHelpTexts(combos, texts, error)) << error;
    }
    XMLCombosParser combos;
    datagen::HelpTexts texts;
};

// The moves a bullet-paid transition of the diagram leads to.
std::set<std::string> paidMoves(const XMLCombosParser& combos) {
    std::set<std::string> moves;
    for (const auto& [name, move] : combos.getCombos()) {
        for (const TComboTransition& t : move.transitions) {
            if (t.bulletCost > 0) {
                moves.insert(t.nextAnimation);
            }
        }
    }
    return moves;
}

// What a sign teaches: actions named on both devices, "keyboard / pad", and
// combos named by the presses of both devices and what they cost.
struct Teaching {
    const char* fault;
    const char* file;
    std::vector<int> actions;
    std::vector<std::string> combos;  // the moves the presses lead to
};

const Teaching kTeachings[] = {
    {"MOVE names its keys and the stick", "tut_mover.dds", {kMove}, {}},
    {"ATTACK names which key is the attack", "tut_atacar.dds",
     {input_bindings::kWeakAttack, input_bindings::kStrongAttack}, {}},
    {"GUARD names its key and trigger", "tut_defensa.dds", {input_bindings::kGuard}, {}},
    {"DASH names the guard and the directions", "tut_esquivar.dds",
     {input_bindings::kGuard, kMove}, {}},
    {"STAMPEDE names the presses of the fatality and its cost", "tut_estampida.dds", {},
     {"fatality"}},
    {"the saucers' notice teaches no key (the saucers take no hits)", "tut_vacas.dds", {}, {}},
    {"WEAK POINTS names the revolver's and the shot's inputs", "tut_puntos_debiles.dds",
     {input_bindings::kRevolver, input_bindings::kGuard}, {}},
    {"the REVOLVER screen names aim, mark, target change, fire and close", "tut_revolver.dds",
     {input_bindings::kRevolver, input_bindings::kGuard, input_bindings::kLeft,
      input_bindings::kRight, CTutorial::kAccept},
     {}},
};

// The body of a sign: its lines after the heading, one per line.
std::string body(const datagen::SignText& sign) {
    std::vector<std::string> lines(sign.lines.begin() + 1, sign.lines.end());
    return join(lines, "\n");
}

}  // namespace

TEST(HelpTextsTest, EverySignNamesTheInputsItTeachesOnBothDevicesAndNoOther) {
    const Loaded loaded;
    std::vector<datagen::SignText> signs = loaded.texts.signs;
    signs.push_back(loaded.texts.blocking);
    std::set<std::string> covered;
    for (const Teaching& teaching : kTeachings) {
        SCOPED_TRACE(teaching.fault);
        const auto sign = std::find_if(signs.begin(), signs.end(), [&](const auto& s) {
            return s.file == teaching.file;
        });
        ASSERT_NE(sign, signs.end()) << teaching.file;
        covered.insert(sign->file);
        ASSERT_GE(sign->lines.size(), 2u);
        const std::string text = body(*sign);
        SCOPED_TRACE(text);
        std::set<std::string> taught;
        for (int action : teaching.actions) {
            const std::vector<std::string> keyboard = namesOf(Device::kKeyboard, action);
            const std::vector<std::string> pad = namesOf(Device::kPad, action);
            ASSERT_FALSE(keyboard.empty() || pad.empty()) << "action " << action;
            const std::string kb = join(keyboard, action == kMove ? " " : " / ");
            const std::string both = kb + " / " + join(pad, " / ");
            EXPECT_NE(findWords(text, both), std::string::npos) << "does not name " << both;
            taught.insert(keyboard.begin(), keyboard.end());
            taught.insert(pad.begin(), pad.end());
        }
        for (const std::string& move : teaching.combos) {
            // "J J J K / A A A X, 4 bullets": the keyboard's presses before the
            // slash, the pad's after it, each walked through the diagram.
            const std::vector<std::string> w = words(text);
            const auto slash = std::find(w.begin(), w.end(), "/");
            ASSERT_NE(slash, w.end());
            for (Device device : kDevices) {
                SCOPED_TRACE(device == Device::kKeyboard ? "keyboard" : "pad");
                std::vector<std::string> run;
                if (device == Device::kKeyboard) {
                    for (auto it = slash; it != w.begin() && actionsByName(device).count(*(it - 1));
                         --it) {
                        run.insert(run.begin(), *(it - 1));
                    }
                } else {
                    for (auto it = slash + 1; it != w.end() && actionsByName(device).count(*it);
                         ++it) {
                        run.push_back(*it);
                    }
                }
                std::vector<int> presses;
                ASSERT_TRUE(pressesOf(device, run, presses)) << join(run, " ");
                const Walk reached = walk(loaded.combos, presses);
                EXPECT_EQ(reached.move, move) << join(run, " ");
                EXPECT_GT(reached.cost, 0);
                EXPECT_NE(text.find(bullets(reached.cost)), std::string::npos)
                    << "does not say it costs " << bullets(reached.cost);
                taught.insert(run.begin(), run.end());
            }
        }
        // No other input of the table: a stale key would show here.
        expectNoOtherInput(text, taught, "which it does not teach");
    }
    for (const datagen::SignText& sign : signs) {
        EXPECT_EQ(covered.count(sign.file), 1u) << sign.file << ": nothing checks what it teaches";
    }
}

// The blocking REVOLVER screen tells what the revolver does: it opens on a
// full cylinder with the revolver's inputs, the shot's inputs mark shots,
// left and right change the target, the revolver's inputs again fire; and,
// as every blocking screen, it ends with its close inputs on both devices.
TEST(HelpTextsTest, BlockingScreenSaysWhatTheRevolverDoesAndEndsWithItsCloseKeys) {
    const Loaded loaded;
    const datagen::SignText& screen = loaded.texts.blocking;
    ASSERT_GE(screen.lines.size(), 5u);
    const auto keys = [](int action) {
        return input_bindings::joinedNames(Device::kKeyboard, action) + " / " +
               input_bindings::joinedNames(Device::kPad, action);
    };
    const auto lineWith = [&](const std::string& what, std::size_t from) {
        for (std::size_t i = from; i < screen.lines.size(); ++i) {
            if (findWords(screen.lines[i], what) != std::string::npos) {
                return i;
            }
        }
        return screen.lines.size();
    };
    const std::size_t cylinder =
        lineWith(std::to_string(TEntityPlayer::kFullCylinder) + " bullets", 1);
    const std::size_t aim = lineWith(keys(input_bindings::kRevolver), 1);
    const std::size_t mark = lineWith(keys(input_bindings::kGuard), aim + 1);
    const std::size_t previous = lineWith(keys(input_bindings::kLeft), 1);
    const std::size_t next = lineWith(keys(input_bindings::kRight), 1);
    const std::size_t fire = lineWith(keys(input_bindings::kRevolver), mark + 1);
    const std::size_t none = screen.lines.size();
    EXPECT_NE(cylinder, none) << "does not say the revolver needs a full cylinder";
    EXPECT_NE(aim, none) << "does not say which inputs open the aim";
    EXPECT_NE(mark, none) << "does not say, after the aim, which inputs mark a shot";
    EXPECT_NE(fire, none) << "does not say, after the marking, which inputs fire";
    EXPECT_NE(previous, none) << "does not say which inputs change the target";
    EXPECT_NE(next, none) << "does not say which inputs change the target";
    const struct {
        std::size_t line;
        const char* says;
    } kSays[] = {{aim, "aim"}, {mark, "mark"}, {fire, "fire"}, {previous, "target"},
                 {next, "target"}};
    for (const auto& s : kSays) {
        if (s.line != none) {
            EXPECT_NE(findWords(screen.lines[s.line], s.says), std::string::npos)
                << "'" << screen.lines[s.line] << "' does not say '" << s.says << "'";
        }
    }
    for (const std::string& line : screen.lines) {
        EXPECT_EQ(findWords(line, "hold"), std::string::npos)
            << "the aim is not held: '" << line << "'";
    }
    const std::string& last = screen.lines.back();
    EXPECT_EQ(last.rfind(keys(CTutorial::kAccept), 0), 0u)
        << "'" << last << "' does not start with the close inputs";
    EXPECT_NE(findWords(last, "close"), std::string::npos) << last;
}

// The instructions page lists every move: the controls maps name a line
// for each, the dash as a direction pressed with the guard held, and the
// combo charts name every combo the diagram makes a player pay bullets for,
// with presses that really chain to it and its true cost.
TEST(HelpTextsTest, InstructionsListEveryMoveWithItsInputsAndCost) {
    const Loaded loaded;
    const std::set<std::string> paid = paidMoves(loaded.combos);
    ASSERT_EQ(paid, (std::set<std::string>{"area", "fatality"})) << "the diagram changed";
    for (Device device : kDevices) {
        SCOPED_TRACE(device == Device::kKeyboard ? "keyboard" : "pad");
        const std::vector<std::string>& controls = loaded.texts.controls[static_cast<int>(device)];
        const struct {
            const char* does;
            std::vector<int> actions;
        } kMoves[] = {
            {"move", {kMove}},
            {"weak attack", {input_bindings::kWeakAttack}},
            {"strong attack", {input_bindings::kStrongAttack}},
            {"guard", {input_bindings::kGuard}},
            {"dash", {input_bindings::kGuard, kMove}},
            {"revolver", {input_bindings::kRevolver}},
            {"pause", {input_bindings::kSkip}},
        };
        for (const auto& move : kMoves) {
            SCOPED_TRACE(move.does);
            const auto line = std::find_if(controls.begin(), controls.end(), [&](const auto& l) {
                const std::size_t gap = l.find("  ");
                return gap != std::string::npos && l.substr(gap + 2) == move.does;
            });
            ASSERT_NE(line, controls.end()) << "the controls map leaves it out";
            const std::string keys = line->substr(0, line->find("  "));
            for (int action : move.actions) {
                for (const std::string& name : namesOf(device, action)) {
                    EXPECT_NE(findWords(keys, name), std::string::npos) << *line;
                }
            }
        }

        std::set<std::string> charted;
        for (const std::string& line : loaded.texts.combos[static_cast<int>(device)]) {
            SCOPED_TRACE(line);
            const std::size_t gap = line.find("  ");
            ASSERT_NE(gap, std::string::npos);
            std::vector<int> presses;
            ASSERT_TRUE(pressesOf(device, words(line.substr(0, gap)), presses))
                << "names a press the device does not have";
            const Walk reached = walk(loaded.combos, presses);
            ASSERT_FALSE(reached.move.empty()) << "the presses chain no combo";
            charted.insert(reached.move);
            if (reached.cost > 0) {
                EXPECT_NE(line.find(bullets(reached.cost)), std::string::npos)
                    << "does not say it costs " << bullets(reached.cost);
            } else {
                EXPECT_EQ(line.find("bullet"), std::string::npos) << "it costs nothing";
            }
        }
        for (const std::string& move : paid) {
            EXPECT_EQ(charted.count(move), 1u) << "the combo chart leaves out '" << move << "'";
        }
    }
}

// The chains the pictures name are checked against the diagram when they
// are made: a diagram that no longer runs one fails the generator.
TEST(HelpTextsTest, AChainTheDiagramDoesNotRunIsRefused) {
    XMLCombosParser combos;
    ASSERT_TRUE(combos.loadText(
        "<combos>"
        "<combo name='adebil1'><transition buttonID='DEBIL' nextAnimation='adebil2'/>"
        "<transition buttonID='FUERTE' nextAnimation='area' numBalas='2'/>"
        "<transition buttonID='FUERTE' nextAnimation='afuerte2'/></combo>"
        "<combo name='adebil2'><transition buttonID='FUERTE' nextAnimation='area' numBalas='2'/>"
        "</combo><combo name='area'/><combo name='afuerte2'/>"
        "</combos>",
        "diagramaCombos.xml"));
    struct Case {
        const char* fault;
        std::vector<std::string> chain;
        bool runs;
        int cost;
    };
    const Case kCases[] = {
        {"a chain the diagram runs", {"adebil1", "adebil2"}, true, 0},
        {"a later transition on the same press wins", {"adebil1", "area"}, false, 0},
        {"the winning transition leads on", {"adebil1", "afuerte2"}, true, 0},
        {"a paid transition's cost", {"adebil1", "adebil2", "area"}, true, 2},
        {"no attack opens with the move", {"adebil2"}, false, 0},
        {"a move the diagram lacks", {"adebil1", "adebil2", "adebil3"}, false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        datagen::ComboInputs inputs;
        std::string error;
        EXPECT_EQ(datagen::comboInputs(combos, c.chain, inputs, error), c.runs) << error;
        if (c.runs) {
            EXPECT_EQ(inputs.actions.size(), c.chain.size());
            EXPECT_EQ(inputs.bulletCost, c.cost);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    datagen::HelpTexts texts;
    std::string error;
    EXPECT_FALSE(datagen::makeHelpTexts(combos, texts, error)) << "the stampede is not in it";
    EXPECT_NE(error.find("adebil"), std::string::npos) << error;
}

// The prompts of the screens that wait for a press name, on both devices,
// the inputs the screen reads (the keyboard's before the slash, the pad's
// after), what they do, and no other input. The pause panel also says that
// ESC, which has no pad twin, ends the game rather than resuming it.
TEST(HelpTextsTest, EveryPromptNamesTheInputsItsScreenReadsOnBothDevices) {
    const Loaded loaded;
    const datagen::HelpTexts& t = loaded.texts;
    const struct {
        const char* fault;
        std::string text;
        int keyboard;  // the action whose keys the prompt names
        int pad;       // the action whose buttons it names
        const char* does;
    } kPrompts[] = {
        {"the confirm hint names only the keyboard", t.confirm, menu_action::kReturn,
         menu_action::kAcceptPad, "confirm"},
        {"the game-over prompt names only the keyboard", t.gameOver, CGuiGameover::kConfirm,
         CGuiGameover::kConfirm, "continue from the checkpoint"},
        {"the credits' exit prompt names only the keyboard", t.creditsExit, CCreditos::kAccept,
         CCreditos::kAccept, "exit"},
        {"the pause panel does not say how to continue", t.pauseKeys, menu_action::kStart,
         menu_action::kStart, "continue"},
    };
    for (const auto& prompt : kPrompts) {
        SCOPED_TRACE(prompt.fault);
        SCOPED_TRACE(prompt.text);
        const std::string keyboard = input_bindings::joinedNames(Device::kKeyboard, prompt.keyboard);
        const std::string pad = input_bindings::joinedNames(Device::kPad, prompt.pad);
        ASSERT_FALSE(keyboard.empty() || pad.empty());
        const std::string keys = keyboard + " / " + pad;
        EXPECT_NE(findWords(prompt.text, keys + "  " + prompt.does), std::string::npos)
            << "does not say '" << keys << "  " << prompt.does << "'";
        std::set<std::string> taught;
        for (const std::string& n : input_bindings::namesFor(Device::kKeyboard, prompt.keyboard)) {
            taught.insert(n);
        }
        for (const std::string& n : input_bindings::namesFor(Device::kPad, prompt.pad)) {
            taught.insert(n);
        }
        if (prompt.text == t.pauseKeys) {
            const std::string escape =
                input_bindings::joinedNames(Device::kKeyboard, menu_action::kEscape);
            EXPECT_NE(findWords(prompt.text, escape + "  quit the game"), std::string::npos)
                << "does not say that " << escape << " quits";
            taught.insert(escape);
        }
        expectNoOtherInput(prompt.text, taught, "which its screen does not read");
    }
}

// No name stands for an input of both devices: a prompt names the keyboard's
// inputs and the pad's side by side ("ENTER / (A)  confirm", "A / PAD LEFT
// previous target"), so a name the two share would mean the key in one
// prompt and the button in the next.
TEST(HelpTextsTest, NoNameMeansAKeyAndAButtonBoth) {
    std::set<std::string> keys;
    std::set<std::string> buttons;
    for (int action = 0; action < 18; ++action) {
        for (const std::string& n : input_bindings::namesFor(Device::kKeyboard, action)) {
            keys.insert(n);
        }
        for (const std::string& n : input_bindings::namesFor(Device::kPad, action)) {
            buttons.insert(n);
        }
    }
    ASSERT_FALSE(keys.empty());
    ASSERT_FALSE(buttons.empty());
    for (const std::string& name : keys) {
        EXPECT_EQ(buttons.count(name), 0u) << "'" << name << "' names a key and a pad button";
    }
}

// The main menu's way from entry to entry names its inputs on both devices:
// the keyboard's arrows, then the pad's directions.
TEST(HelpTextsTest, TheMainMenuSaysHowToChooseOnBothDevices) {
    const Loaded loaded;
    const std::string& text = loaded.texts.navigate;
    SCOPED_TRACE(text);
    const std::string keyboard =
        input_bindings::joinedNames(Device::kKeyboard, menu_action::kLeft) + " " +
        input_bindings::joinedNames(Device::kKeyboard, menu_action::kRight);
    const std::string pad = input_bindings::joinedNames(Device::kPad, menu_action::kLeftPad) +
                            " " + input_bindings::joinedNames(Device::kPad, menu_action::kRightPad);
    EXPECT_NE(findWords(text, keyboard + " / " + pad + "  choose"), std::string::npos);
    std::set<std::string> taught;
    for (int action : {menu_action::kLeft, menu_action::kRight}) {
        for (const std::string& n : input_bindings::namesFor(Device::kKeyboard, action)) {
            taught.insert(n);
        }
    }
    for (int action : {menu_action::kLeftPad, menu_action::kRightPad}) {
        for (const std::string& n : input_bindings::namesFor(Device::kPad, action)) {
            taught.insert(n);
        }
    }
    expectNoOtherInput(text, taught, "which the main menu does not read there");
}

// The instructions page tells each device's player what the revolver needs
// and how it is used: a full cylinder of bullets, earned back in melee; the
// device's revolver inputs to aim and to fire, its shot inputs to mark, its
// left and right to change the target; and no other input.
TEST(HelpTextsTest, InstructionsSayWhatTheRevolverNeedsAndHowItIsUsed) {
    const Loaded loaded;
    for (Device device : kDevices) {
        SCOPED_TRACE(device == Device::kKeyboard ? "keyboard" : "pad");
        const std::vector<std::string>& lines = loaded.texts.revolver[static_cast<int>(device)];
        ASSERT_GE(lines.size(), 2u);
        const std::string all = join(lines, "\n");
        SCOPED_TRACE(all);
        EXPECT_NE(findWords(lines.front(), "revolver"), std::string::npos);
        EXPECT_NE(findWords(lines.front(),
                            "needs " + std::to_string(TEntityPlayer::kFullCylinder) + " bullets"),
                  std::string::npos)
            << "does not say the revolver needs a full cylinder";
        EXPECT_NE(findWords(lines.front(), "melee"), std::string::npos)
            << "does not say the bullets are earned back in melee";
        // Each use on a row of its own, "keys  does", with the device's inputs.
        const struct {
            int action;
            const char* does;
        } kUses[] = {{input_bindings::kRevolver, "aim"},
                     {input_bindings::kRevolver, "fire"},
                     {input_bindings::kGuard, "mark"},
                     {input_bindings::kLeft, "target"},
                     {input_bindings::kRight, "target"}};
        std::set<std::string> taught;
        for (const auto& use : kUses) {
            const std::string keys = input_bindings::joinedNames(device, use.action);
            const auto row = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                const std::size_t gap = l.find("  ");
                return gap != std::string::npos && l.substr(0, gap) == keys &&
                       findWords(l.substr(gap + 2), use.does) != std::string::npos;
            });
            EXPECT_NE(row, lines.end()) << "no row '" << keys << "  ..." << use.does << "...'";
            for (const std::string& n : input_bindings::namesFor(device, use.action)) {
                taught.insert(n);
            }
        }
        expectNoOtherInput(all, taught, "which the revolver does not read");
    }
}
