// The menu's credits page and the end credits draw their names from one
// roll: the page names exactly the people the end credits do.

#include "tools/datagen/CreditsRoll.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using datagen::CreditedPerson;
using datagen::MenuCreditsSection;

TEST(CreditsRollTest, MenuPageNamesEveryoneTheEndCreditsNameOnce) {
    const datagen::CreditsRoll& roll = datagen::creditsRoll();
    // The end credits: a name and its work for each maker, and the band.
    std::set<std::string> endCredits = {roll.band};
    for (const CreditedPerson& p : roll.makers) {
        endCredits.insert(p.name);
    }
    std::map<std::string, int> onPage;
    const std::vector<MenuCreditsSection> sections = datagen::menuCreditsSections(roll);
    for (const MenuCreditsSection& s : sections) {
        SCOPED_TRACE(s.heading);
        EXPECT_FALSE(s.names.empty()) << "a heading over no one";
        for (const std::string& name : s.names) {
            ++onPage[name];
        }
    }
    std::set<std::string> named;
    for (const auto& [name, times] : onPage) {
        EXPECT_EQ(times, 1) << name << " stands under more than one heading";
        named.insert(name);
    }
    EXPECT_EQ(named, endCredits);
}

// The end credits load a name, a work and a family's thanks for each of
// these four, by file; each maker fills one of them.
TEST(CreditsRollTest, EachMakerHasTheEndCreditsPicturesOfOne) {
    const datagen::CreditsRoll& roll = datagen::creditsRoll();
    const std::set<std::string> files = {"vesk", "tamsk", "krosi", "wendl"};
    std::set<std::string> used;
    for (const CreditedPerson& p : roll.makers) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(files.count(p.file), 1u);
        EXPECT_TRUE(used.insert(p.file).second) << "two makers on one picture";
        EXPECT_FALSE(p.work.empty());
        EXPECT_NE(datagen::familyThanks(p).find(p.name), std::string::npos);
    }
    EXPECT_EQ(used, files);
}

}  // namespace
