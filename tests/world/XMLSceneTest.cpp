/*
 * Checks XMLScene, which reads scene XML into a TSceneDescription. The description holds mesh file
 * names, objects keyed by name with their materials and animation, effects, grass patches, the sky
 * texture and the train flag. loadText returns false whenever any issue was reported, yet keeps
 * everything it could read. Each issue carries the file name given and the line where the element
 * starts. A faulty object or effect is left out together with the elements that belong to it, and
 * each load starts from an empty description.
 */
#include "base/Log.h"
#include "world/XMLScene.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The transform is stored as this exact string, so the spacing here must match the comparison in
// the first test.
const char* const kIdentity = "1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1";

// Returns only the opening tag, with the name also used as the mesh. The caller adds children and
// the closing </obj>, and extra is inserted as raw attributes.
std::string obj(const std::string& name, const std::string& tipo, const std::string& extra = "") {
    return "<obj name='" + name + "' mesh='" + name + "' tipo='" + tipo + "' transform='" +
           kIdentity + "' " + extra + ">";
}

// Mesh names gain ".mesh", and only those after <path> gain its folder: "antes" stays bare while
// "terreno" becomes nivel_0/terreno.mesh. Objects come back sorted by name, so a_suelo is first.
// Each material's kind is its object's tipo, and missing maps fall back to the tile_fake names.
TEST(XMLSceneTest, GoodFileFillsEveryRecord) {
    const std::string xml =
        "<escena>\n"
        "<mesh name='antes'/>\n"
        "<path value='nivel_0/'/>\n"
        "<mesh name='terreno'/>\n" +
        obj("b_plaza", "escenario", "visible='false'") +
        "<mat id='1' diffuse='plaza.dds'/>"
        "<mat id='2' diffuse='roca.dds' lightmap='lm.dds'/></obj>\n" +
        obj("a_suelo", "terreno") +
        "<mat id='1' diffuse1='hierba.dds' diffuse2='tierra.dds' "
        "mask='m.dds' diffuse='ignored.dds'/></obj>\n" +
        obj("caballito", "objeto") +
        "<mat id='1' diffuse='c.dds'/><animacion source='giro' RW='false'/>"
        "</obj>\n"
        "<efecto name='humo' fichero_efecto='efecto_humo.xml' transform='1 0 0 "
        "0 0 1 0 0 0 0 1 0 5 6 7 1' activo='true'>\n"
        "<animacion source='ruta'/></efecto>\n"
        "<efecto name='quieto' fichero_efecto='e.xml' transform='" +
        kIdentity +
        "'></efecto>\n"
        "<tren value='true'/><sky texture='sky/cielo.dds'/>\n"
        "<hierbajos idGrupo='3' mesh='hierba_01.mesh' textura='h.dds'/>\n"
        "</escena>";
    XMLScene loader;
    ASSERT_TRUE(loader.loadText(xml, "scene.xml"));
    const TSceneDescription& d = loader.getDescription();
    EXPECT_EQ(d.meshFiles, (std::vector<std::string>{"antes.mesh", "nivel_0/terreno.mesh"}));
    EXPECT_EQ(loader.getMeshFolder(), "nivel_0/");
    EXPECT_EQ(loader.getSkyTexture(), "sky/cielo.dds");
    EXPECT_TRUE(d.train);
    ASSERT_EQ(d.objects.size(), 3u);
    EXPECT_EQ(d.objects.begin()->first, "a_suelo") << "objects are kept by name";

    const TSceneObjectData& plaza = d.objects.at("b_plaza");
    EXPECT_EQ(plaza.meshFile, "nivel_0/b_plaza.mesh");
    EXPECT_EQ(plaza.transform, kIdentity);
    EXPECT_FALSE(plaza.visible);
    EXPECT_FALSE(plaza.animated);
    EXPECT_EQ(plaza.line, 5);
    ASSERT_EQ(plaza.materials.size(), 2u);
    EXPECT_EQ(plaza.materials[0].kind, "escenario");
    EXPECT_EQ(plaza.materials[0].diffuse, "plaza.dds");
    EXPECT_EQ(plaza.materials[0].normal, "tile_fake_n.tga");
    EXPECT_EQ(plaza.materials[0].specular, "tile_fake_s.dds");
    EXPECT_EQ(plaza.materials[0].suciedad, "tile_fake_su.tga");
    EXPECT_EQ(plaza.materials[0].lightmap, "tile_fake_lm.tga");
    EXPECT_EQ(plaza.materials[1].lightmap, "lm.dds");
    EXPECT_EQ(plaza.materials[1].id, 2);

    const TSceneMaterialData& ground = d.objects.at("a_suelo").materials.at(0);
    EXPECT_EQ(ground.diffuse, "hierba.dds") << "terrain reads diffuse1, not diffuse";
    EXPECT_EQ(ground.diffuse2, "tierra.dds");
    EXPECT_EQ(ground.mask, "m.dds");
    EXPECT_EQ(ground.normal2, "tile_fake_n.tga");
    EXPECT_EQ(ground.specular2, "tile_fake_s.dds");
    EXPECT_EQ(ground.lightmap, "tile_fake_lm.tga");
    EXPECT_TRUE(d.objects.at("a_suelo").visible);

    const TSceneObjectData& pony = d.objects.at("caballito");
    EXPECT_TRUE(pony.animated);
    EXPECT_EQ(pony.animationSource, "giro");
    // RW='false' turns looping off, while play stays at its default of true.
    EXPECT_FALSE(pony.loop);
    EXPECT_TRUE(pony.play);

    ASSERT_EQ(d.effects.size(), 2u);
    const TSceneEffectData& smoke = d.effects[0];
    EXPECT_EQ(smoke.name, "humo");
    EXPECT_EQ(smoke.ficheroEfecto, "efecto_humo.xml");
    // An <efecto> is active only when activo says so; the second effect has no activo and stays
    // false.
    EXPECT_TRUE(smoke.activo);
    EXPECT_TRUE(smoke.animated) << "the animacion inside the efecto animates the effect";
    EXPECT_EQ(smoke.animationSource, "ruta");
    EXPECT_TRUE(smoke.loop);
    EXPECT_TRUE(smoke.play);
    EXPECT_EQ(smoke.line, 8);
    EXPECT_FALSE(d.effects[1].animated) << "the effect record was not cleared";
    EXPECT_FALSE(d.effects[1].activo);

    ASSERT_EQ(d.grassPatches.size(), 1u);
    EXPECT_EQ(d.grassPatches[0].idGrupo, 3);
    EXPECT_EQ(d.grassPatches[0].mesh, "hierba_01.mesh");
    EXPECT_EQ(d.grassPatches[0].textura, "h.dds");
}

// The second <obj> named 'a' replaces tipo and visible ('0' reads as false) but keeps the first
// one's material. That material's kind stays "objeto", fixed when it was read.
TEST(XMLSceneTest, SecondObjOfANameKeepsItsMaterialsAndTheLoaderStartsAfresh) {
    XMLScene loader;
    ASSERT_TRUE(loader.loadText("<e>" + obj("a", "objeto") + "<mat id='1' diffuse='x'/></obj>" +
                                    obj("a", "escenario", "visible='0'") + "</obj></e>",
                                "s.xml"));
    const TSceneObjectData& a = loader.getDescription().objects.at("a");
    EXPECT_EQ(a.tipo, "escenario");
    EXPECT_FALSE(a.visible);
    ASSERT_EQ(a.materials.size(), 1u);
    EXPECT_EQ(a.materials[0].kind, "objeto");

    // Reloading empties the objects from the previous load and reads train from the new file.
    ASSERT_TRUE(loader.loadText("<e><tren value='false'/></e>", "t.xml"));
    EXPECT_TRUE(loader.getDescription().objects.empty());
    EXPECT_FALSE(loader.getDescription().train);
}

// Reported (a path needs its animation) but read as the file says.
TEST(XMLSceneTest, AnimationWithoutAttributesLoopsAndPlays) {
    // A bare <animacion/> raises an issue, but the object is still animated with an empty source,
    // looping and playing.
    CLogCapture log;
    XMLScene loader;
    EXPECT_FALSE(loader.loadText("<e>" + obj("a", "objeto") + "<animacion/></obj></e>", "s.xml"));
    const TSceneObjectData& a = loader.getDescription().objects.at("a");
    EXPECT_TRUE(a.animated);
    EXPECT_EQ(a.animationSource, "");
    EXPECT_TRUE(a.loop);
    EXPECT_TRUE(a.play);
}

// An effect that never reaches its end in the text is not stored, and loadText reports the
// failure.
TEST(XMLSceneTest, EffectWithoutEndTagIsLost) {
    XMLScene loader;
    CLogCapture log;
    EXPECT_FALSE(loader.loadText(
        std::string("<e><efecto name='x' fichero_efecto='f' transform='") + kIdentity + "'>",
        "cut.xml"));
    EXPECT_TRUE(loader.getDescription().effects.empty());
}

// mentions must appear in the first issue's text; the empty string in the malformed-XML row
// matches any text.
struct BadScene {
    const char* fault;
    const char* xml;
    int line;
    const char* mentions;
};

const BadScene kBadScenes[] = {
    {"transform is short", "<e>\n\n<obj name='a' mesh='a' tipo='objeto' transform='1 0 0'/>\n</e>",
     3, "transform"},
    {"transform has a word",
     "<e>\n<obj name='a' mesh='a' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 x 0 0 1'/></e>",
     2, "transform"},
    {"transform is no number",
     "<e>\n<obj name='a' mesh='a' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 nan 0 0 1'/>"
     "</e>",
     2, "transform"},
    {"effect transform is short",
     "<e>\n<efecto name='h' fichero_efecto='f.xml' transform=''>\n</efecto></e>", 2, "transform"},
    {"object without mesh",
     "<e>\n<obj name='a' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/></e>", 2,
     "mesh"},
    {"object of no known kind",
     "<e>\n<obj name='a' mesh='a' tipo='piedra' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/></e>",
     2, "tipo"},
    {"material without id",
     "<e>\n<obj name='a' mesh='a' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'>\n"
     "<mat diffuse='x'/></obj></e>",
     3, "id"},
    {"material id 0",
     "<e><obj name='a' mesh='a' tipo='objeto' "
     "transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'>\n\n<mat id='0'/></obj></e>",
     3, "id"},
    {"material before any object", "<e>\n<mat id='1' diffuse='x'/></e>", 2, "<mat>"},
    {"animation before any object", "<e>\n\n\n<animacion source='s'/></e>", 4, "<animacion>"},
    {"animation after a closed effect",
     "<e>\n<efecto name='h' fichero_efecto='f.xml' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'/>\n"
     "<animacion source='s'/></e>",
     3, "</efecto>"},
    {"effect without file",
     "<e>\n<efecto name='h' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'></efecto></e>", 2,
     "fichero_efecto"},
    {"boolean misspelt", "<e>\n<tren value='ture'/></e>", 2, "value"},
    {"grass without mesh", "<e>\n\n<hierbajos idGrupo='1'/></e>", 3, "mesh"},
    {"malformed XML", "<e>\n<obj name='a'\n</e>", 3, ""},
};

TEST(XMLSceneTest, BadInputIsReportedWithItsFileAndLine) {
    // Only the first issue is checked, because one fault can produce more issues after it.
    for (const BadScene& c : kBadScenes) {
        SCOPED_TRACE(c.fault);
        CLogCapture log;
        XMLScene loader;
        EXPECT_FALSE(loader.loadText(c.xml, "test.xml"));
        ASSERT_FALSE(loader.getIssues().empty());
        EXPECT_EQ(loader.getIssues()[0].file, "test.xml");
        EXPECT_EQ(loader.getIssues()[0].line, c.line);
        EXPECT_NE(loader.getIssues()[0].text.find(c.mentions), std::string::npos)
            << loader.getIssues()[0].text;
    }
}

// What is left out, and what the rest of the file still gives.
TEST(XMLSceneTest, LeftOutObjectTakesItsMaterialsAndAnimationWithIt) {
    // 'malo' has only three numbers in its transform, so it is dropped along with its <mat> and
    // <animacion>, which do not fall to 'bueno'. The effect with transform '1' is dropped too. A
    // <mat> without id is kept with id -1, and the sky after all these faults is still read.
    CLogCapture log;
    XMLScene loader;
    EXPECT_FALSE(loader.loadText(
        std::string("<e>") + obj("bueno", "objeto") + "</obj>" +
            "<obj name='malo' mesh='m' tipo='objeto' transform='1 2 3'>"
            "<mat id='1' diffuse='x'/><animacion source='s'/></obj>"
            "<efecto name='h' fichero_efecto='f.xml' transform='1'><animacion/></efecto>" +
            obj("sin_id", "objeto") + "<mat diffuse='y'/></obj><sky texture='cielo.dds'/></e>",
        "s.xml"));
    const TSceneDescription& d = loader.getDescription();
    EXPECT_EQ(d.objects.count("malo"), 0u);
    EXPECT_TRUE(d.objects.at("bueno").materials.empty()) << "the left-out object's mat went astray";
    EXPECT_FALSE(d.objects.at("bueno").animated);
    EXPECT_TRUE(d.effects.empty());
    ASSERT_EQ(d.objects.at("sin_id").materials.size(), 1u);
    EXPECT_EQ(d.objects.at("sin_id").materials[0].id, -1);
    EXPECT_EQ(loader.getSkyTexture(), "cielo.dds");
}

// One fault is one line naming all it loses: an object left out for its
// transform takes its materials and animation with it in that line, and
// they say nothing more (each added a "<mat> of an object that was left
// out" line).
TEST(XMLSceneTest, ALeftOutObjectIsOneLineThatNamesWhatGoesWithIt) {
    // The wording always names both <mat> and <animacion>, even when no <animacion> follows, as in
    // the "no mesh" row.
    struct Row {
        const char* fault;
        const char* record;
        const char* said;
    } const kRows[] = {
        {"a short transform",
         "<obj name='farola' mesh='farola' tipo='objeto' transform='1 0 0'>\n<mat id='1' "
         "diffuse='a.dds'/>\n<mat id='2' diffuse='b.dds'/>\n<animacion source='s'/>\n</obj>",
         "<obj> 'transform': expected 16 numbers, found '1 0 0'; the object 'farola', with the "
         "<mat> and <animacion> after it, is left out"},
        {"a word in the transform",
         "<obj name='farola' mesh='farola' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 a 0 0 "
         "1'>\n<mat id='1' diffuse='a.dds'/>\n</obj>",
         "<obj> 'transform': expected 16 numbers, found '1 0 0 0 0 1 0 0 0 0 1 0 a 0 0 1'; the "
         "object 'farola', with the <mat> and <animacion> after it, is left out"},
        {"no mesh", "<obj name='farola' tipo='objeto' transform='1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1'>"
                    "\n<mat id='1' diffuse='a.dds'/>\n</obj>",
         "<obj> 'farola' has no 'mesh'; the object 'farola', with the <mat> and <animacion> "
         "after it, is left out"},
        {"an effect's transform",
         "<efecto name='humo' fichero_efecto='h.xml' transform='1'>\n<animacion source='r'/>\n"
         "</efecto>",
         "<efecto> 'transform': expected 16 numbers, found '1'; the effect 'humo', with its "
         "<animacion>, is left out"},
    };
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        CLogCapture log;
        XMLScene loader;
        EXPECT_FALSE(loader.loadText(std::string("<escena>\n") + r.record + "\n</escena>",
                                     "scene.xml"));
        ASSERT_EQ(loader.getIssues().size(), 1u);
        EXPECT_EQ(loader.getIssues()[0].line, 2);
        EXPECT_EQ(loader.getIssues()[0].text, r.said);
        EXPECT_EQ(log.records().size(), 1u);
        EXPECT_TRUE(loader.getDescription().objects.empty());
        EXPECT_TRUE(loader.getDescription().effects.empty());
    }
}

// A number past a transform's sixteen is said, and the object kept.
TEST(XMLSceneTest, ANumberPastTheTransformIsSaidAndTheObjectKept) {
    CLogCapture log;
    XMLScene loader;
    // Seventeen numbers keep the effect with its first sixteen, but the issue still makes loadText
    // return false.
    EXPECT_FALSE(loader.loadText(
        "<e>\n<efecto name='humo' fichero_efecto='h.xml' transform='1 0 0 0 0 1 0 0 0 0 1 0 5 6 "
        "7 1 99'/>\n</e>",
        "scene.xml"));
    ASSERT_EQ(loader.getIssues().size(), 1u);
    EXPECT_EQ(loader.getIssues()[0].text,
              "<efecto> 'transform': expected 16 numbers, found '1 0 0 0 0 1 0 0 0 0 1 0 5 6 7 1 "
              "99'; the first 16 used");
    ASSERT_EQ(loader.getDescription().effects.size(), 1u);
}

}  // namespace
