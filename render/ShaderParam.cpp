/*
 * Turns render.xml parameter entries into typed effect values and back. createShaderParam picks a
 * concrete class from the type word, parseValue fills it from text, apply pushes it to an effect
 * under its name, and writeXml emits a Param block through openParam. Colour and ambient-cube
 * values are read on a 0..255 scale and held divided by 255; writeXml multiplies back and rounds,
 * so a byte read in is written out as the same byte. equals compares class and value, and clone
 * copies both name and value.
 */
#include "render/ShaderParam.h"

#include "base/Parse.h"
#include "base/XMLWriter.h"
#include "platform/Effect.h"

#include <cmath>
#include <vector>

namespace {

// Opens the "Param" block every class writes; the caller adds "value".
void openParam(ZormXMLWriter& writer, const IShaderParam& param) {
    // Left open so each writeXml can add its "value" before closing it; every writeXml here pairs
    // this call with exactly one closeBlock.
    writer.openBlock("Param");
    writer.addParam("name", param.name);
    writer.addParam("type", param.typeWord());
}

std::vector<int> scaledTo255(const float* values, int count) {
    std::vector<int> scaled;
    for (int i = 0; i < count; ++i) {
        // Rounds to nearest instead of truncating: 128 is held as 128/255 ≈ 0.50196, and that
        // times 255 in float can land a hair below 128, which truncation would turn into 127.
        scaled.push_back(static_cast<int>(std::lround(values[i] * 255.0f)));
    }
    return scaled;
}

}  // namespace

std::unique_ptr<IShaderParam> createShaderParam(const std::string& typeWord,
                                                const std::string& name) {
    // Exact, case-sensitive match on the word; any other word, including one that differs only in
    // case, yields null, which the caller must check.
    if (typeWord == "float") {
        return std::make_unique<TShaderParamFLOAT>(name);
    }
    if (typeWord == "color") {
        return std::make_unique<TShaderParamColor>(name);
    }
    if (typeWord == "vector3") {
        return std::make_unique<TShaderParamVECTOR3>(name);
    }
    if (typeWord == "ambient_map") {
        return std::make_unique<TShaderParamAMBIENTMAP>(name);
    }
    return nullptr;
}

// --- float ---

void TShaderParamFLOAT::apply(CEffect& effect) const {
    effect.setFloat(name, value);
}

bool TShaderParamFLOAT::parseValue(const std::string& text) {
    // True only when scanNumbers reports the whole text read as the single number this class
    // needs.
    return scanNumbers(text, 1, &value) == NumberList::kWhole;
}

bool TShaderParamFLOAT::equals(const IShaderParam& other) const {
    const auto* o = dynamic_cast<const TShaderParamFLOAT*>(&other);
    return o != nullptr && o->value == value;
}

void TShaderParamFLOAT::writeXml(ZormXMLWriter& writer) const {
    openParam(writer, *this);
    writer.addParam("value", value);
    writer.closeBlock();
}

std::unique_ptr<IShaderParam> TShaderParamFLOAT::clone() const {
    return std::make_unique<TShaderParamFLOAT>(*this);
}

// --- colour ---

void TShaderParamColor::apply(CEffect& effect) const {
    effect.setFloatArray(name, &value[0], 4);
}

bool TShaderParamColor::parseValue(const std::string& text) {
    float rgba[4];
    // The value is replaced even when the text is incomplete; the bool only reports that. Example:
    // "255 128 0 255" gives (1, 0.502, 0, 1).
    const bool whole = scanNumbers(text, 4, rgba) == NumberList::kWhole;
    value = Vec4(rgba[0], rgba[1], rgba[2], rgba[3]) / 255.0f;
    return whole;
}

bool TShaderParamColor::equals(const IShaderParam& other) const {
    const auto* o = dynamic_cast<const TShaderParamColor*>(&other);
    return o != nullptr && o->value == value;
}

void TShaderParamColor::writeXml(ZormXMLWriter& writer) const {
    openParam(writer, *this);
    writer.addParam("value", scaledTo255(&value[0], 4));
    writer.closeBlock();
}

std::unique_ptr<IShaderParam> TShaderParamColor::clone() const {
    return std::make_unique<TShaderParamColor>(*this);
}

// --- vector ---

void TShaderParamVECTOR3::apply(CEffect& effect) const {
    effect.setFloatArray(name, &value[0], 3);
}

bool TShaderParamVECTOR3::parseValue(const std::string& text) {
    float xyz[3];
    const bool whole = scanNumbers(text, 3, xyz) == NumberList::kWhole;
    value = Vec3(xyz[0], xyz[1], xyz[2]);
    return whole;
}

bool TShaderParamVECTOR3::equals(const IShaderParam& other) const {
    const auto* o = dynamic_cast<const TShaderParamVECTOR3*>(&other);
    return o != nullptr && o->value == value;
}

void TShaderParamVECTOR3::writeXml(ZormXMLWriter& writer) const {
    openParam(writer, *this);
    // Written unscaled, unlike colour and ambient cube, because parseValue does not divide vectors
    // by 255.
    writer.addParam("value", std::vector<float>{value.x, value.y, value.z});
    writer.closeBlock();
}

std::unique_ptr<IShaderParam> TShaderParamVECTOR3::clone() const {
    return std::make_unique<TShaderParamVECTOR3>(*this);
}

// --- ambient cube ---

void TShaderParamAMBIENTMAP::apply(CEffect& effect) const {
    effect.setFloatArray(name, values, kCount);
}

bool TShaderParamAMBIENTMAP::parseValue(const std::string& text) {
    const bool whole = scanNumbers(text, kCount, values) == NumberList::kWhole;
    for (float& v : values) {
        v /= 255.0f;
    }
    return whole;
}

bool TShaderParamAMBIENTMAP::equals(const IShaderParam& other) const {
    // Comparing an object with itself skips the 18-element loop.
    if (&other == this) {
        return true;
    }
    const auto* o = dynamic_cast<const TShaderParamAMBIENTMAP*>(&other);
    if (o == nullptr) {
        return false;
    }
    for (int i = 0; i < kCount; ++i) {
        if (o->values[i] != values[i]) {
            return false;
        }
    }
    return true;
}

void TShaderParamAMBIENTMAP::writeXml(ZormXMLWriter& writer) const {
    openParam(writer, *this);
    writer.addParam("value", scaledTo255(values, kCount));
    writer.closeBlock();
}

std::unique_ptr<IShaderParam> TShaderParamAMBIENTMAP::clone() const {
    return std::make_unique<TShaderParamAMBIENTMAP>(*this);
}
