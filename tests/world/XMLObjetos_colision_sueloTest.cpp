/*
 * Checks the floor loader, which reads <suelo> and <rampa> elements into TSueloData records
 * carrying a kind, a sense, a position and a size, and reports problems with file and line. The
 * last test drives the same reading through CCollisionWorld's loadGroundText and loadGround, whose
 * ground list grows with each load until clearLevel empties it.
 */
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_suelo.h"
#include "world/XMLObjetos_colision_suelo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns a copy of the records, so the caller's vector outlives any later parse on the same
// loader. Content issues still count as a successful parse.
std::vector<TSueloData> read(const std::string& xml, XMLObjetos_colision_suelo& loader) {
    EXPECT_EQ(loader.parseText(xml, "suelo.xml"), 1) << loader.getError();
    return loader.getRecords();
}

}  // namespace

// <suelo> is always kFloor with sense false, whatever its direccion and sentido say. <rampa>
// defaults to kRampX with sense true. 'x' and 'Z' pick the axis in either case, while 'eje x'
// falls to kRampZ. Both 'false' and '0' clear the sense.
TEST(XMLObjetos_colision_sueloTest, FloorsAndRampsTakeTheirKindAndSense) {
    struct Row {
        const char* element;
        std::uint32_t kind;
        bool sense;
    } const kRows[] = {
        {"<suelo posicion='1 2 3' tamanyo='4 5 6'/>", CObjeto_colision_suelo::kFloor, false},
        {"<suelo posicion='1 2 3' tamanyo='4 5 6' direccion='Z' sentido='true'/>",
         CObjeto_colision_suelo::kFloor, false},
        {"<rampa posicion='1 2 3' tamanyo='4 5 6'/>", CObjeto_colision_suelo::kRampX, true},
        {"<rampa direccion='x' sentido='false' posicion='1 2 3' tamanyo='4 5 6'/>",
         CObjeto_colision_suelo::kRampX, false},
        {"<rampa direccion='Z' posicion='1 2 3' tamanyo='4 5 6'/>", CObjeto_colision_suelo::kRampZ,
         true},
        {"<rampa direccion='eje x' sentido='0' posicion='1 2 3' tamanyo='4 5 6'/>",
         CObjeto_colision_suelo::kRampZ, false},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.element);
        XMLObjetos_colision_suelo loader;
        const std::vector<TSueloData> records =
            read(std::string("<objetos_colision>") + row.element + "</objetos_colision>", loader);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].kind, row.kind);
        EXPECT_EQ(records[0].sense, row.sense);
        EXPECT_EQ(records[0].position, Vec3(1, 2, 3));
        EXPECT_EQ(records[0].size, Vec3(4, 5, 6));
        EXPECT_TRUE(loader.getIssues().empty());
    }
}

// The <suelo> inside <nivel> but before <objetos_colision> is discarded when that element starts,
// and the unknown <caja> adds no record. Only the two boxes inside the list remain.
TEST(XMLObjetos_colision_sueloTest, ARootStartsTheListAfreshAndOtherElementsAreIgnored) {
    XMLObjetos_colision_suelo loader;
    const std::vector<TSueloData> records = read(
        "<nivel><suelo posicion='0 0 0' tamanyo='1 1 1'/>\n"
        "<objetos_colision><caja posicion='9 9 9' tamanyo='1 1 1'/>\n"
        "<suelo posicion='1 0 0' tamanyo='1 1 1'/><rampa posicion='2 0 0' tamanyo='1 1 1'/>"
        "</objetos_colision></nivel>",
        loader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].position.x, 1.0f);
    EXPECT_EQ(records[1].position.x, 2.0f);
}

// Every problem is reported with its line and the rest of the file is still
// read. A box short of numbers reads them as 0 and stays; a value that is no
// number leaves the box out.
TEST(XMLObjetos_colision_sueloTest, BadRecordsAreReportedWithTheirLine) {
    // When kept is true, records[0] is the faulty box and must hold the position and size listed.
    // A missing or empty posicion reads as 0 0 0, a word reads as 0, and a negative size loses its
    // sign. A nan or a value beyond float range drops the box.
    struct Row {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
        bool kept;
        Vec3 position, size;
    } const kRows[] = {
        {"no position", "<objetos_colision>\n<suelo tamanyo='1 1 1'/>\n", 2, "posicion", true,
         Vec3(0, 0, 0), Vec3(1, 1, 1)},
        {"size of two numbers", "<objetos_colision>\n\n<rampa posicion='1 2 3' tamanyo='1 2'/>\n",
         3, "tamanyo", true, Vec3(1, 2, 3), Vec3(1, 2, 0)},
        {"empty position", "<objetos_colision>\n<suelo posicion='' tamanyo='1 2 3'/>\n", 2,
         "posicion", true, Vec3(0, 0, 0), Vec3(1, 2, 3)},
        // Characters standing on such a box would get a height that is no number.
        {"height not a number", "<objetos_colision>\n<suelo posicion='0 nan 0' tamanyo='1 1 1'/>\n",
         2, "posicion", false, Vec3(), Vec3()},
        {"a word in the position read as 0 in silence",
         "<objetos_colision>\n<suelo posicion='1 y 3' tamanyo='1 1 1'/>\n", 2,
         "'posicion': expected 3 numbers, found '1 y 3'; 1 0 3 used", true, Vec3(1, 0, 3),
         Vec3(1, 1, 1)},
        {"a negative size taken as it stood",
         "<objetos_colision>\n<suelo posicion='1 2 3' tamanyo='-4 2 3'/>\n", 2,
         "'tamanyo': expected 3 sizes of 0 or more, found '-4 2 3'; 4 2 3 used", true,
         Vec3(1, 2, 3), Vec3(4, 2, 3)},
        {"size beyond a float",
         "<objetos_colision>\n<rampa posicion='0 0 0' tamanyo='1 1e40 1'/>\n", 2, "tamanyo", false,
         Vec3(), Vec3()},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        XMLObjetos_colision_suelo loader;
        const std::string xml =
            std::string(row.xml) + "<suelo posicion='5 0 0' tamanyo='1 1 1'/>\n</objetos_colision>";
        const std::vector<TSueloData> records = read(xml, loader);
        // The trailing box at x=5 is always present; the faulty box adds one more record only when
        // it is kept.
        ASSERT_EQ(records.size(), row.kept ? 2u : 1u);
        EXPECT_EQ(records.back().position.x, 5.0f);
        if (row.kept) {
            EXPECT_EQ(records[0].position, row.position);
            EXPECT_EQ(records[0].size, row.size);
        }
        ASSERT_EQ(loader.getIssues().size(), 1u);
        EXPECT_EQ(loader.getIssues()[0].line, row.line);
        EXPECT_EQ(loader.getIssues()[0].file, "suelo.xml");
        EXPECT_NE(loader.getIssues()[0].text.find(row.mentions), std::string::npos);
    }
}

// The world's ground load: every good box becomes ground, a broken file
// reports failure and keeps what was read before the break.
TEST(XMLObjetos_colision_sueloTest, WorldLoadsTheGroundItReads) {
    // A load that succeeds returns true with no issues, and each record becomes a ground object
    // with its kind and position.
    CCollisionWorld world;
    std::vector<LoadIssue> issues;
    EXPECT_TRUE(
        world.loadGroundText("<objetos_colision><suelo posicion='0 1 0' tamanyo='4 2 4'/>"
                             "<rampa direccion='Z' posicion='0 1 4' tamanyo='4 2 4'/>"
                             "</objetos_colision>",
                             "suelo.xml", &issues));
    EXPECT_TRUE(issues.empty());
    ASSERT_EQ(world.getGround().size(), 2u);
    EXPECT_EQ(world.getGround()[1]->getKind(), CObjeto_colision_suelo::kRampZ);
    EXPECT_EQ(world.getGround()[1]->getPosition(), Vec3(0, 1, 4));

    // Broken XML makes the load return false, yet the <suelo> read before the break still joins
    // the ground. That raises the count from 2 to 3, so loads add to the ground rather than
    // replace it.
    EXPECT_FALSE(
        world.loadGroundText("<objetos_colision><suelo posicion='9 1 0' tamanyo='4 2 4'/><suelo",
                             "broken.xml", &issues));
    EXPECT_EQ(world.getGround().size(), 3u);
    EXPECT_FALSE(issues.empty());

    // Clearing the list makes the size check below count only the missing-folder load. That load
    // reports a single "not found" issue and never runs the callback.
    issues.clear();
    int refreshes = 0;
    EXPECT_FALSE(world.loadGround(
        "./no/such/level/", "objetos_colision_suelo.xml", [&] { ++refreshes; }, &issues));
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_NE(issues[0].text.find("not found"), std::string::npos);
    EXPECT_EQ(refreshes, 0);
    world.clearLevel();
    EXPECT_TRUE(world.getGround().empty());
}
