/*
 * Checks the loader for scenery obstacles. Each test parses XML text under a file name, then reads
 * back what the loader produced: its obstacle records (kind, position, size, rotation and triangle
 * corners), its two waypoint lists and its issues, each issue tagged with a file and line. A
 * problem in the content still lets parseText return 1, so the helper accepts every input here and
 * the checks look only at records and issues. The last tests turn records into collision objects
 * through makeSceneryObject and addSceneryCollisions and probe them by contact and by ray.
 */
#include "base/Log.h"
#include "platform/Collision.h"
#include "world/CollisionWorld.h"
#include "world/Objeto_colision_LOD.h"
#include "world/XMLObjetos_colision_escenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives each test its own loader; records() is a reference into that loader and is valid only
// while the Loaded lives.
struct Loaded {
    XMLObjetos_colision_escenario loader;
    const std::vector<TObjetoColisionData>& records() const { return loader.getRecords(); }
};

// parseText must return 1 even when the content has issues; a failure is non-fatal, so the test
// goes on and prints getError to explain it.
void load(Loaded& out, const std::string& xml) {
    EXPECT_EQ(out.loader.parseText(xml, "escenario.xml"), 1) << out.loader.getError();
}

// Reports contact between the object and a point by testing it against a tiny sphere
// (makeSphere(0.01f)) placed at the point. DT_GetCommonPoint's out value is not used; only its
// true or false result is.
bool touchesPoint(const CObjeto_colision& object, const Vec3& p) {
    CObjeto_colision_LOD probe(kTagHitVolume);
    probe.makeSphere(0.01f);
    probe.setPosition(p.x, p.y, p.z);
    Vec3 common;
    return DT_GetCommonPoint(object.getObject(), probe.getObject(), common);
}

}  // namespace

// Triangles join the most recent obstacle, even when written after its </objeto>. Kind words map
// to numbers: esfera 0, caja 1, mesh 3. <wpt> and <wpt_boss> go to separate lists in file order,
// including a waypoint written before any obstacle.
TEST(XMLObjetos_colision_escenarioTest, ObstaclesMeshesAndWaypoints) {
    Loaded file;
    load(file,
         "<objetos_colision_escenario>\n"
         "<wpt posicion='1 0 1'/>\n"
         "<objeto tipo='caja' posicion='1 2 3' tamanyo='4 5 6' rotacion='0 0.7071 0 0.7071'/>\n"
         "<objeto tipo='mesh' posicion='0 0 0' tamanyo='9 9 9' rotacion='0 0 0 1'>\n"
         "  <triangulo v1='0 0 0' v2='1 0 0' v3='0 0 1'/>\n"
         "</objeto>\n"
         "<triangulo v1='0 1 0' v2='1 1 0' v3='0 1 1'/>\n"
         "<wpt_boss posicion='7 0 7'/>\n"
         "<objeto tipo='esfera' posicion='5 0 5' tamanyo='2 2 2'/>\n"
         "<wpt posicion='2 0 2'/>\n"
         "</objetos_colision_escenario>");
    EXPECT_TRUE(file.loader.getIssues().empty());
    ASSERT_EQ(file.records().size(), 3u);
    const TObjetoColisionData& box = file.records()[0];
    EXPECT_EQ(box.kind, 1u);
    EXPECT_EQ(box.size, Vec3(4, 5, 6));
    EXPECT_EQ(box.rotation, Vec4(0, 0.7071f, 0, 0.7071f));
    const TObjetoColisionData& mesh = file.records()[1];
    EXPECT_EQ(mesh.kind, 3u);
    // The mesh's own tamanyo='9 9 9' is not used; it carries the box's 4 5 6.
    EXPECT_EQ(mesh.size, Vec3(4, 5, 6)) << "a mesh keeps the size before it";
    // One triangle lies inside the mesh element and one sits at top level after it; both count,
    // and the second is index 1.
    ASSERT_EQ(mesh.firstCorners.size(), 2u);
    EXPECT_EQ(mesh.thirdCorners[1], Vec3(0, 1, 1));
    const TObjetoColisionData& sphere = file.records()[2];
    EXPECT_EQ(sphere.kind, 0u);
    EXPECT_TRUE(sphere.firstCorners.empty());
    // A sphere without rotacion gets the unturned quaternion 0 0 0 1.
    EXPECT_EQ(sphere.rotation, Vec4(0, 0, 0, 1));
    EXPECT_EQ(file.loader.getWaypoints(), (std::vector<Vec3>{Vec3(1, 0, 1), Vec3(2, 0, 2)}));
    EXPECT_EQ(file.loader.getAlternativeWaypoints(), std::vector<Vec3>{Vec3(7, 0, 7)});
}

// The kind words are exact: another spelling keeps the kind before it (and
// says so).
TEST(XMLObjetos_colision_escenarioTest, UnknownKindKeepsThePreviousOne) {
    Loaded file;
    load(file,
         "<objetos_colision_escenario>\n"
         "<objeto tipo='esfera' posicion='0 0 0' tamanyo='1 1 1'/>\n"
         "<objeto tipo='Caja' posicion='0 0 0' tamanyo='1 1 1'/>\n"
         "</objetos_colision_escenario>");
    ASSERT_EQ(file.records().size(), 2u);
    EXPECT_EQ(file.records()[1].kind, 0u);
    ASSERT_EQ(file.loader.getIssues().size(), 1u);
    EXPECT_EQ(file.loader.getIssues()[0].line, 3);
}

// Every problem is reported with its line. Numbers that are short read as
// 0 and keep their element; a value that is no number leaves it out.
TEST(XMLObjetos_colision_escenarioTest, BadElementsAreReportedWithTheirLine) {
    // records and waypoints are totals that include the sphere appended after each fragment.
    // triangles counts the corners of the first record, which is the sphere itself whenever the
    // faulty element was dropped.
    struct Row {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
        size_t records, triangles, waypoints;
    } const kRows[] = {
        {"triangle before any obstacle", "\n<triangulo v1='0 0 0' v2='1 0 0' v3='0 0 1'/>\n", 2,
         "before any", 1, 0, 0},
        {"short position keeps the mesh and its triangles",
         "<objeto tipo='mesh' posicion='1 2'>\n<triangulo v1='0 0 0' v2='1 0 0' v3='0 0 1'/>"
         "</objeto>\n",
         1, "posicion", 2, 1, 0},
        {"box without size", "\n\n<objeto tipo='caja' posicion='1 2 3'/>\n", 3, "tamanyo", 2, 0, 0},
        {"rotation of three numbers",
         "<objeto tipo='caja' posicion='1 2 3' tamanyo='1 1 1' "
         "rotacion='0 0 1'/>\n",
         1, "rotacion", 2, 0, 0},
        {"triangle corner short",
         "<objeto tipo='mesh' posicion='0 0 0'>\n<triangulo v1='0 0 0' v2='1 0' v3='0 0 1'/>\n"
         "<triangulo v1='0 0 0' v2='1 0 0' v3='0 0 1'/></objeto>\n",
         2, "v2", 2, 2, 0},
        {"waypoint without position", "<wpt/>\n<wpt posicion='1 1 1'/>", 1, "posicion", 1, 0, 2},
        {"waypoint not a number", "<wpt posicion='1 inf 1'/>\n<wpt posicion='1 1 1'/>", 1,
         "posicion", 1, 0, 1},
        {"sphere size not a number", "<objeto tipo='esfera' posicion='0 0 0' tamanyo='nan 1 1'/>",
         1, "tamanyo", 1, 0, 0},
        {"mesh corner not a number",
         "<objeto tipo='mesh' posicion='0 0 0'>\n<triangulo v1='0 0 0' v2='1 0 1e40' "
         "v3='0 0 1'/></objeto>\n",
         2, "v2", 2, 0, 0},
    };
    // Every fragment is followed by a sphere at 5 5 5. Finding that sphere last proves that
    // reading went on after the fault, for example after the 1e40 corner that overflows a float,
    // which drops only its triangle and keeps the mesh.
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.fault);
        Loaded file;
        load(file, std::string("<objetos_colision_escenario>") + row.xml +
                       "<objeto tipo='esfera' posicion='5 5 5' tamanyo='1 1 1'/>"
                       "</objetos_colision_escenario>");
        ASSERT_EQ(file.loader.getIssues().size(), 1u);
        EXPECT_EQ(file.loader.getIssues()[0].line, row.line);
        EXPECT_EQ(file.loader.getIssues()[0].file, "escenario.xml");
        EXPECT_NE(file.loader.getIssues()[0].text.find(row.mentions), std::string::npos)
            << file.loader.getIssues()[0].text;
        ASSERT_EQ(file.records().size(), row.records);
        EXPECT_EQ(file.records().back().position, Vec3(5, 5, 5));
        EXPECT_EQ(file.records().front().firstCorners.size(), row.triangles);
        EXPECT_EQ(file.loader.getWaypoints().size(), row.waypoints);
    }
}

// Seven issues arise in total, and every short value is padded with zeros rather than dropped. The
// triangle's v1='1' becomes 1 0 0, and the mesh without a posicion stands at the origin.
TEST(XMLObjetos_colision_escenarioTest, ShortNumbersReadAsZero) {
    Loaded file;
    load(file,
         "<objetos_colision_escenario>"
         "<objeto tipo='caja' posicion='1 2' tamanyo='4' rotacion='0 1'/>"
         "<objeto tipo='caja' posicion='1 2 3' tamanyo='1 1 1' rotacion='0'/>"
         "<objeto tipo='mesh'><triangulo v1='1' v2='1 0 0' v3='0 0 1'/></objeto>"
         "<wpt posicion='7'/>"
         "</objetos_colision_escenario>");
    EXPECT_EQ(file.loader.getIssues().size(), 7u);
    ASSERT_EQ(file.records().size(), 3u);
    EXPECT_EQ(file.records()[0].position, Vec3(1, 2, 0));
    EXPECT_EQ(file.records()[0].size, Vec3(4, 0, 0));
    // The rotation '0 1' pads to 0 1 0 0, which is kept as written because it is not all zero.
    EXPECT_EQ(file.records()[0].rotation, Vec4(0, 1, 0, 0));
    // Padding that leaves no rotation at all stays unturned.
    EXPECT_EQ(file.records()[1].rotation, Vec4(0, 0, 0, 1));
    EXPECT_EQ(file.records()[2].position, Vec3(0, 0, 0));
    ASSERT_EQ(file.records()[2].firstCorners.size(), 1u);
    EXPECT_EQ(file.records()[2].firstCorners[0], Vec3(1, 0, 0));
    EXPECT_EQ(file.loader.getWaypoints(), std::vector<Vec3>{Vec3(7, 0, 0)});
}

// What the records become in the world: a sphere that ignores the rotation,
// a rotated box, a placed mesh, and the waypoint lists.
TEST(XMLObjetos_colision_escenarioTest, RecordsBecomePlacedSceneryInTheWorld) {
    // The sphere touches a point 0.9 from its centre but not one 2 away, even though its tamanyo
    // holds 5s. The rotated box reaches z=2.5 but not x=12.5, so its 6 now lies along z.
    Loaded file;
    load(file,
         "<objetos_colision_escenario>"
         "<objeto tipo='esfera' posicion='0 0 10' tamanyo='1 5 5' rotacion='0 0.7071 0 0.7071'/>"
         "<objeto tipo='caja' posicion='10 0 0' tamanyo='6 1 1' rotacion='0 0.7071068 0 "
         "0.7071068'/>"
         "<objeto tipo='mesh' posicion='-10 0 0'>"
         "<triangulo v1='-1 0 -1' v2='1 0 -1' v3='0 0 1'/></objeto>"
         "<wpt posicion='3 0 3'/><wpt_boss posicion='4 0 4'/>"
         "</objetos_colision_escenario>");
    ASSERT_EQ(file.records().size(), 3u);
    auto sphere = makeSceneryObject(file.records()[0]);
    EXPECT_EQ(sphere->getTag(), kTagScenery);
    EXPECT_TRUE(touchesPoint(*sphere, Vec3(0.0f, 0.0f, 10.9f)));
    EXPECT_FALSE(touchesPoint(*sphere, Vec3(0.0f, 0.0f, 12.0f)));
    // Turned a quarter about y, the long side lies along z.
    auto box = makeSceneryObject(file.records()[1]);
    EXPECT_TRUE(touchesPoint(*box, Vec3(10.0f, 0.0f, 2.5f)));
    EXPECT_FALSE(touchesPoint(*box, Vec3(12.5f, 0.0f, 0.0f)));

    // addSceneryCollisions puts all three records into the world as scenery and copies both
    // waypoint lists. The vertical ray at x=-10 meets the mesh triangle only because the triangle
    // is moved to the mesh's position. The ray at the origin passes between the obstacles.
    CCollisionWorld world;
    addSceneryCollisions(file.loader, world);
    EXPECT_EQ(world.getScenery().size(), 3u);
    EXPECT_TRUE(world.rayCast(-10.0f, 1.0f, 0.0f, -10.0f, -1.0f, 0.0f)) << "the mesh is placed";
    EXPECT_FALSE(world.rayCast(0.0f, 1.0f, 0.0f, 0.0f, -1.0f, 0.0f));
    EXPECT_EQ(world.getWaypoints(), std::vector<Vec3>{Vec3(3, 0, 3)});
    EXPECT_EQ(world.getAlternativeWaypoints(), std::vector<Vec3>{Vec3(4, 0, 4)});
}

// A word among an obstacle's numbers read as 0 in silence, and a negative
// size was taken as it stood: each is now said with the numbers used, and
// the obstacle stays (a wall read a little wrong still stops the player;
// one left out would let him through).
TEST(XMLObjetos_colision_escenarioTest, AWordOrANegativeSizeIsSaidWithTheNumbersUsed) {
    struct Row {
        const char* fault;
        const char* object;
        const char* said;
        Vec3 position, size;
    } const kRows[] = {
        {"a word in the position", "<objeto tipo='caja' posicion='-56 abc 92.5' tamanyo='1 2 3'/>",
         "<objeto> 'posicion': expected 3 numbers, found '-56 abc 92.5'; -56 0 92.5 used",
         Vec3(-56, 0, 92.5f), Vec3(1, 2, 3)},
        {"a negative size", "<objeto tipo='caja' posicion='1 2 3' tamanyo='4 -5 6'/>",
         "<objeto> 'tamanyo': expected 3 sizes of 0 or more, found '4 -5 6'; 4 5 6 used",
         Vec3(1, 2, 3), Vec3(4, 5, 6)},
        {"a short negative size", "<objeto tipo='esfera' posicion='1 2 3' tamanyo='-2'/>",
         "<objeto> 'tamanyo': expected 3 sizes of 0 or more, found '-2'; 2 0 0 used",
         Vec3(1, 2, 3), Vec3(2, 0, 0)},
        {"a number past the three", "<objeto tipo='caja' posicion='1 2 3 4' tamanyo='1 1 1'/>",
         "<objeto> 'posicion': expected 3 numbers, found '1 2 3 4'; 1 2 3 used", Vec3(1, 2, 3),
         Vec3(1, 1, 1)},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        Loaded file;
        CLogCapture log;
        load(file, std::string("<objetos_colision_escenario>\n\n") + r.object +
                       "\n</objetos_colision_escenario>");
        ASSERT_EQ(file.records().size(), 1u);
        EXPECT_EQ(file.records()[0].position, r.position);
        EXPECT_EQ(file.records()[0].size, r.size);
        ASSERT_EQ(file.loader.getIssues().size(), 1u);
        EXPECT_EQ(file.loader.getIssues()[0].line, 3);
        EXPECT_EQ(file.loader.getIssues()[0].text, r.said);
        EXPECT_EQ(log.records().size(), 1u);
    }
}

// An obstacle left out for a number that is none takes its triangles with
// it: one line says so, and the triangles say nothing more.
TEST(XMLObjetos_colision_escenarioTest, ALeftOutMeshIsOneLineWithItsTriangles) {
    Loaded file;
    CLogCapture log;
    load(file,
         "<objetos_colision_escenario>\n"
         "<objeto tipo='mesh' posicion='0 nan 0'>\n"
         "<triangulo v1='0 0 0' v2='1 0 0' v3='0 0 1'/>\n"
         "<triangulo v1='0 0 0' v2='1 0 x' v3='0 0 1'/>\n"
         "</objeto>\n"
         "</objetos_colision_escenario>");
    EXPECT_TRUE(file.records().empty());
    ASSERT_EQ(file.loader.getIssues().size(), 2u);
    EXPECT_EQ(file.loader.getIssues()[0].text,
              "<objeto> 'posicion': expected 3 finite numbers, found '0 nan 0'; the obstacle, "
              "with its triangles, is left out");
    // A fault of its own in a triangle that goes with it is still a fault.
    EXPECT_EQ(file.loader.getIssues()[1].line, 4);
}
