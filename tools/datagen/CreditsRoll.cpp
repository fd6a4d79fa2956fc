#include "tools/datagen/CreditsRoll.h"

namespace datagen {

const CreditsRoll& creditsRoll() {
    // The end credits have a picture pair for each of these four, named
    // after them; the menu page sorts them under its headings.
    static const CreditsRoll roll{
        {
            {"Vesk", "vesk", "code and cows", "Programming"},
            {"Tamsk", "tamsk", "art and saucers", "Art"},
            {"Krosi", "krosi", "levels and scripts", "Programming"},
            {"Wendl", "wendl", "animation", "Media"},
        },
        "the Quillbrook band",
    };
    return roll;
}

std::vector<MenuCreditsSection> menuCreditsSections(const CreditsRoll& roll) {
    std::vector<MenuCreditsSection> sections = {
        {"credmenu_programmers", "Programming", {}},
        {"credmenu_art", "Art", {}},
        {"credmenu_music", "Music", {roll.band}},
        {"credmenu_media", "Media", {}},
    };
    for (const CreditedPerson& person : roll.makers) {
        for (MenuCreditsSection& section : sections) {
            if (section.heading == person.section) {
                section.names.push_back(person.name);
            }
        }
    }
    return sections;
}

std::string familyThanks(const CreditedPerson& person) {
    return "the " + person.name + " family";
}

}  // namespace datagen
