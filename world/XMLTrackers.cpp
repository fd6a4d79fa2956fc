#include "world/XMLTrackers.h"

#include "base/Parse.h"

#include <cstdlib>

bool parseBracketedMatrix(const std::string& text, Matrix& out) {
    // The rows are the pieces between "[" that hold a digit: the spaced form
    // "[ [1,0,0] ... ]" opens with a blank piece, the compact "[[1,0,0]...]"
    // with none.
    std::vector<std::string> rows;
    for (const std::string& piece : splitString(text, "[")) {
        if (piece.find_first_of("0123456789") != std::string::npos) {
            rows.push_back(piece);
        }
    }
    if (rows.size() < 4) {
        return false;
    }
    Matrix m(1.0f);
    for (int row = 0; row < 4; ++row) {
        const std::string& piece = rows[static_cast<std::size_t>(row)];
        const std::string inside = piece.substr(0, piece.find(']'));
        const std::vector<std::string> numbers = splitString(inside, ",");
        if (numbers.size() < 3) {
            return false;
        }
        m[row] = Vec4(static_cast<float>(std::atof(numbers[0].c_str())),
                      static_cast<float>(std::atof(numbers[1].c_str())),
                      static_cast<float>(std::atof(numbers[2].c_str())), row == 3 ? 1.0f : 0.0f);
    }
    out = m;
    return true;
}

namespace {

// Empty text gives zero, as an absent attribute does.
Vec3 readTriple(const std::string& text, bool& ok) {
    bool complete = true;
    Vec3 v = parseVector3(text, " ", &complete);
    ok = text.empty() || complete;
    return v;
}

}  // namespace

void XMLTrackers::onStartElement(const std::string& name, const XMLAttributes& a) {
    if (name == "tracker") {
        owner_ = getString(a, "propietario", "");
        tracker_ = getString(a, "anclaje_name", "");
        kind_ = getString(a, "atachado_a", "");
    } else if (name == "delta" || name == "delta_posesion") {
        Matrix& target = name == "delta" ? offset_ : collisionOffset_;
        const std::string value = getString(a, "value", "");
        if (!parseBracketedMatrix(value, target)) {
            reportIssue(
                "<" + name + "> of tracker '" + tracker_ +
                "': expected four bracketed rows of three numbers inside brackets, found '" +
                value + "'; the previous value stays");
        }
    } else if (name == "bone_name") {
        boneName_ = getString(a, "value", "");
    } else if (name == "colision") {
        tag_ = static_cast<std::uint32_t>(getInt(a, "tipo", 3));
        bool sizeOk = true;
        bool placeOk = true;
        boxSize_ = readTriple(getString(a, "tamanyo_caja", ""), sizeOk);
        boxPosition_ = readTriple(getString(a, "mover_obj", ""), placeOk);
        if (!sizeOk || !placeOk) {
            reportIssue("<colision> of tracker '" + tracker_ + "': '" +
                        (sizeOk ? "mover_obj" : "tamanyo_caja") + "' expects three numbers");
        }
    }
}

void XMLTrackers::onEndElement(const std::string& name) {
    if (name != "tracker") {
        return;
    }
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
    data->offset = offset_;
    definitions_[owner_][tracker_] = std::move(data);
}
