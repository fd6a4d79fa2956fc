/*
 * Fills one working emitter record from the elements the parser reports, and copies it into the
 * emitter list at each emitter's end tag. The record is never reset, so each emitter starts from
 * the previous one's values, and elements standing before an emitter's start tag also shape it.
 * "vida" writes effect-wide fields instead of the record.
 */
#include "world/XMLEfecto.h"

void XMLEfecto::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    TEmisorData& e = current_;
    // The skeleton and rigid emitters read the same attributes and differ only in kind.
    auto readModel = [&](int kind) {
        e.kind = kind;
        e.modelName = getString(attributes, "entidad_name", "");
        e.modelGroup = getString(attributes, "entidad_grupo", "");
        e.animation = getString(attributes, "animacion", "");
        e.modelLife = readFloat(name, attributes, "vida", 1.0f);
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
        e.frequencyMin = readFloat(name, attributes, "min", 0.0f);
        e.frequencyMax = readFloat(name, attributes, "max", 0.0f);
    } else if (name == "alpha") {
        e.alphaTop = readFloat(name, attributes, "top", 1.0f);
        e.fadeInFraction = readFloat(name, attributes, "inicio", 0.0f);
        e.fadeOutFraction = readFloat(name, attributes, "final", 1.0f);
    } else if (name == "direccion") {
        // A faulty vector reads 0 where it lacks a number; without one the
        // emitter keeps the direction it inherited.
        if (attributes.count("vector") == 0) {
            reportIssue("<direccion> has no 'vector'; the emitter keeps the direction it had");
        } else {
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            readNumbers(name, attributes, "vector", 3, xyz);
            e.direction = Vec3(xyz[0], xyz[1], xyz[2]);
        }
        e.yawSpread = readFloat(name, attributes, "yaw", 0.0f);
        e.pitchSpread = readFloat(name, attributes, "pitch", 0.0f);
    } else if (name == "velocidad") {
        e.speedMin = readFloat(name, attributes, "min", 0.0f);
        e.speedMax = readFloat(name, attributes, "max", 0.0f);
    } else if (name == "vida") {
        lifeMin_ = readFloat(name, attributes, "min", 0.0f);
        lifeMax_ = readFloat(name, attributes, "max", 0.0f);
        // infinito defaults to true when the attribute is absent, so a vida with only min and max
        // still marks the effect infinite.
        infinito_ = readBool(name, attributes, "infinito", true);
    }
}

void XMLEfecto::onEndElement(const std::string& name) {
    if (name == "emisor" || name == "emisor_ske" || name == "emisor_rigid") {
        // The copy is taken at the end tag, so children nested inside the emitter element count
        // toward it.
        emitters_.push_back(current_);
    }
}
