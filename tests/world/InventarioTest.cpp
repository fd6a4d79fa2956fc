/*
 * Tests CInventario, the catalogue of entity records read from XML, and its helpers for picking
 * texture sets and entity references at random. Records are loaded from inline text with loadText
 * (or from a file with load), then read through findByName, get, getGroup and getIssues, with
 * CLogCapture collecting warnings. The tests cover how tipo and a lightmap choose category and
 * render kind, how texture sets and trackers are read, lookups by name and at random in a group,
 * one warning per missing name or group, load problems with file and line, and building entities
 * through the WorldFixture catalogue.
 */
#include "base/Log.h"
#include "base/Random.h"
#include "tests/world/EntityFixtures.h"
#include "world/Entity.h"
#include "world/Inventario.h"
#include "world/ModelRigidAnimStatic.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds one entidad element in group 'g' with mesh 'm.mesh'; textura is pasted in as inner XML as
// it stands.
std::string record(const char* name, const char* tipo, const char* textura = "") {
    return std::string("<entidad name='") + name + "' grupo='g' tipo='" + tipo +
           "' mesh='m.mesh'>" + textura + "</entidad>\n";
}

const char* const kPlain = "<textura><difusa value='d.dds'/></textura>";
// Adding a lightmap turns the render kind of mesh_objeto and mesh_rigid into kMaterialEscenario,
// as the rows below show.
const char* const kLit = "<textura><difusa value='d.dds'/><lightmap value='lm.dds'/></textura>";

TEST(InventarioTest, TipoGivesCategoryAndRenderKind) {
    // tipo is matched case-sensitively: "Mesh_Objeto" and an empty tipo both fall back to category
    // 3 and kMaterialPersonaje.
    struct Row {
        const char* tipo;
        const char* textura;
        int category;
        int renderKind;
    } const rows[] = {
        {"efecto", "", 0, 0},
        {"mesh_objeto", kPlain, 1, kMaterialObjeto},
        {"mesh_objeto", kLit, 1, kMaterialEscenario},
        {"mesh_escenario", kPlain, 2, kMaterialEscenario},
        {"mesh_personaje", "", 3, kMaterialPersonaje},
        {"mesh_rigid", kPlain, 4, kMaterialObjeto},
        {"mesh_rigid", kLit, 4, kMaterialEscenario},
        {"mesh_escenario_transparente", kPlain, 5, kMaterialEscenarioTransparente},
        {"mesh_personaje_transparente", "", 6, kMaterialPersonajeTransparente},
        {"mesh_rigid_transparente", kLit, 7, kMaterialObjetoTransparente},
        {"mesh_objeto_transparente", kPlain, 8, kMaterialObjetoTransparente},
        {"mesh_laser", "", 9, kMaterialLaser},
        {"Mesh_Objeto", kPlain, 3, kMaterialPersonaje},
        {"", "", 3, kMaterialPersonaje},
    };
    for (const Row& r : rows) {
        // Comparing the pointer with kLit works because the rows use the same constants.
        SCOPED_TRACE(std::string(r.tipo) + (r.textura == kLit ? " lit" : ""));
        CInventario catalogue;
        EXPECT_TRUE(catalogue.loadText("<i>" + record("a", r.tipo, r.textura) + "</i>"));
        const TEntidadData* a = catalogue.findByName("a");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->category, r.category);
        EXPECT_EQ(a->renderKind, r.renderKind);
    }
}

TEST(InventarioTest, ReadsTextureSetsTrackersAndDefaults) {
    CInventario catalogue;
    ASSERT_TRUE(catalogue.loadText(R"(<inventario>
<entidad name="alien" tipo="mesh_personaje">
  <textura><difusa value="a1.dds"/><normal value="n.tga"/><specular value="s.dds"/>
    <suciedad value="su.tga"/></textura>
  <textura><difusa value="a2.dds"/></textura>
  <textura submaterial="1"><difusa value="b.dds"/></textura>
  <tracker_arma anclaje="mano"><entidad_tracker entidad_name="pistola" entidad_grupo="armas"/>
  </tracker_arma>
  <tracker anclaje="cabeza"><entidad_tracker entidad_name="gorro"/>
    <entidad_tracker entidad_name="casco"/></tracker>
  <tracker/>
</entidad>
</inventario>)"));
    const TEntidadData* a = catalogue.findByName("alien");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->grupo, "") << "an omitted attribute reads empty";
    EXPECT_EQ(a->mesh, "");
    // A textura without a submaterial attribute goes to submaterial 0, so 0 gets two alternative
    // sets and 1 gets one.
    ASSERT_EQ(a->textureSets.size(), 2u);
    ASSERT_EQ(a->textureSets[0].size(), 2u) << "alternative sets of submaterial 0";
    EXPECT_EQ(a->textureSets[0][0].diffuse, "a1.dds");
    EXPECT_EQ(a->textureSets[0][0].normal, "n.tga");
    EXPECT_EQ(a->textureSets[0][0].specular, "s.dds");
    EXPECT_EQ(a->textureSets[0][0].dirt, "su.tga");
    // The second set has no normal, so each textura element must start from an empty set.
    EXPECT_EQ(a->textureSets[0][1].normal, "") << "the working set was not emptied";
    EXPECT_EQ(a->textureSets[1][0].diffuse, "b.dds");

    EXPECT_EQ(a->weaponTracker.anclaje, "mano");
    ASSERT_EQ(a->weaponTracker.refs.size(), 1u);
    EXPECT_EQ(a->weaponTracker.refs[0].grupo, "armas");
    ASSERT_EQ(a->trackers.size(), 2u);
    EXPECT_EQ(a->trackers[0].anclaje, "cabeza");
    // The weapon tracker's refs stay its own; the empty <tracker/> still adds an entry, with an
    // empty anclaje and no refs.
    EXPECT_EQ(a->trackers[0].refs.size(), 2u) << "the weapon's refs leaked into the next tracker";
    EXPECT_EQ(a->trackers[1].anclaje, "") << "an omitted anclaje is empty, not the previous one";
    EXPECT_TRUE(a->trackers[1].refs.empty());
}

TEST(InventarioTest, LookupsByNameAndAtRandomWithinAGroup) {
    CInventario catalogue;
    ASSERT_TRUE(catalogue.loadText(R"(<i>
<entidad name="vaca" grupo="granja" tipo="mesh_personaje"/>
<entidad name="a" grupo="rocas" tipo="mesh_personaje"/>
<entidad name="b" grupo="rocas" tipo="mesh_personaje"/>
<entidad name="c" grupo="rocas" tipo="mesh_personaje"/>
<entidad name="vaca" grupo="rocas" tipo="mesh_laser"/>
</i>)"));
    EXPECT_EQ(catalogue.get("", "granja")->name, "vaca") << "a group of one";
    // Two records share the name "vaca"; a lookup by name returns the later one, the mesh_laser of
    // category 9.
    EXPECT_EQ(catalogue.get("vaca", "granja")->category, 9) << "the later record takes the name";
    EXPECT_EQ(catalogue.get("a", "granja")->grupo, "rocas") << "a name ignores the group";
    // The group index keeps the first vaca in granja (category 3) and the second in rocas.
    EXPECT_EQ(catalogue.getGroup("granja").size(), 1u) << "both records stay in their groups";
    EXPECT_EQ(catalogue.getGroup("granja")[0]->category, 3);

    // With seed 7, 200 draws from rocas reach all four records, the renamed vaca among them.
    randomSeed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const TEntidadData* r = catalogue.get("", "rocas");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->grupo, "rocas");
        seen.insert(r->name + "/" + std::to_string(r->category));
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a/3", "b/3", "c/3", "vaca/9"}));

    // Captures the warnings the following misses write.
    CLogCapture log;
    EXPECT_EQ(catalogue.get("", "nadie"), nullptr) << "an unknown group indexed nothing";
    EXPECT_EQ(catalogue.get("nadie", ""), nullptr);
}

TEST(InventarioTest, AMissIsLoggedOnceForEachNameOrGroup) {
    CInventario catalogue;
    ASSERT_TRUE(catalogue.loadText("<i><entidad name='a' grupo='g' tipo='mesh_personaje'/></i>"));
    CLogCapture log;
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(catalogue.get("nadie", ""), nullptr);
        EXPECT_EQ(catalogue.get("otro", ""), nullptr);
        EXPECT_EQ(catalogue.get("", "vacio"), nullptr);
        EXPECT_NE(catalogue.get("a", ""), nullptr);
    }
    // Three distinct misses over three frames give three warnings: each name or group is reported
    // only the first time, and hits log nothing.
    EXPECT_EQ(log.count(LogLevel::Warning), 3);
    EXPECT_TRUE(log.contains("'nadie'", LogLevel::Warning));
    EXPECT_TRUE(log.contains("'otro'", LogLevel::Warning));
    EXPECT_TRUE(log.contains("'vacio'", LogLevel::Warning));
}

// A set numbered past the lists read so far belongs to its own sub-mesh, not
// to the next list; a sub-mesh left without sets takes submaterial 0's.
TEST(InventarioTest, ASubmaterialPastTheEndGrowsTheLists) {
    CInventario catalogue;
    CLogCapture log;
    // The result is not checked here; only the grown lists and the reported issues matter.
    catalogue.loadText(R"(<i><entidad name="a" tipo="mesh_objeto">
<textura><difusa value="cero.dds"/></textura>
<textura submaterial="2"><difusa value="dos.dds"/></textura>
<textura submaterial="1"><difusa value="uno.dds"/></textura>
<textura submaterial="4"><difusa value="cuatro.dds"/></textura>
</entidad></i>)");
    const TEntidadData* a = catalogue.findByName("a");
    ASSERT_NE(a, nullptr);
    // Submaterial 2 arrives when only list 0 exists and grows the lists to 3; submaterial 4
    // arrives with 3 lists and grows them to 5, leaving list 3 empty.
    ASSERT_EQ(a->textureSets.size(), 5u);
    const char* expected[5] = {"cero.dds", "uno.dds", "dos.dds", nullptr, "cuatro.dds"};
    for (int sub = 0; sub < 5; ++sub) {
        SCOPED_TRACE(sub);
        const auto& list = a->textureSets[static_cast<std::size_t>(sub)];
        if (expected[sub] == nullptr) {
            EXPECT_TRUE(list.empty());
        } else {
            ASSERT_EQ(list.size(), 1u);
            EXPECT_EQ(list[0].diffuse, expected[sub]);
        }
    }
    // The empty list 3 falls back to submaterial 0's set.
    ASSERT_NE(pickRandomTextureSet(*a, 3), nullptr);
    EXPECT_EQ(pickRandomTextureSet(*a, 3)->diffuse, "cero.dds");
    EXPECT_EQ(pickRandomTextureSet(*a, 4)->diffuse, "cuatro.dds");
    // Both jumps past the end, 2 and then 4, are still reported.
    EXPECT_EQ(catalogue.getIssues().size(), 2u) << "each skip is still reported";
}

TEST(InventarioTest, ProblemsAreReportedWithFileAndLine) {
    struct Row {
        const char* fault;
        const char* xml;
        int line;
        const char* mentions;
    } const rows[] = {
        {"malformed xml", "<i>\n<entidad name='a'>\n</i>", 3, ""},
        {"submaterial skips a list",
         "<i>\n<entidad name='a' tipo='mesh_objeto'>\n<textura><difusa value='x'/></textura>\n"
         "<textura submaterial='2'/>\n</entidad>\n</i>",
         4, "submaterial"},
        // The lists grew to the number given: gigabytes.
        {"submaterial of billions",
         "<i>\n<entidad name='a' tipo='mesh_objeto'>\n<textura submaterial='2000000000'>"
         "<difusa value='x'/></textura>\n</entidad>\n</i>",
         3, "2000000000"},
        {"scenery without a texture set",
         "<i>\n<entidad name='suelo' tipo='mesh_escenario' mesh='s.mesh'>\n</entidad>\n</i>", 3,
         "suelo"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        CLogCapture log;
        CInventario catalogue;
        // The file name given to loadText is carried into each issue, and an empty mentions string
        // matches any text.
        EXPECT_FALSE(catalogue.loadText(r.xml, "inv.xml"));
        ASSERT_FALSE(catalogue.getIssues().empty());
        const LoadIssue& issue = catalogue.getIssues()[0];
        EXPECT_EQ(issue.file, "inv.xml");
        EXPECT_EQ(issue.line, r.line);
        EXPECT_NE(issue.text.find(r.mentions), std::string::npos) << issue.text;
    }
    CLogCapture log;
    CInventario missing;
    // A missing file fails to load and leaves the catalogue empty.
    EXPECT_FALSE(missing.load("./no/such/inventario.xml"));
    EXPECT_EQ(missing.size(), 0u);
}

TEST(InventarioTest, MalformedFileKeepsTheRecordsBeforeTheFault) {
    CLogCapture log;
    CInventario catalogue;
    // The parse fails at <oops>, but records a and b, read before it, are kept.
    EXPECT_FALSE(catalogue.loadText("<i><entidad name='a'/><entidad name='b'/><oops></i>"));
    EXPECT_NE(catalogue.findByName("a"), nullptr);
    EXPECT_NE(catalogue.findByName("b"), nullptr);
}

TEST(InventarioTest, RandomTextureSetFallsBackToSubmaterialZero) {
    TEntidadData r;
    // A record with no texture sets gives nullptr.
    EXPECT_EQ(pickRandomTextureSet(r, 0), nullptr);
    TTexturaData a, b;
    a.diffuse = "a";
    b.diffuse = "b";
    r.textureSets = {{a}, {b}};
    EXPECT_EQ(pickRandomTextureSet(r, 1)->diffuse, "b");
    // A submaterial past the end, or a negative one, falls back to submaterial 0.
    EXPECT_EQ(pickRandomTextureSet(r, 5)->diffuse, "a");
    EXPECT_EQ(pickRandomTextureSet(r, -1)->diffuse, "a");
    // An empty reference list gives nullptr.
    EXPECT_EQ(pickRandomEntityRef({}), nullptr);
    std::vector<TEntidadRef> refs = {{"x", "g"}};
    EXPECT_EQ(pickRandomEntityRef(refs)->name, "x");
}

// Uses the records, renderer_ and world services that WorldFixture sets up.
class InventarioFactoryTest : public entityfixtures::WorldFixture {};

TEST_F(InventarioFactoryTest, CategoryDecidesTheClassAndTheEntityIsInitialisedInactive) {
    std::unique_ptr<IEntity> prop = catalogue_.createEntity("caja", "");
    ASSERT_NE(dynamic_cast<TEntity*>(prop.get()), nullptr);
    EXPECT_FALSE(prop->active);
    // A prop comes back inactive but already has its two render items built.
    EXPECT_EQ(static_cast<TEntity*>(prop.get())->renderProxy.items.size(), 2u);

    // An empty name picks a record from the "rigid" group, which builds a rigid-animated model.
    std::unique_ptr<IEntity> rigid = catalogue_.createEntityFromRef({"", "rigid"});
    auto* r = dynamic_cast<TModelRigidAnimStatic*>(rigid.get());
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->rigidAnim(), nullptr);
    EXPECT_FALSE(r->active);

    EXPECT_EQ(catalogue_.createEntity("figura", ""), nullptr) << "characters build themselves";
    CLogCapture log;
    EXPECT_EQ(catalogue_.createEntity("nadie", ""), nullptr);
    // Nothing created above, inactive or refused, is in the renderer's item list.
    EXPECT_TRUE(renderer_.getItemList().empty());
}

}  // namespace
