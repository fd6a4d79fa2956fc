#pragma once

// Reads a level's "scene.xml" into plain records; building entities, effects
// and grass from them is the scene loading's job. Elements are recognised by
// name wherever they stand (the root's name is free):
//   "path" value               mesh folder prefix for the "mesh" and "obj" after it
//   "mesh" name                a mesh to preload: prefix + name + ".mesh"
//   "obj" name mesh transform tipo visible
//   "mat" id + the textures of the object's tipo
//   "animacion" source RW play  animates the last "obj", or the open "efecto"
//   "efecto" name fichero_efecto transform activo   kept at its end tag
//   "tren" value, "sky" texture, "hierbajos" idGrupo mesh textura
//
// Every problem is reported with its file and line, and reading goes on. An
// object or effect whose transform does not hold 16 numbers is left out (the
// scene needs the whole matrix), and so are the "mat" and "animacion"
// elements that follow a left-out object: one line says all of it. A "mat"
// without a sub-mesh id keeps id -1 and is reported: the scene loading must
// not build an item from it.

#include "base/XMLParser.h"
#include "render/GrassManager.h"

#include <map>
#include <string>
#include <vector>

// The material kinds an object's "tipo" names.
inline constexpr const char* kSceneMaterialKinds[] = {"objeto", "escenario",
                                                      "escenario_transparente", "water", "terreno"};

struct TSceneMaterialData {
    std::string kind;  // the object's tipo
    std::string diffuse;
    std::string normal;
    std::string specular;
    std::string lightmap;
    std::string suciedad;  // dirt
    std::string mask;
    std::string diffuse2;
    std::string normal2;
    std::string specular2;
    int id = -1;  // sub-mesh number counted from 1; -1 when absent
};

struct TSceneObjectData {
    std::string meshFile;   // prefix + "mesh" + ".mesh"
    std::string name;       // also its key
    std::string transform;  // 16 numbers, the world matrix row by row
    std::string tipo;
    bool animated = false;
    std::string animationSource;
    bool loop = false;
    bool play = false;
    std::vector<TSceneMaterialData> materials;
    bool visible = true;
    int line = 0;  // of its (last) "obj" element
};

struct TSceneEffectData {
    std::string name;  // the effect's tag
    std::string ficheroEfecto;
    std::string transform;
    std::string animationSource;
    bool loop = false;
    bool play = false;
    bool activo = false;
    bool animated = false;
    int line = 0;
};

struct TSceneDescription {
    std::vector<std::string> meshFiles;
    std::vector<TSceneEffectData> effects;            // in file order
    std::map<std::string, TSceneObjectData> objects;  // by name
    bool train = false;
    std::vector<TGrassPatchData> grassPatches;
};

class XMLScene : public CXMLParser {
public:
    // Each starts from an empty description. True when the document parsed
    // and nothing was reported; the records hold what could be read anyway.
    bool load(const std::string& path);
    bool loadText(const std::string& text, const std::string& name);

    const TSceneDescription& getDescription() const { return description_; }
    const std::string& getSkyTexture() const { return sky_; }
    const std::string& getMeshFolder() const { return prefix_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    void reset();
    void readObject(const XMLAttributes& attributes);
    void readMaterial(const XMLAttributes& attributes);
    void readAnimation(const XMLAttributes& attributes);
    void readEffect(const XMLAttributes& attributes);
    // False (and said, with `what` left out) unless the element's transform
    // holds 16 finite numbers.
    bool checkTransform(const std::string& element, const XMLAttributes& attributes,
                        const std::string& what);
    // The object the "mat" and "animacion" elements address; null when there
    // is none or it was left out.
    TSceneObjectData* currentObject();

    TSceneDescription description_;
    std::string prefix_;
    std::string sky_;
    std::string currentName_;
    bool haveObject_ = false;  // the last "obj" was kept
    bool sawObject_ = false;
    bool insideObject_ = true;
    TSceneMaterialData material_;
    TSceneEffectData effect_;
    bool effectOpen_ = false;
    bool effectUsable_ = false;
};
