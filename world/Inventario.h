#pragma once

// The object catalogue: one record per kind of object the world can create
// (characters, props, scenery pieces, rigid animated objects, lasers,
// effects), read once from inventario.xml. Entities initialise themselves
// from a record, the renderer takes its meshes and texture sets, and
// createEntity builds the class a record's category asks for. Records are
// read-only after loading and live until clear(); pointers to them stay
// valid that long, also for a record whose name a later record took over.

#include "base/XMLParser.h"
#include "render/RenderItem.h"
#include "world/IEntity.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One texture set: the nine names in the renderer's order. The catalogue
// fills diffuse, normal, specular, lightmap and dirt only.
using TTexturaData = TTextureSet;

struct TEntidadRef {
    std::string name;
    std::string grupo;
};

// One tracker request of a record: the candidates for the attached item
// (one is picked at random when the tracker is made) and the tracker's name
// in trackers.xml.
struct TTrackerEntry {
    std::vector<TEntidadRef> refs;
    std::string anclaje;
};

// What a record builds ("tipo" in the file).
enum EntidadCategory {
    kCategoryEfecto = 0,
    kCategoryMeshObjeto = 1,
    kCategoryMeshEscenario = 2,
    kCategoryMeshPersonaje = 3,
    kCategoryMeshRigid = 4,
    kCategoryMeshEscenarioTransparente = 5,
    kCategoryMeshPersonajeTransparente = 6,
    kCategoryMeshRigidTransparente = 7,
    kCategoryMeshObjetoTransparente = 8,
    kCategoryMeshLaser = 9,
};

struct TEntidadData {
    // One list per submaterial index; each holds that submaterial's
    // alternative sets.
    std::vector<std::vector<TTexturaData>> textureSets;
    int category = kCategoryMeshPersonaje;
    // The render item kind of the record's meshes (MaterialKind, 0 for effects).
    int renderKind = kMaterialPersonaje;
    std::string name;
    std::string grupo;
    std::string mesh;
    std::string animacion;
    TTrackerEntry weaponTracker;
    std::vector<TTrackerEntry> trackers;
};

// Reads inventario.xml. Elements are recognised by name wherever they
// stand. Problems (a texture list out of order, a record whose render kind
// needs a texture set it lacks) are reported with their line and the record
// is still kept.
class XMLInventario : public CXMLParser {
public:
    XMLInventario();
    ~XMLInventario() override;

    // Records in file order; a later record of a name answers lookups by it.
    std::vector<std::unique_ptr<TEntidadData>> takeRecords() { return std::move(records_); }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    void finishRecord();

    std::vector<std::unique_ptr<TEntidadData>> records_;
    std::unique_ptr<TEntidadData> current_;
    int currentLine_ = 0;
    TTexturaData texture_;
    int submaterial_ = 0;
    TTrackerEntry tracker_;
    std::string tipo_;
};

class CInventario {
public:
    static constexpr const char* kDefaultPath = "./data/xml/inventario.xml";

    CInventario();
    ~CInventario();
    CInventario(const CInventario&) = delete;
    CInventario& operator=(const CInventario&) = delete;

    // Replaces the catalogue with what the file holds; a malformed file
    // leaves what was read before the fault. False, with every problem
    // logged and kept in getIssues(), when the file is missing, malformed or
    // has problems.
    bool load(const std::string& path = kDefaultPath);
    bool loadText(const std::string& text, const std::string& fileName = "inventario.xml");
    void clear();

    // Null for a name the catalogue lacks.
    const TEntidadData* findByName(const std::string& name) const;
    // An empty name picks a random record of the group (null for a group
    // the catalogue lacks); any other name is looked up and the group is not
    // looked at. A miss is logged the first time for each name or group,
    // unless the file did not read whole (its reader said so).
    const TEntidadData* get(const std::string& name, const std::string& group) const;
    // Records of a group in file order; empty for an unknown group.
    const std::vector<const TEntidadData*>& getGroup(const std::string& group) const;

    // A new inactive entity of the class the record's category asks for,
    // initialised from the record; effects come from the world's effect
    // factory. Null for characters, unknown categories and missing records.
    std::unique_ptr<IEntity> createEntity(const std::string& name, const std::string& group) const;
    std::unique_ptr<IEntity> createEntityFromRef(const TEntidadRef& ref) const {
        return createEntity(ref.name, ref.grupo);
    }

    std::size_t size() const { return byName_.size(); }
    const std::vector<LoadIssue>& getIssues() const { return issues_; }
    // False when the file was missing or did not parse to its end: a name it
    // lacks may be one it did not read.
    bool isReadWhole() const { return readWhole_; }

private:
    bool take(XMLInventario& parser, bool parsed);

    // Every record read, in file order (owning): a record that lost its name
    // to a later one stays in its group's list and so must stay alive.
    std::vector<std::unique_ptr<TEntidadData>> records_;
    std::map<std::string, const TEntidadData*> byName_;
    std::map<std::string, std::vector<const TEntidadData*>> byGroup_;
    std::vector<LoadIssue> issues_;
    bool readWhole_ = true;
    // Names and groups whose miss was logged: a caller asking every frame
    // must not flood the log.
    mutable std::set<std::string> loggedMissingNames_;
    mutable std::set<std::string> loggedMissingGroups_;
};

// Null for an empty list.
const TEntidadRef* pickRandomEntityRef(const std::vector<TEntidadRef>& refs);
// A random set of the submaterial's list; an index past the lists, or one
// whose list is empty, falls back to submaterial 0. Null when there is no
// set to pick from.
const TTexturaData* pickRandomTextureSet(const TEntidadData& record, int submaterial);
