/*
 * Builds named explosion definitions in one working record, which the end of each explosion stores
 * by name and then resets. The reset keeps the four god-ray and radial values but clears the
 * has-flags, so a later explosion that turns the effect on without giving a set inherits the
 * earlier numbers. fillFinal_ lives outside the record and is never reset between explosions.
 */
#include "world/XMLExplosiones.h"

#include "base/Parse.h"

#include <algorithm>
#include <string>

void CXMLExplosiones::resetCurrent() {
    // Only the values stay: whether an explosion shows god rays or a blur is
    // its own business.
    TExplosionData fresh;
    fresh.godRaysInitial = current_.godRaysInitial;
    fresh.godRaysFinal = current_.godRaysFinal;
    fresh.radialInitial = current_.radialInitial;
    fresh.radialFinal = current_.radialFinal;
    current_ = fresh;
}

void CXMLExplosiones::onStartElement(const std::string& name, const XMLAttributes& a) {
    TExplosionData& d = current_;
    if (name == "explosion") {
        d.name = getString(a, "name", "");
        d.relevancia = readInt(name, a, "relevancia", 0);
    } else if (name == "vida") {
        d.lifeMin = readFloat(name, a, "min", 0.0f);
        d.lifeMax = readFloat(name, a, "max", 0.0f);
        if (d.lifeMax < d.lifeMin) {
            // Kept as written: a life is drawn between the two either way.
            reportValue(name, "max", "at least min (" + formatNumbers(&d.lifeMin, 1) + ")",
                        formatNumbers(&d.lifeMax, 1),
                        "lives are drawn between " + formatNumbers(&d.lifeMax, 1) + " and " +
                            formatNumbers(&d.lifeMin, 1) + " s");
        }
    } else if (name == "vibracion") {
        // hasVibration is set by the element being present, even when value reads 0.
        d.hasVibration = true;
        d.vibrationValue = readFloat(name, a, "value", 0.0f);
        d.vibrationTime = readFloat(name, a, "tiempo", 0.0f);
        d.vibrationFadeIn = readFloat(name, a, "inicio", 0.0f);
        d.vibrationFadeOut = readFloat(name, a, "final", 1.0f);
    } else if (name == "impacto_camara") {
        d.cameraImpact = readBool(name, a, "value", false);
    } else if (name == "efecto") {
        d.hasEffect = true;
        d.effectName = getString(a, "name", "");
        d.effectCountMin = readInt(name, a, "num_eff_min", 1);
        d.effectCountMax = readInt(name, a, "num_eff_max", 1);
        d.originRadius = readFloat(name, a, "radio_origen", 0.0f);
        d.effectTime = readFloat(name, a, "tiempo", 0.0f);
        d.sound = getString(a, "sonido", "");
        // Worked cases: min 0 with max 0 becomes 1 to 1, and min 3 with max 2 becomes 3 to 3. Each
        // is reported.
        if (d.effectCountMin < 1 || d.effectCountMax < d.effectCountMin) {
            // A count of 0 would make the burst interval infinite.
            d.effectCountMin = std::max(d.effectCountMin, 1);
            d.effectCountMax = std::max(d.effectCountMax, d.effectCountMin);
            reportIssue("<efecto> of '" + d.name + "': num_eff_min must be at least 1 and not " +
                        "above num_eff_max; " + std::to_string(d.effectCountMin) + " to " +
                        std::to_string(d.effectCountMax) + " used");
        }
    } else if (name == "post") {
        d.postTimeSpan = readFloat(name, a, "tiempo", 0.0f);
        d.postFadeIn = readFloat(name, a, "inicio", 0.0f);
        d.postFadeOut = readFloat(name, a, "final", 1.0f);
    } else if (name == "post_i") {
        fillFinal_ = false;
    } else if (name == "post_f") {
        fillFinal_ = true;
    } else if (name == "god_ray") {
        d.hasGodRays = true;
        // The chosen set is overwritten field by field, so a god_ray lacking an attribute writes 0
        // there rather than keeping the inherited value.
        TExplosionData::PostSet& set = fillFinal_ ? d.godRaysFinal : d.godRaysInitial;
        set.decay = readFloat(name, a, "decay", 0.0f);
        set.density = readFloat(name, a, "densidad", 0.0f);
        set.weight = readFloat(name, a, "weight", 0.0f);
        set.exposure = readFloat(name, a, "exposure", 0.0f);
    } else if (name == "radial") {
        d.hasRadialBlur = true;
        (fillFinal_ ? d.radialFinal : d.radialInitial) = readFloat(name, a, "strength", 0.0f);
    }
}

void CXMLExplosiones::onEndElement(const std::string& name) {
    if (name == "explosion") {
        // Assigning through the map replaces any earlier definition of the same name. resetCurrent
        // runs only after the copy, so the stored definition keeps its flags.
        definitions_[current_.name] = current_;
        resetCurrent();
    }
}
