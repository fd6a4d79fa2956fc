/*
 * Fills a TPlayerTuning from "player.xml". State elements go to the shared reader, "animacion"
 * stores a file name, and every other element is matched against one table of float rows and one
 * of int rows, each row naming an element, attribute, member and fallback. Both tables are
 * searched for the same element. After a "balas" element, a negative maximum is clamped to zero.
 */
#include "characters/XMLPlayer.h"

namespace {

// Floats and ints are kept in separate row types, because a pointer to a float member and a
// pointer to an int member have different types.
struct FloatField {
    const char* element;
    const char* attribute;
    float TPlayerTuning::*member;
    float fallback;
};

struct IntField {
    const char* element;
    const char* attribute;
    int TPlayerTuning::*member;
    int fallback;
};

// The fallbacks equal the TPlayerTuning initializers, so an absent element and a missing attribute
// give the same value.
const FloatField kFloats[] = {
    {"inercia", "factor", &TPlayerTuning::inertia, 0.95f},
    {"delay_entre_explosiones", "min", &TPlayerTuning::explosionDelayMin, 0.0f},
    {"delay_entre_explosiones", "max", &TPlayerTuning::explosionDelayMax, 0.0f},
    {"revolver", "tiempo_max", &TPlayerTuning::revolverMaxTime, 10.0f},
    {"revolver", "radio_area", &TPlayerTuning::revolverAreaRadius, 2.5f},
    {"alcance", "lejos", &TPlayerTuning::rangeFar, 30.0f},
    {"alcance", "cerca", &TPlayerTuning::rangeNear, 2.0f},
    {"estampida", "freq_min", &TPlayerTuning::stampedeFreqMin, 1.0f},
    {"estampida", "freq_max", &TPlayerTuning::stampedeFreqMax, 2.0f},
    {"disparos", "tiempo_entre_bala_min", &TPlayerTuning::shotIntervalMin, 0.15f},
    {"disparos", "tiempo_entre_bala_max", &TPlayerTuning::shotIntervalMax, 0.15f},
    {"disparos", "tiempo_para_impacto_bala", &TPlayerTuning::bulletImpactTime, 0.25f},
    {"efecto_audio_inicio", "frecuencia", &TPlayerTuning::startAudioFrequency, 1000.0f},
    {"efecto_audio_inicio", "tiempo", &TPlayerTuning::startAudioTime, 10.0f},
    {"efecto_audio_final", "tiempo", &TPlayerTuning::endAudioTime, 1.0f},
    {"bloqueo", "duracion_normal", &TPlayerTuning::attackSlotCooldown, 1.5f},
    {"bloqueo", "duracion_boss", &TPlayerTuning::blockBossDuration, 1.0f},
    {"caminando", "velocidad", &TPlayerTuning::walkSpeed, 20.0f},
    {"dash", "velocidad", &TPlayerTuning::dashSpeed, 60.0f},
    {"dash", "tiempo", &TPlayerTuning::dashTime, 1.0f},
    {"impacto", "velocidad", &TPlayerTuning::impactSpeed, 60.0f},
    {"impacto", "tiempo", &TPlayerTuning::impactTime, 0.5f},
};

// "revolver" and "bloqueo" have rows here and in kFloats, so one such element sets fields of both
// kinds.
const IntField kInts[] = {
    {"revolver", "danyo", &TPlayerTuning::revolverDamage, 70},
    {"revolver", "danyo_area", &TPlayerTuning::revolverAreaDamage, 40},
    {"balas", "max_balas", &TPlayerTuning::maxBullets, 6},
    {"balas", "num_inicial_balas", &TPlayerTuning::initialBullets, 0},
    {"slots", "num", &TPlayerTuning::attackSlotCount, 3},
    {"vida", "value", &TPlayerTuning::maxLife, 100},
    {"bloqueo", "value", &TPlayerTuning::maxBlock, 40},
};

}  // namespace

void XMLPlayer::resetRecords() {
    tuning_ = TPlayerTuning();
}

void XMLPlayer::onStartElement(const std::string& name, const XMLAttributes& attributes) {
    if (readStateElement(name, attributes, tuning_.states)) {
        return;
    }
    if (name == "animacion") {
        tuning_.animationFile = getString(attributes, "file_definicion", "");
        return;
    }
    // There is no break: an element with several rows, such as "disparos", sets each of its fields
    // in one pass.
    for (const FloatField& field : kFloats) {
        if (name == field.element) {
            tuning_.*field.member = readFloat(name, attributes, field.attribute, field.fallback);
        }
    }
    for (const IntField& field : kInts) {
        if (name == field.element) {
            tuning_.*field.member = readInt(name, attributes, field.attribute, field.fallback);
        }
    }
    // The check follows the reads, so it sees the value just read. For example, max_balas="-3"
    // becomes 0 and is reported.
    if (name == "balas" && tuning_.maxBullets < 0) {
        // The bullet count runs from 0 to the maximum.
        reportIssue("<balas> 'max_balas' " + std::to_string(tuning_.maxBullets) +
                    " is negative; 0 used");
        tuning_.maxBullets = 0;
    }
}
