#include "world/XMLExplosiones.h"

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
        d.relevancia = getInt(a, "relevancia", 0);
    } else if (name == "vida") {
        d.lifeMin = getFloat(a, "min", 0.0f);
        d.lifeMax = getFloat(a, "max", 0.0f);
        if (d.lifeMax < d.lifeMin) {
            reportIssue("<vida> of '" + d.name + "': max is below min");
        }
    } else if (name == "vibracion") {
        d.hasVibration = true;
        d.vibrationValue = getFloat(a, "value", 0.0f);
        d.vibrationTime = getFloat(a, "tiempo", 0.0f);
        d.vibrationFadeIn = getFloat(a, "inicio", 0.0f);
        d.vibrationFadeOut = getFloat(a, "final", 1.0f);
    } else if (name == "impacto_camara") {
        d.cameraImpact = getBool(a, "value", false);
    } else if (name == "efecto") {
        d.hasEffect = true;
        d.effectName = getString(a, "name", "");
        d.effectCountMin = getInt(a, "num_eff_min", 1);
        d.effectCountMax = getInt(a, "num_eff_max", 1);
        d.originRadius = getFloat(a, "radio_origen", 0.0f);
        d.effectTime = getFloat(a, "tiempo", 0.0f);
        d.sound = getString(a, "sonido", "");
        if (d.effectCountMin < 1 || d.effectCountMax < d.effectCountMin) {
            // A count of 0 would make the burst interval infinite.
            d.effectCountMin = std::max(d.effectCountMin, 1);
            d.effectCountMax = std::max(d.effectCountMax, d.effectCountMin);
            reportIssue("<efecto> of '" + d.name + "': num_eff_min must be at least 1 and not " +
                        "above num_eff_max; read as " + std::to_string(d.effectCountMin) + " to " +
                        std::to_string(d.effectCountMax));
        }
    } else if (name == "post") {
        d.postTimeSpan = getFloat(a, "tiempo", 0.0f);
        d.postFadeIn = getFloat(a, "inicio", 0.0f);
        d.postFadeOut = getFloat(a, "final", 1.0f);
    } else if (name == "post_i") {
        fillFinal_ = false;
    } else if (name == "post_f") {
        fillFinal_ = true;
    } else if (name == "god_ray") {
        d.hasGodRays = true;
        TExplosionData::PostSet& set = fillFinal_ ? d.godRaysFinal : d.godRaysInitial;
        set.decay = getFloat(a, "decay", 0.0f);
        set.density = getFloat(a, "densidad", 0.0f);
        set.weight = getFloat(a, "weight", 0.0f);
        set.exposure = getFloat(a, "exposure", 0.0f);
    } else if (name == "radial") {
        d.hasRadialBlur = true;
        (fillFinal_ ? d.radialFinal : d.radialInitial) = getFloat(a, "strength", 0.0f);
    }
}

void CXMLExplosiones::onEndElement(const std::string& name) {
    if (name == "explosion") {
        definitions_[current_.name] = current_;
        resetCurrent();
    }
}
