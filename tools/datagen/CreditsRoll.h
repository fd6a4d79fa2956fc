#pragma once

// The people the game thanks, once: the end credits and the menu's credits
// page both draw their names from this roll, so the two never name
// different people.

#include <string>
#include <vector>

namespace datagen {

struct CreditedPerson {
    std::string name;     // as the end credits head their line
    std::string file;     // the stem of their end-credits pictures ("vesk")
    std::string work;     // what they did, under their name
    std::string section;  // the menu page's heading they stand under
};

struct CreditsRoll {
    std::vector<CreditedPerson> makers;  // "created by", in the end credits' order
    std::string band;                    // "music by"
};

const CreditsRoll& creditsRoll();

// The menu page's four sections, in its files' order: the heading and the
// names under it, every maker under the section they belong to and the band
// under music.
struct MenuCreditsSection {
    std::string stem;     // "credmenu_programmers"
    std::string heading;  // "Programming"
    std::vector<std::string> names;
};
std::vector<MenuCreditsSection> menuCreditsSections(const CreditsRoll& roll);

// The line the end credits thank a maker's family with.
std::string familyThanks(const CreditedPerson& person);

}  // namespace datagen
