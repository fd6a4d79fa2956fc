#pragma once

// The words the game's pictures teach a player: the tutorial signs, the
// blocking REVOLVER screen, and the lines of the instructions page's
// controls maps and combo charts. Every input they name comes from the
// input table (platform/InputBindings.h) and every combo from the combo
// diagram the player reads, so a key or a combo changed there changes the
// words with it.

#include "platform/InputBindings.h"

#include <string>
#include <vector>

class XMLCombosParser;

namespace datagen {

struct SignText {
    std::string file;                // under carteles/tutos/
    std::vector<std::string> lines;  // the heading first
};

struct HelpTexts {
    std::vector<SignText> signs;  // the panels the level scripts show
    SignText blocking;            // the blocking tutorial screen
    // Indexed by input_bindings::Device.
    std::vector<std::string> controls[2];
    std::vector<std::string> combos[2];
    // The revolver's rule under the combo chart: a line on what it needs,
    // then its inputs as rows "keys  does".
    std::vector<std::string> revolver[2];
    // The prompts of the screens that wait for a press, "keys  does", each
    // naming the inputs of both devices that the screen reads.
    std::string navigate;     // the main menu's way from entry to entry
    std::string confirm;      // the menus' and dialogs' confirm hint
    std::string gameOver;     // the game-over screen's way back to play
    std::string creditsExit;  // the end credits' way out
    // The pause panel's line: the key that always continues and the one
    // that ends the program at once, whatever answer is selected.
    std::string pauseKeys;
};

// The presses that run a chain of moves, the opening move first, and the
// bullets its transitions cost.
struct ComboInputs {
    std::vector<int> actions;
    int bulletCost = 0;
};

// False, with the reason, when the chain is not one the diagram runs: its
// first move is no attack's opening, a move is missing, or no press leads
// from one move to the next (a later transition on the same press wins).
bool comboInputs(const XMLCombosParser& combos, const std::vector<std::string>& chain,
                 ComboInputs& inputs, std::string& error);

// False, with the reason, when a combo the chart or a sign names cannot be
// run through the diagram as it is written.
bool makeHelpTexts(const XMLCombosParser& combos, HelpTexts& texts, std::string& error);

}  // namespace datagen
