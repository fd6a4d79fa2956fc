/*
 * Checks that the logic index reader keeps only the script, cutscene and geometry files named
 * inside funciones_lua.
 */
#include "scripting/XML_LUA_functions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XML_LUA_functionsTest, LastCutsceneWinsAndTheRootResets) {
    XML_LUA_functions reader;
    // old.lua comes before funciones_lua, which restarts the script list, so only x.lua and y.lua
    // are left; dos.xml replaces uno.xml.
    ASSERT_TRUE(reader.parseText("<logica>\n"
                                 "<funcion file='old.lua'/>\n"
                                 "<funciones_lua>\n"
                                 "<cutscene file='uno.xml'/>\n"
                                 "<funcion file='x.lua'/><funcion file='y.lua'/>\n"
                                 "<cutscene file='dos.xml'/>\n"
                                 "<geometry file='g.xml'/>\n"
                                 "</funciones_lua></logica>",
                                 "logica.xml"));
    EXPECT_EQ(reader.scriptFiles, (std::vector<std::string>{"x.lua", "y.lua"}));
    EXPECT_EQ(reader.cutsceneFile, "dos.xml");
    EXPECT_EQ(reader.geometryFile, "g.xml");
}

}  // namespace
