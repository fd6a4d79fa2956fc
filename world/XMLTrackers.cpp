/*
 * Builds tracker definitions from trackers.xml and parses their "delta" matrices. The child
 * elements of a "tracker" write into member fields. Its end tag packs those fields into the
 * TTrackerData subtype that atachado_a selects, stored under owner and tracker name.
 */
#include "world/XMLTrackers.h"

#include "base/Parse.h"

#include <algorithm>

bool parseBracketedMatrix(const std::string& text, Matrix& out) {
    // The rows are the pieces between "[" that hold a digit: the spaced form
    // "[ [1,0,0] ... ]" opens with a blank piece, the compact "[[1,0,0]...]"
    // with none.
    std::vector<std::string> rows;
    // For "[[1,0,0][0,1,0]...]" the pieces holding digits are "1,0,0]", "0,1,0]" and so on. The
    // outer "]" stays on the last piece and is cut off below.
    for (const std::string& piece : splitString(text, "[")) {
        if (piece.find_first_of("0123456789") != std::string::npos) {
            rows.push_back(piece);
        }
    }
    // More than four rows is accepted; only the first four are read.
    if (rows.size() < 4) {
        return false;
    }
    Matrix m(1.0f);
    for (int row = 0; row < 4; ++row) {
        const std::string& piece = rows[static_cast<std::size_t>(row)];
        std::string inside = piece.substr(0, piece.find(']'));
        // Commas become blanks, so "0,0.5,0" scans as 0 0.5 0.
        std::replace(inside.begin(), inside.end(), ',', ' ');
        float v[3];
        if (scanNumbers(inside, 3, v) != NumberList::kWhole) {
            return false;
        }
        m[row] = Vec4(v[0], v[1], v[2], row == 3 ? 1.0f : 0.0f);
    }
    out = m;
    return true;
}

void XMLTrackers::onStartElement(const std::string& name, const XMLAttributes& a) {
    if (name == "tracker") {
        owner_ = getString(a, "propietario", "");
        tracker_ = getString(a, "anclaje_name", "");
        kind_ = getString(a, "atachado_a", "");
    } else if (name == "delta" || name == "delta_posesion") {
        // A failed parse leaves the chosen matrix as the previous tracker left it, or the identity
        // before any tracker.
        Matrix& target = name == "delta" ? offset_ : collisionOffset_;
        const std::string value = getString(a, "value", "");
        if (!parseBracketedMatrix(value, target)) {
            reportValue(name, "value", "four bracketed rows of three numbers", value,
                        "tracker '" + tracker_ + "' keeps the previous " + name);
        }
    } else if (name == "bone_name") {
        boneName_ = getString(a, "value", "");
    } else if (name == "colision") {
        const int tag = readInt(name, a, "tipo", 3);
        if (tag < 0) {
            reportValue(name, "tipo", "a collision role of 0 or more", a.at("tipo"), "3 used");
        }
        // A negative role falls back to 3, the same value an absent tipo gets.
        tag_ = static_cast<std::uint32_t>(tag < 0 ? 3 : tag);
        // An absent value is 0 0 0, as it always was.
        float size[3] = {0.0f, 0.0f, 0.0f};
        float place[3] = {0.0f, 0.0f, 0.0f};
        readNumbers(name, a, "tamanyo_caja", 3, size);
        readNumbers(name, a, "mover_obj", 3, place);
        boxSize_ = Vec3(size[0], size[1], size[2]);
        boxPosition_ = Vec3(place[0], place[1], place[2]);
    }
}

void XMLTrackers::onEndElement(const std::string& name) {
    if (name != "tracker") {
        return;
    }
    // Ownership of the new definition moves into the map; assigning to an existing pair destroys
    // the one it replaces.
    std::unique_ptr<TTrackerData> data;
    if (kind_ == "mesh") {
        data = std::make_unique<TTrackerData_Mesh>();
    } else if (kind_ == "mesh_bone") {
        auto bone = std::make_unique<TTrackerData_Bone>();
        bone->boneName = boneName_;
        data = std::move(bone);
    } else if (kind_ == "mesh_bone_colision") {
        auto box = std::make_unique<TTrackerData_BoneColision>();
        box->boneName = boneName_;
        box->collisionOffset = collisionOffset_;
        box->collisionTag = tag_;
        box->boxSize = boxSize_;
        box->boxPosition = boxPosition_;
        data = std::move(box);
    } else {
        reportIssue("tracker '" + tracker_ + "' of '" + owner_ + "': atachado_a '" + kind_ +
                    "' is none of mesh, mesh_bone, mesh_bone_colision; skipped");
        return;
    }
    // Every kind gets the last "delta" read, even one from an earlier tracker.
    data->offset = offset_;
    definitions_[owner_][tracker_] = std::move(data);
}
