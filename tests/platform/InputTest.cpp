/*
 * Drives CInput through a CRecordingInputSource. Tests set keys or a PadState on the source, call
 * poll with a frame time, then read which actions are down, newly pressed, how long they have been
 * held, or their analog value. The fixture hands the source to the input once and lists down
 * actions in ascending order, so expected action lists must be sorted. Rumble requests are logged
 * by the source in rumbleCalls. A table-driven test presses each input a control line names,
 * alone, to confirm it raises the action the line describes.
 */
#include "platform/Input.h"
#include "platform/InputBindings.h"
#include "platform/RecordingInputSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct InputFixture {
    InputFixture() { input.setSource(&source); }
    // Each call builds a fresh PadState with only the left stick set, so buttons and triggers keep
    // their defaults.
    void stick(int x, int y) {
        PadState pad;
        pad.leftX = static_cast<std::int16_t>(x);
        pad.leftY = static_cast<std::int16_t>(y);
        source.setPad(&pad);
    }
    // Scans every action index from 0 upward, so the result is sorted and compares directly with
    // literal lists.
    std::vector<int> down() const {
        std::vector<int> actions;
        for (int a = 0; a < CInput::kActionCount; ++a) {
            if (input.isDown(a)) {
                actions.push_back(a);
            }
        }
        return actions;
    }
    // source is declared before input, so it is built first and outlives input, which holds its
    // address from the constructor on.
    CRecordingInputSource source;
    CInput input;
};

}  // namespace

TEST(InputTest, StickDirectionsAndDeadZone) {
    struct Row {
        const char* fault;
        int x;
        int y;
        std::vector<int> down;  // 0 left, 1 right, 2 up, 3 down, 4/5 stick axes
    };
    // The dead zone reaches 7848 inclusive on each axis; once either axis leaves it, both axes
    // report. Direction comes from the angle: (-6000, 32767) is about 10.4 degrees from up, under
    // pi/8 (22.5), so up only; (-14000, 32767) is about 23.1 and adds left; (6000, -32767) is
    // about 169.6, past 7pi/8 (157.5), so down only.
    const Row kRows[] = {
        {"centred stick presses nothing", 0, 0, {}},
        {"both axes inside the dead zone are dropped", 7000, 7000, {}},
        {"dead zone bound is inclusive", 7848, -7848, {}},
        {"one axis outside keeps the other as it is", 8000, 7000, {1, 2, 4, 5}},
        {"straight up", 0, 32767, {2, 5}},
        {"straight right is the side only", 8000, 0, {1, 4}},
        {"straight left", -32767, 0, {0, 4}},
        {"straight down", 0, -32767, {3, 5}},
        {"up-left diagonal", -20000, 20000, {0, 2, 4, 5}},
        {"down-right diagonal", 20000, -20000, {1, 3, 4, 5}},
        {"just inside up (angle under pi/8)", -6000, 32767, {2, 4, 5}},
        {"just past pi/8 adds the side", -14000, 32767, {0, 2, 4, 5}},
        {"near down but past 7pi/8 is down only", 6000, -32767, {3, 4, 5}},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        // A new fixture for each row keeps one row's stick and held state out of the next.
        InputFixture f;
        f.stick(row.x, row.y);
        f.input.poll(0.016f);
        EXPECT_EQ(f.down(), row.down);
    }
}

TEST(InputTest, StickValuesAreScaledAxes) {
    InputFixture f;
    f.stick(8000, 0);
    f.input.poll(0.016f);
    // Axis 4 reads the raw X over 32767, about 0.244, while the right direction, action 1, reads
    // 1.0 here.
    EXPECT_FLOAT_EQ(f.input.getValue(4), 8000.0f / 32767.0f);
    EXPECT_FLOAT_EQ(f.input.getValue(1), 1.0f);
    PadState pad;
    pad.rightTrigger = 255;
    pad.leftTrigger = 255;
    pad.buttons = kPadB | kPadStart;
    f.source.setPad(&pad);
    f.input.poll(0.016f);
    // The right trigger at 255 and the two buttons raise exactly three actions; the left trigger
    // at 255 adds none.
    EXPECT_EQ(f.down(), (std::vector<int>{9, 10, 17})) << "the left trigger has no action";
    // A full right trigger of 255 reads as 1.0 on action 9.
    EXPECT_FLOAT_EQ(f.input.getValue(9), 1.0f);
}

TEST(InputTest, NewlyPressedHeldTimeAndKeysWithoutPad) {
    InputFixture f;
    f.source.setKey('P', true);
    f.input.poll(0.02f);
    EXPECT_TRUE(f.input.isPressed(10));
    // Held time is zero on the poll that first sees the key and grows by each later poll's time:
    // 0.02 and then 0.03 sum to 0.05.
    EXPECT_FLOAT_EQ(f.input.getHeldTime(10), 0.0f);
    f.input.poll(0.02f);
    EXPECT_TRUE(f.input.isDown(10));
    EXPECT_FALSE(f.input.isPressed(10)) << "a held key is pressed on its first poll only";
    f.input.poll(0.03f);
    EXPECT_FLOAT_EQ(f.input.getHeldTime(10), 0.05f);
    f.source.setKey('P', false);
    f.input.poll(0.02f);
    // One poll released and then pressed again counts as a new press, so held time restarts at
    // zero.
    f.source.setKey('P', true);
    f.input.poll(0.02f);
    EXPECT_TRUE(f.input.isPressed(10));
    EXPECT_FLOAT_EQ(f.input.getHeldTime(10), 0.0f);
}

TEST(InputTest, DisabledInputKeepsActionsUpButRumbleRunsOut) {
    InputFixture f;
    f.source.setKey(kVkSpace, true);
    f.input.poll(0.1f);
    f.input.poll(0.1f);
    // Space is held over two polls of 0.1; the first sets held time to 0 and the second adds 0.1.
    ASSERT_FLOAT_EQ(f.input.getHeldTime(9), 0.1f);
    // startRumble logs one motor call at once. A second call, (0, 0), is expected once polls have
    // run past the 0.15 s duration: 0.1 s after the first poll is short of it, 0.2 s after the
    // second is past.
    f.input.startRumble(0.15f, 0.5f);
    f.input.disable();
    f.input.poll(0.1f);
    EXPECT_FALSE(f.input.isDown(9));
    EXPECT_FLOAT_EQ(f.input.getHeldTime(9), 0.1f) << "held time is kept while disabled";
    EXPECT_EQ(f.source.rumbleCalls().size(), 1u);
    f.input.poll(0.1f);
    ASSERT_EQ(f.source.rumbleCalls().size(), 2u) << "rumble stops after its duration";
    EXPECT_EQ(f.source.rumbleCalls().back(), std::make_pair(std::uint16_t{0}, std::uint16_t{0}));
    // A J tap made within one disabled frame must not turn up as action 7 after enable, while
    // Space, still held, shows as newly pressed on the first enabled poll.
    f.source.setKey('J', true);
    f.source.setKey('J', false);
    f.input.poll(0.1f);
    f.input.enable();
    f.input.poll(0.1f);
    EXPECT_TRUE(f.input.isPressed(9));
    EXPECT_FALSE(f.input.isDown(7)) << "a tap made while disabled is not kept for later";
}

TEST(InputTest, RumbleStrengthIsClamped) {
    struct Row {
        const char* fault;
        float strength;
        std::uint16_t motor;
    };
    // Strength is clamped to 0 to 1, with NaN taken as 0, then scaled to the 0 to 65535 motor
    // range; 0.5 * 65535 is 32767.5 and ends as 32767, so the fraction is dropped.
    const Row kRows[] = {
        {"above 1 saturates", 1.5f, 65535},
        {"negative is off", -0.5f, 0},
        {"not a number is off", std::nanf(""), 0},
        {"half", 0.5f, 32767},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        InputFixture f;
        f.input.startRumble(1.0f, row.strength);
        ASSERT_EQ(f.source.rumbleCalls().size(), 1u);
        // Both motors get the same value.
        EXPECT_EQ(f.source.rumbleCalls()[0].first, row.motor);
        EXPECT_EQ(f.source.rumbleCalls()[0].second, row.motor);
    }
}

namespace {

using input_bindings::Device;

// Presses the named input of the device alone and returns what CInput sees.
std::vector<int> actionsOfNamedInput(Device device, const std::string& name) {
    // A name that matches several bindings presses all of them together, so the result shows every
    // action that name can raise.
    InputFixture f;
    bool found = false;
    if (device == Device::kKeyboard) {
        for (const input_bindings::Binding& b : input_bindings::kKeys) {
            if (name == b.name) {
                f.source.setKey(b.input, true);
                found = true;
            }
        }
    } else {
        PadState pad;
        for (const input_bindings::Binding& b : input_bindings::kButtons) {
            if (name == b.name) {
                // Buttons are bit flags OR-ed into one mask; the OR promotes to int, hence the
                // cast back to uint16_t.
                pad.buttons = static_cast<std::uint16_t>(pad.buttons | b.input);
                found = true;
            }
        }
        for (const input_bindings::Binding& b : input_bindings::kAnalogs) {
            if (name == b.name) {
                found = true;
                // Only the right trigger and the stick's Y axis are given a value, and the stick
                // is pushed full up; any other analog counts as found but leaves the pad at rest.
                if (b.input == input_bindings::kRightTrigger) {
                    pad.rightTrigger = 255;
                } else if (b.input == input_bindings::kStickYAxis) {
                    pad.leftY = 32767;
                }
            }
        }
        f.source.setPad(&pad);
    }
    EXPECT_TRUE(found) << "'" << name << "' is no input of the device";
    f.input.poll(0.016f);
    return f.down();
}

// Splits on every occurrence of by and keeps empty pieces: "A / B / " by " / " gives "A", "B", "".
// Text without by, an empty text included, gives one part.
std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size()) {
        parts.push_back(text.substr(from, at - from));
    }
    parts.push_back(text.substr(from));
    return parts;
}

}  // namespace

// The controls pages and the move sign are written from the input table:
// every input a line names must raise that line's action in the game, and
// the lines a player reads first must name the inputs play really takes.
TEST(InputTest, ControlsPagesNameInputsThatDoWhatTheySay) {
    for (Device device : {Device::kKeyboard, Device::kPad}) {
        SCOPED_TRACE(device == Device::kKeyboard ? "keyboard" : "pad");
        for (const input_bindings::ControlLine& line : input_bindings::kControlLines) {
            const std::string text = input_bindings::controlLine(device, line);
            SCOPED_TRACE(text);
            // A line is its inputs, two spaces, then what they do; only the inputs part is checked
            // against play.
            const std::size_t gap = text.find("  ");
            ASSERT_NE(gap, std::string::npos);
            std::string keys = text.substr(0, gap);
            // heldAction >= 0 marks a line whose inputs go with a held input, and each input named
            // before " + " must raise heldAction on its own.
            if (line.heldAction >= 0) {
                // "SPACE + W A S D": the held action's inputs come first.
                const std::size_t plus = keys.find(" + ");
                ASSERT_NE(plus, std::string::npos);
                for (const std::string& name : split(keys.substr(0, plus), " / ")) {
                    SCOPED_TRACE(name);
                    const std::vector<int> down = actionsOfNamedInput(device, name);
                    EXPECT_NE(std::find(down.begin(), down.end(), line.heldAction), down.end());
                }
                // plus + 3 skips the " + " separator, leaving only the direction inputs for the
                // loop below.
                keys = keys.substr(plus + 3);
            }
            const bool move = line.action == input_bindings::kUp;
            std::vector<std::string> names = split(keys, " / ");
            // The keyboard move keys read "W A S D" with single spaces, while other lists use " /
            // ".
            if (move && device == Device::kKeyboard) {
                names = split(keys, " ");
            }
            ASSERT_FALSE(names.empty());
            for (const std::string& name : names) {
                SCOPED_TRACE(name);
                const std::vector<int> down = actionsOfNamedInput(device, name);
                const auto raises = [&](int a) {
                    return std::find(down.begin(), down.end(), a) != down.end();
                };
                // A move input only has to raise one of the four directions 0 to 3.
                if (move) {
                    EXPECT_TRUE(raises(0) || raises(1) || raises(2) || raises(3));
                } else {
                    // alsoAction >= 0 lets a line accept inputs that raise a second action instead
                    // of its own.
                    EXPECT_TRUE(raises(line.action) ||
                                (line.alsoAction >= 0 && raises(line.alsoAction)));
                }
            }
        }
    }
    struct Row {
        const char* fault;
        Device device;
        const char* does;
        const char* line;
    };
    // These rows fix the exact text of the lines players read first, and each does value must
    // match exactly one control line, counted in found.
    const Row kRows[] = {
        {"keyboard moves with W A S D, not the arrows", Device::kKeyboard, "move",
         "W A S D  move"},
        {"keyboard guard is SPACE, not L", Device::kKeyboard, "guard", "SPACE  guard"},
        {"keyboard revolver is U, not I", Device::kKeyboard, "revolver", "U  revolver"},
        {"pad guard is the right trigger, not RB", Device::kPad, "guard", "RT  guard"},
        {"pad revolver is Y, not RT", Device::kPad, "revolver", "(Y)  revolver"},
        {"pad moves with the stick", Device::kPad, "move", "STICK  move"},
        {"keyboard dashes with a direction while SPACE is held", Device::kKeyboard, "dash",
         "SPACE + W A S D  dash"},
        {"pad dashes with the stick while the right trigger is held", Device::kPad, "dash",
         "RT + STICK  dash"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        int found = 0;
        for (const input_bindings::ControlLine& line : input_bindings::kControlLines) {
            if (std::string(line.does) == row.does) {
                EXPECT_EQ(input_bindings::controlLine(row.device, line), row.line);
                ++found;
            }
        }
        EXPECT_EQ(found, 1) << "the controls pages have no line for it";
    }
}

// A pull of the right trigger (the guard; the shot while aiming) or a push
// of the stick made and undone between two polls was lost, the pad being
// read only as it stood at the poll: such a pull or push counts once, as a
// tap of a key or a button does, and one held over polls counts at its
// first only.
TEST(InputTest, TriggerPullsAndStickPushesBetweenPollsCountOnce) {
    struct Poll {
        std::uint8_t trigger;  // as it stands at the poll
        std::uint8_t pull;     // a pull from rest since the last poll, at its furthest
        int x, y;              // the stick as it stands
        bool pushed;           // a push out of the dead zone since the last poll ...
        int pushedX, pushedY;  // ... at its furthest
    };
    struct Row {
        const char* fault;
        std::vector<Poll> polls;
        int action;
        const char* pressed;  // one letter per poll: '1' newly pressed
        const char* down;
    };
    // Each row's strings hold one character per poll. In the release-and-pull row the trigger
    // falls from 255 and is pulled again to 128 before the second poll, so that poll is a new
    // press though the trigger never rested at a poll. The push to (5000, 5000) stays inside the
    // dead zone and never counts.
    const Row kRows[] = {
        {"a pull between two polls was lost", {{0, 200, 0, 0, false, 0, 0}, {0, 0, 0, 0, false, 0, 0}},
         9, "10", "10"},
        {"a held trigger counted at every poll",
         {{255, 255, 0, 0, false, 0, 0}, {255, 0, 0, 0, false, 0, 0}, {255, 0, 0, 0, false, 0, 0}},
         9, "100", "111"},
        {"a release and pull between polls was missed",
         {{255, 255, 0, 0, false, 0, 0}, {128, 128, 0, 0, false, 0, 0}, {0, 0, 0, 0, false, 0, 0}},
         9, "110", "110"},
        {"a flick of the stick between polls was lost",
         {{0, 0, 0, 0, true, 0, 30000}, {0, 0, 0, 0, false, 0, 0}}, 2, "10", "10"},
        {"a flick showed no stick value", {{0, 0, 0, 0, true, 0, 30000}, {0, 0, 0, 0, false, 0, 0}},
         5, "10", "10"},
        {"a push inside the dead zone counted",
         {{0, 0, 0, 0, true, 5000, 5000}, {0, 0, 0, 0, false, 0, 0}}, 2, "00", "00"},
        {"a held stick counted at every poll",
         {{0, 0, 0, 30000, true, 0, 30000}, {0, 0, 0, 30000, false, 0, 0},
          {0, 0, 0, 30000, false, 0, 0}},
         2, "100", "111"},
        {"a stick let go and pushed again between polls was missed",
         {{0, 0, 0, 30000, true, 0, 30000}, {0, 0, 0, 30000, true, 0, 30000},
          {0, 0, 0, 0, false, 0, 0}},
         2, "110", "110"},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        InputFixture f;
        std::string pressed;
        std::string down;
        for (const Poll& p : row.polls) {
            PadState pad;
            pad.rightTrigger = p.trigger;
            pad.rightTriggerPull = p.pull;
            pad.leftX = static_cast<std::int16_t>(p.x);
            pad.leftY = static_cast<std::int16_t>(p.y);
            pad.leftStickPushed = p.pushed;
            pad.pushedX = static_cast<std::int16_t>(p.pushedX);
            pad.pushedY = static_cast<std::int16_t>(p.pushedY);
            f.source.setPad(&pad);
            // Each poll is 1/20 s, and the pad is replaced before every poll, so its pull and push
            // fields speak only for the time since the previous poll.
            f.input.poll(1.0f / 20.0f);
            pressed += f.input.isPressed(row.action) ? '1' : '0';
            down += f.input.isDown(row.action) ? '1' : '0';
        }
        EXPECT_EQ(pressed, row.pressed);
        EXPECT_EQ(down, row.down);
    }
    // What a pull let go since counts with: its furthest.
    InputFixture f;
    PadState pad;
    pad.rightTriggerPull = 51;
    f.source.setPad(&pad);
    f.input.poll(0.05f);
    // A pull of 51 let go before the poll reads as 51 / 255 = 0.2 on action 9, its furthest point
    // and not the 0 where the trigger rests.
    EXPECT_FLOAT_EQ(f.input.getValue(9), 0.2f);
}
