#include "world/XMLEfecto.h"

#include "base/Parse.h"

void XMLEfecto::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    TEmisorData& e = current_;
    auto readModel = [&](int kind) {
        e.kind = kind;
        e.modelName = getString(attributes, "entidad_name", "");
        e.modelGroup = getString(attributes, "entidad_grupo", "");
        e.animation = getString(attributes, "animacion", "");
        e.modelLife = getFloat(attributes, "vida", 1.0f);
    };
    if (name == "emisor") {
        e.kind = kEmisorBillboard;
        e.coreFile = getString(attributes, "sistema", "");
        e.coreName = getString(attributes, "core", "");
    } else if (name == "emisor_ske") {
        readModel(kEmisorSkeleton);
    } else if (name == "emisor_rigid") {
        readModel(kEmisorRigid);
    } else if (name == "frecuencia") {
        e.frequencyMin = getFloat(attributes, "min", 0.0f);
        e.frequencyMax = getFloat(attributes, "max", 0.0f);
    } else if (name == "alpha") {
        e.alphaTop = getFloat(attributes, "top", 1.0f);
        e.fadeInFraction = getFloat(attributes, "inicio", 0.0f);
        e.fadeOutFraction = getFloat(attributes, "final", 1.0f);
    } else if (name == "direccion") {
        // A short vector reads its missing numbers as 0; without one the
        // emitter keeps the direction it inherited.
        const auto vector = attributes.find("vector");
        const std::vector<float> values =
            vector != attributes.end() ? parseFloats(vector->second) : std::vector<float>();
        if (values.size() < 3) {
            reportIssue("\"direccion\" needs three numbers: \"" +
                        (vector != attributes.end() ? vector->second : std::string()) + "\"");
        }
        if (vector != attributes.end()) {
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            for (std::size_t i = 0; i < values.size() && i < 3; ++i) {
                xyz[i] = values[i];
            }
            e.direction = Vec3(xyz[0], xyz[1], xyz[2]);
        }
        e.yawSpread = getFloat(attributes, "yaw", 0.0f);
        e.pitchSpread = getFloat(attributes, "pitch", 0.0f);
    } else if (name == "velocidad") {
        e.speedMin = getFloat(attributes, "min", 0.0f);
        e.speedMax = getFloat(attributes, "max", 0.0f);
    } else if (name == "vida") {
        lifeMin_ = getFloat(attributes, "min", 0.0f);
        lifeMax_ = getFloat(attributes, "max", 0.0f);
        infinito_ = getBool(attributes, "infinito", true);
    }
}

void XMLEfecto::onEndElement(const std::string& name) {
    if (name == "emisor" || name == "emisor_ske" || name == "emisor_rigid") {
        emitters_.push_back(current_);
    }
}
