/*
 * Reads the entity catalogue XML into TEntidadData records and serves them. XMLInventario builds
 * one record per entidad element, gathering texture sets by submaterial and trackers. finishRecord
 * turns the record's tipo text into a category and a render kind. CInventario::take moves the
 * records in and indexes them by name and by group. get returns a record by name, or a random one
 * of a group, and warns once per missing name or group when the file read whole. createEntity
 * makes the class that fits the record's category and initialises it from the catalogue.
 */
#include "world/Inventario.h"

#include "base/Log.h"
#include "base/Random.h"
#include "world/Entity.h"
#include "world/ModelRigidAnimStatic.h"
#include "world/WorldServices.h"

namespace {

// The order the "tipo" texts are compared in; the first equal one wins.
const struct {
    const char* tipo;
    int category;
} kTipos[] = {
    {"mesh_personaje", kCategoryMeshPersonaje},
    {"mesh_objeto", kCategoryMeshObjeto},
    {"mesh_escenario", kCategoryMeshEscenario},
    {"efecto", kCategoryEfecto},
    {"mesh_rigid", kCategoryMeshRigid},
    {"mesh_rigid_transparente", kCategoryMeshRigidTransparente},
    {"mesh_objeto_transparente", kCategoryMeshObjetoTransparente},
    {"mesh_personaje_transparente", kCategoryMeshPersonajeTransparente},
    {"mesh_escenario_transparente", kCategoryMeshEscenarioTransparente},
    {"mesh_laser", kCategoryMeshLaser},
};

// The categories finishRecord requires to have a set at submaterial 0.
bool needsTextureSet(int category) {
    switch (category) {
        case kCategoryMeshObjeto:
        case kCategoryMeshEscenario:
        case kCategoryMeshRigid:
        case kCategoryMeshEscenarioTransparente:
        case kCategoryMeshRigidTransparente:
        case kCategoryMeshObjetoTransparente:
            return true;
        default:
            return false;
    }
}

// Effects give 0. Laser and character categories give fixed materials. The rest depend on the
// first set's light map. Example: a mesh_rigid with a light map gives escenario and one without
// gives objeto, while mesh_escenario gives escenario whatever its light map.
int renderKindOf(const TEntidadData& record) {
    switch (record.category) {
        case kCategoryEfecto:
            return 0;
        case kCategoryMeshLaser:
            return kMaterialLaser;
        case kCategoryMeshPersonaje:
            return kMaterialPersonaje;
        case kCategoryMeshPersonajeTransparente:
            return kMaterialPersonajeTransparente;
        default:
            break;
    }
    // A record without sets reads as one whose light map is empty.
    bool noLightmap = record.textureSets.empty() || record.textureSets[0].empty() ||
                      record.textureSets[0][0].lightmap.empty();
    if (noLightmap &&
        (record.category == kCategoryMeshObjeto || record.category == kCategoryMeshRigid)) {
        return kMaterialObjeto;
    }
    if (!noLightmap && record.category == kCategoryMeshRigid) {
        return kMaterialEscenario;
    }
    if (record.category == kCategoryMeshEscenarioTransparente) {
        return kMaterialEscenarioTransparente;
    }
    if (record.category == kCategoryMeshRigidTransparente ||
        record.category == kCategoryMeshObjetoTransparente) {
        return kMaterialObjetoTransparente;
    }
    return kMaterialEscenario;
}

// A lasting empty list, so getGroup can return a reference for an unknown group.
const std::vector<const TEntidadData*> kNoRecords;

}  // namespace

XMLInventario::XMLInventario() = default;
XMLInventario::~XMLInventario() = default;

void XMLInventario::onStartElement(const std::string& name, const XMLAttributes& a) {
    if (name == "entidad") {
        // An unclosed record is finished and kept, not dropped.
        if (current_ != nullptr) {
            reportIssue("<entidad> '" + current_->name + "' is not closed before the next one");
            finishRecord();
        }
        current_ = std::make_unique<TEntidadData>();
        // Kept for finishRecord's report.
        currentLine_ = getCurrentLine();
        current_->name = getString(a, "name", "");
        current_->grupo = getString(a, "grupo", "");
        current_->mesh = getString(a, "mesh", "");
        current_->animacion = getString(a, "animacion", "");
        // Kept apart until finishRecord, which resolves it once the record is complete.
        tipo_ = getString(a, "tipo", "");
    } else if (name == "textura") {
        // The texture fields gather in texture_ from the child elements, and the set is stored at
        // the closing tag; submaterial_ is not reset between sets.
        submaterial_ = readInt(name, a, "submaterial", 0);
    } else if (name == "difusa") {
        texture_.diffuse = getString(a, "value", "");
    } else if (name == "normal") {
        texture_.normal = getString(a, "value", "");
    } else if (name == "specular") {
        texture_.specular = getString(a, "value", "");
    } else if (name == "lightmap") {
        texture_.lightmap = getString(a, "value", "");
    } else if (name == "suciedad") {
        texture_.dirt = getString(a, "value", "");
    } else if (name == "tracker" || name == "tracker_arma") {
        // Both tracker kinds share tracker_; the refs gather from the entidad_tracker children
        // until the closing tag.
        tracker_.anclaje = getString(a, "anclaje", "");
    } else if (name == "entidad_tracker") {
        tracker_.refs.push_back(
            {getString(a, "entidad_name", ""), getString(a, "entidad_grupo", "")});
    }
}

namespace {
// A mesh file numbers its sub-meshes in 16 bits.
constexpr int kMaxSubmaterial = 0xFFFF;
}  // namespace

void XMLInventario::onEndElement(const std::string& name) {
    if (name == "entidad") {
        if (current_ != nullptr) {
            finishRecord();
        }
        return;
    }
    if (name == "textura") {
        if (current_ == nullptr) {
            reportIssue("<textura> outside an <entidad>");
        } else {
            auto& lists = current_->textureSets;
            int count = static_cast<int>(lists.size());
            int index = submaterial_;
            // Example with two lists: submaterial 2 appends a third list without a report.
            // Submaterial 5 is reported and grows the lists to six, leaving lists 2 to 4 empty.
            // Submaterial -1 is reported and goes to list 0. Submaterial 70000 is reported and
            // dropped.
            if (index < 0 || index > count) {
                // Submaterials are numbered 0, 1, 2 ... in order. A set past
                // the end still belongs to its own sub-mesh: the lists grow
                // to reach it and the ones skipped stay empty. No mesh has
                // more sub-meshes than a mesh file numbers, and growing the
                // lists past that would take gigabytes: such a set is left out.
                const bool leftOut = index > kMaxSubmaterial;
                reportIssue("<textura> 'submaterial': expected 0 to " + std::to_string(count) +
                            ", found " + std::to_string(index) +
                            (leftOut ? "; the set is left out" : ""));
                if (leftOut) {
                    texture_ = TTexturaData();
                    return;
                }
                index = index < 0 ? 0 : index;
            }
            if (index >= count) {
                lists.resize(static_cast<std::size_t>(index) + 1);
            }
            lists[static_cast<std::size_t>(index)].push_back(texture_);
        }
        // Reset even outside an entidad, so a stray set does not leak into the next one.
        texture_ = TTexturaData();
        return;
    }
    if (name == "tracker" || name == "tracker_arma") {
        if (current_ == nullptr) {
            reportIssue("<" + name + "> outside an <entidad>");
        } else if (name == "tracker") {
            current_->trackers.push_back(tracker_);
        } else {
            // A second tracker_arma replaces the first.
            current_->weaponTracker = tracker_;
        }
        // anclaje is left as it is, but the next tracker start tag overwrites it.
        tracker_.refs.clear();
    }
}

void XMLInventario::finishRecord() {
    TEntidadData& record = *current_;
    // An unknown tipo leaves the category at its default.
    for (const auto& t : kTipos) {
        if (tipo_ == t.tipo) {
            record.category = t.category;
            break;
        }
    }
    // Set after the category, since the render kind depends on it.
    record.renderKind = renderKindOf(record);
    if (needsTextureSet(record.category) &&
        (record.textureSets.empty() || record.textureSets[0].empty())) {
        reportIssue("<entidad> '" + record.name + "' (line " + std::to_string(currentLine_) +
                    "): tipo '" + tipo_ + "' needs a <textura> of submaterial 0");
    }
    tipo_.clear();
    // Moving out leaves current_ null, so the next entidad start is not reported as unclosed.
    records_.push_back(std::move(current_));
}

CInventario::CInventario() = default;
CInventario::~CInventario() = default;

bool CInventario::load(const std::string& path) {
    XMLInventario parser;
    parser.setFallback("entities not read cannot be made");
    bool parsed = parser.parseFile(path);
    return take(parser, parsed);
}

bool CInventario::loadText(const std::string& text, const std::string& fileName) {
    XMLInventario parser;
    parser.setFallback("entities not read cannot be made");
    // parseText reports success as 1.
    bool parsed = parser.parseText(text, fileName) == 1;
    return take(parser, parsed);
}

bool CInventario::take(XMLInventario& parser, bool parsed) {
    // Also resets the once-only warning sets and readWhole_.
    clear();
    // Its problems were logged once each by the reader.
    issues_ = parser.getIssues();
    readWhole_ = parsed;
    if (!parsed && issues_.empty()) {
        issues_.push_back({"inventario.xml", 0, parser.getError()});
    }
    records_ = parser.takeRecords();
    for (const auto& record : records_) {
        // For a duplicate name the later record wins in byName_, while both stay in their groups.
        byName_[record->name] = record.get();
        byGroup_[record->grupo].push_back(record.get());
    }
    // True only when the file parsed and raised no issue.
    return parsed && issues_.empty();
}

void CInventario::clear() {
    byName_.clear();
    byGroup_.clear();
    records_.clear();
    issues_.clear();
    readWhole_ = true;
    loggedMissingNames_.clear();
    loggedMissingGroups_.clear();
}

const TEntidadData* CInventario::findByName(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const std::vector<const TEntidadData*>& CInventario::getGroup(const std::string& group) const {
    auto it = byGroup_.find(group);
    return it == byGroup_.end() ? kNoRecords : it->second;
}

const TEntidadData* CInventario::get(const std::string& name, const std::string& group) const {
    // A non-empty name takes precedence and the group is ignored.
    if (!name.empty()) {
        const TEntidadData* record = findByName(name);
        // A file that did not read whole said that what it did not read
        // cannot be made.
        if (record == nullptr && readWhole_ && loggedMissingNames_.insert(name).second) {
            LOG_WARNING("world", "catalogue has no record '%s'", name.c_str());
        }
        return record;
    }
    const std::vector<const TEntidadData*>& records = getGroup(group);
    if (records.empty()) {
        if (readWhole_ && loggedMissingGroups_.insert(group).second) {
            LOG_WARNING("world", "catalogue has no group '%s'", group.c_str());
        }
        return nullptr;
    }
    // Any record of the group, with index 0 to size minus 1.
    return records[static_cast<std::size_t>(randomInt(0, static_cast<int>(records.size()) - 1))];
}

std::unique_ptr<IEntity> CInventario::createEntity(const std::string& name,
                                                   const std::string& group) const {
    const TEntidadData* record = get(name, group);
    if (record == nullptr) {
        return nullptr;
    }
    std::unique_ptr<IEntity> entity;
    switch (record->category) {
        case kCategoryEfecto: {
            const TWorldServices& services = worldServices();
            // Effects go through the services' createEffect hook by record name, and give null
            // when no hook is set.
            return services.createEffect ? services.createEffect(record->name) : nullptr;
        }
        case kCategoryMeshObjeto:
        case kCategoryMeshEscenario:
        case kCategoryMeshEscenarioTransparente:
        case kCategoryMeshObjetoTransparente:
        case kCategoryMeshLaser:
            entity = std::make_unique<TEntity>();
            break;
        case kCategoryMeshRigid:
        case kCategoryMeshRigidTransparente:
            entity = std::make_unique<TModelRigidAnimStatic>();
            break;
        default:
            // Character categories and unknown categories make no entity here.
            return nullptr;
    }
    // Initialised by the record's own name and group, so it looks the record up again by name.
    entity->initFromCatalogue(record->name, record->grupo);
    return entity;
}

const TEntidadRef* pickRandomEntityRef(const std::vector<TEntidadRef>& refs) {
    if (refs.empty()) {
        return nullptr;
    }
    // Null only for an empty list.
    return &refs[static_cast<std::size_t>(randomInt(0, static_cast<int>(refs.size()) - 1))];
}

const TTexturaData* pickRandomTextureSet(const TEntidadData& record, int submaterial) {
    const auto& lists = record.textureSets;
    // A sub-mesh without sets of its own (past the lists, or a list the
    // file skipped) takes submaterial 0's.
    if (submaterial < 0 || static_cast<std::size_t>(submaterial) >= lists.size() ||
        lists[static_cast<std::size_t>(submaterial)].empty()) {
        submaterial = 0;
    }
    // Null when the record has no lists at all or submaterial 0's list is empty.
    if (lists.empty() || lists[static_cast<std::size_t>(submaterial)].empty()) {
        return nullptr;
    }
    const auto& sets = lists[static_cast<std::size_t>(submaterial)];
    return &sets[static_cast<std::size_t>(randomInt(0, static_cast<int>(sets.size()) - 1))];
}
