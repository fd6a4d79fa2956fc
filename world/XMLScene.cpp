/*
 * Turns scene.xml start and end tags into a TSceneDescription as the parser walks them. A "path"
 * element sets the prefix that later "mesh" and "obj" names are built with. An "obj" becomes the
 * current object, and the "mat" and "animacion" elements after it attach to that object. An
 * "efecto" then switches "animacion" to the effect being read, which is stored only when its end
 * tag arrives. The flags currentName_, haveObject_, sawObject_, insideObject_, effectOpen_ and
 * effectUsable_ carry this context from one element to the next, so reset() clears them before
 * each load.
 */
#include "world/XMLScene.h"

#include "base/Parse.h"

#include <cmath>
#include <cstdlib>

namespace {

// These are the defaults for texture slots a "mat" element leaves out; the diffuse, mask and
// second diffuse default to empty instead.
constexpr const char* kFakeNormal = "tile_fake_n.tga";
constexpr const char* kFakeSpecular = "tile_fake_s.dds";
constexpr const char* kFakeDirt = "tile_fake_su.tga";
constexpr const char* kFakeLightmap = "tile_fake_lm.tga";

bool isKnownKind(const std::string& kind) {
    for (const char* k : kSceneMaterialKinds) {
        if (kind == k) {
            return true;
        }
    }
    return false;
}

}  // namespace

void XMLScene::reset() {
    description_ = TSceneDescription();
    prefix_.clear();
    sky_.clear();
    currentName_.clear();
    haveObject_ = false;
    sawObject_ = false;
    // Starts true so an "animacion" before any "obj" or "efecto" takes the object branch, where a
    // false sawObject_ reports it as coming before both.
    insideObject_ = true;
    material_ = TSceneMaterialData();
    effect_ = TSceneEffectData();
    effectOpen_ = false;
    effectUsable_ = false;
}

bool XMLScene::load(const std::string& path) {
    reset();
    const bool parsed = parseFile(path);
    return parsed && getIssues().empty();
}

bool XMLScene::loadText(const std::string& text, const std::string& name) {
    reset();
    const bool parsed = parseText(text, name) == 1;
    return parsed && getIssues().empty();
}

void XMLScene::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (name == "path") {
        prefix_ = getString(attributes, "value", "");
    } else if (name == "mesh") {
        const std::string mesh = getString(attributes, "name", "");
        if (mesh.empty()) {
            reportIssue("<mesh> has no 'name'");
            return;
        }
        // With path value "models/" and name "rock" this stores "models/rock.mesh"; the prefix is
        // joined as written, so no slash is added.
        description_.meshFiles.push_back(prefix_ + mesh + ".mesh");
    } else if (name == "obj") {
        readObject(attributes);
    } else if (name == "efecto") {
        readEffect(attributes);
    } else if (name == "mat") {
        readMaterial(attributes);
    } else if (name == "animacion") {
        readAnimation(attributes);
    } else if (name == "tren") {
        description_.train = readBool(name, attributes, "value", false);
    } else if (name == "sky") {
        sky_ = getString(attributes, "texture", "");
    } else if (name == "hierbajos") {
        TGrassPatchData patch;
        patch.idGrupo = readInt(name, attributes, "idGrupo", 0);
        patch.mesh = getString(attributes, "mesh", "");
        patch.textura = getString(attributes, "textura", "");
        // A patch without a mesh is dropped whole; an absent idGrupo reads 0 and an absent textura
        // stays empty.
        if (patch.mesh.empty()) {
            reportIssue("<hierbajos> has no 'mesh'");
            return;
        }
        description_.grassPatches.push_back(patch);
    }
}

void XMLScene::onEndElement(const std::string& name) {
    // Only the end of "efecto" matters. End tags of "obj" do not close the object, so a "mat"
    // after </obj> still goes to it.
    if (name != "efecto") {
        return;
    }
    if (effectUsable_) {
        description_.effects.push_back(effect_);
    }
    // Cleared here because readEffect never sets animated, animationSource, loop or play. Without
    // this, an effect with no "animacion" would take the previous effect's animation.
    effect_ = TSceneEffectData();
    effectOpen_ = false;
    effectUsable_ = false;
}

bool XMLScene::checkTransform(const std::string& element, const XMLAttributes& attributes,
                              const std::string& what) {
    float matrix[16];
    if (attributes.count("transform") == 0) {
        reportIssue("<" + element + "> has no 'transform'; " + what + " is left out");
        return false;
    }
    return readNumbers(element, attributes, "transform", 16, matrix, what + " is left out");
}

TSceneObjectData* XMLScene::currentObject() {
    if (!haveObject_) {
        return nullptr;
    }
    // Looked up by name each time. A false haveObject_ gives null even when an earlier "obj" of
    // that name is stored, so a left-out duplicate does not feed its materials to the older
    // record.
    auto it = description_.objects.find(currentName_);
    return it == description_.objects.end() ? nullptr : &it->second;
}

void XMLScene::readObject(const XMLAttributes& attributes) {
    // Set before any check, so even a left-out object takes the following "animacion" away from an
    // open effect and sends it nowhere.
    insideObject_ = true;
    sawObject_ = true;
    // Cleared first so that, if this object is left out, the "mat" and "animacion" after it cannot
    // reach the previously kept object.
    haveObject_ = false;
    currentName_ = getString(attributes, "name", "");
    const std::string mesh = getString(attributes, "mesh", "");
    const std::string transform = getString(attributes, "transform", "");
    const std::string tipo = getString(attributes, "tipo", "");
    // What a left-out object takes with it is said in the line that leaves it
    // out; its <mat> and <animacion> then go in silence.
    const std::string what =
        (currentName_.empty() ? std::string("the object") : "the object '" + currentName_ + "'") +
        ", with the <mat> and <animacion> after it,";
    bool usable = true;
    if (currentName_.empty()) {
        reportIssue("<obj> has no 'name'; " + what + " is left out");
        usable = false;
    }
    if (mesh.empty()) {
        reportIssue("<obj> '" + currentName_ + "' has no 'mesh'; " + what + " is left out");
        usable = false;
    }
    // checkTransform runs first so its fault is reported even when the name or mesh already
    // failed; each fault of the object gets its own line.
    usable = checkTransform("obj", attributes, what) && usable;
    if (!isKnownKind(tipo)) {
        // Kept: the scene loading builds no item for an unknown kind.
        reportIssue("<obj> '" + currentName_ +
                    "' 'tipo': expected objeto, escenario, escenario_transparente, water or "
                    "terreno, found '" +
                    tipo + "'; nothing of it is drawn");
    }
    // Read before the usability test so a bad visible value is reported on a left-out object too.
    const bool visible = readBool("obj", attributes, "visible", true);
    if (!usable) {
        return;
    }
    // A second "obj" of the same name overwrites these and keeps the
    // materials and animation it has.
    TSceneObjectData& object = description_.objects[currentName_];
    object.name = currentName_;
    object.meshFile = prefix_ + mesh + ".mesh";
    object.transform = transform;
    object.tipo = tipo;
    object.visible = visible;
    object.line = getCurrentLine();
    haveObject_ = true;
}

void XMLScene::readEffect(const XMLAttributes& attributes) {
    // Routes the following "animacion" elements to this effect until the next "obj".
    insideObject_ = false;
    effectOpen_ = true;
    effect_.name = getString(attributes, "name", "");
    effect_.ficheroEfecto = getString(attributes, "fichero_efecto", "");
    effect_.transform = getString(attributes, "transform", "");
    effect_.activo = readBool("efecto", attributes, "activo", false);
    effect_.line = getCurrentLine();
    // Starts usable, and each failed check turns it off; onEndElement stores the effect only if it
    // is still on.
    effectUsable_ = true;
    const std::string what =
        (effect_.name.empty() ? std::string("the effect") : "the effect '" + effect_.name + "'") +
        ", with its <animacion>,";
    if (effect_.name.empty()) {
        reportIssue("<efecto> has no 'name' (its tag); " + what + " is left out");
        effectUsable_ = false;
    }
    if (effect_.ficheroEfecto.empty()) {
        reportIssue("<efecto> '" + effect_.name + "' has no 'fichero_efecto'; " + what +
                    " is left out");
        effectUsable_ = false;
    }
    effectUsable_ = checkTransform("efecto", attributes, what) && effectUsable_;
}

void XMLScene::readMaterial(const XMLAttributes& attributes) {
    TSceneObjectData* object = currentObject();
    if (object == nullptr) {
        // The line that left its object out said it goes too.
        if (!sawObject_) {
            reportIssue("<mat> before any <obj>; ignored");
        }
        return;
    }
    // The pending material is not cleared between elements: a field the kind
    // does not read keeps its earlier value, and nothing reads it.
    TSceneMaterialData& m = material_;
    // The kind comes from the owning object's tipo, not from the "mat" element. An unknown tipo
    // matches no branch and reads no textures.
    m.kind = object->tipo;
    if (m.kind == "objeto") {
        m.diffuse = getString(attributes, "diffuse", "");
        m.normal = getString(attributes, "normal", kFakeNormal);
        m.specular = getString(attributes, "specular", kFakeSpecular);
    } else if (m.kind == "escenario" || m.kind == "escenario_transparente" || m.kind == "water") {
        m.diffuse = getString(attributes, "diffuse", "");
        m.normal = getString(attributes, "normal", kFakeNormal);
        m.specular = getString(attributes, "specular", kFakeSpecular);
        m.suciedad = getString(attributes, "suciedad", kFakeDirt);
        m.lightmap = getString(attributes, "lightmap", kFakeLightmap);
    } else if (m.kind == "terreno") {
        // Terrain reads two numbered sets plus a mask; set 1 fills the unnumbered fields.
        m.diffuse = getString(attributes, "diffuse1", "");
        m.normal = getString(attributes, "normal1", kFakeNormal);
        m.specular = getString(attributes, "specular1", kFakeSpecular);
        m.diffuse2 = getString(attributes, "diffuse2", "");
        m.normal2 = getString(attributes, "normal2", kFakeNormal);
        m.specular2 = getString(attributes, "specular2", kFakeSpecular);
        m.mask = getString(attributes, "mask", "");
        m.lightmap = getString(attributes, "lightmap", kFakeLightmap);
    }
    const auto id = attributes.find("id");
    // The issue count is taken before readInt to tell whether readInt itself reported the id. If
    // it did, a value under 1 is not reported a second time.
    const std::size_t before = getIssues().size();
    m.id = readInt("mat", attributes, "id", -1);
    if (id == attributes.end()) {
        reportIssue("<mat> of '" + object->name + "' has no 'id'; it is put on no sub-mesh");
    } else if (m.id < 1) {
        if (getIssues().size() == before) {
            reportValue("mat", "id", "a sub-mesh number from 1", id->second,
                        "it is put on no sub-mesh");
        }
        m.id = -1;
    }
    // The material is copied into the object, and material_ keeps its fields for the next "mat".
    object->materials.push_back(m);
}

void XMLScene::readAnimation(const XMLAttributes& attributes) {
    // All three attributes are read, and their faults reported, before the target is known, so
    // they are reported even for an animation that is then ignored.
    const std::string source = getString(attributes, "source", "");
    const bool loop = readBool("animacion", attributes, "RW", true);
    const bool play = readBool("animacion", attributes, "play", true);
    if (source.empty()) {
        reportIssue("<animacion> has no 'source'");
    }
    if (insideObject_) {
        TSceneObjectData* object = currentObject();
        if (object == nullptr) {
            if (!sawObject_) {
                reportIssue("<animacion> before any <obj> or <efecto>; ignored");
            }
            return;
        }
        // A later "animacion" for the same object overwrites these, so only the last one holds.
        object->animated = true;
        object->animationSource = source;
        object->loop = loop;
        object->play = play;
        return;
    }
    if (!effectOpen_) {
        // It would otherwise ride along into the next effect read.
        reportIssue("<animacion> after </efecto> and before the next <obj>; ignored");
        return;
    }
    // Stored with the effect only if its end tag finds it usable.
    effect_.animated = true;
    effect_.animationSource = source;
    effect_.loop = loop;
    effect_.play = play;
}
