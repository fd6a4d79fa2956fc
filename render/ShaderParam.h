#pragma once

#include "base/Math.h"

#include <memory>
#include <string>

class CEffect;
class ZormXMLWriter;

// A named effect parameter value: the defaults of the level's render.xml and
// the per-object overrides of render items (an entity's "rim_multiplier",
// a particle's "alpha_multiplier") are all of this kind.
class IShaderParam {
public:
    explicit IShaderParam(std::string paramName) : name(std::move(paramName)) {}
    virtual ~IShaderParam() = default;

    // Sets the value on the effect under the name.
    virtual void apply(CEffect& effect) const = 0;
    // Reads the value from its render.xml text. False when the text is not
    // the numbers the value needs; a number it lacks or cannot read is 0.
    virtual bool parseValue(const std::string& text) = 0;
    // True when the other is of the same class and holds the same value.
    virtual bool equals(const IShaderParam& other) const = 0;
    // A "Param" block with "name", "type" and "value".
    virtual void writeXml(ZormXMLWriter& writer) const = 0;
    // The render.xml type word: "float", "color", "vector3", "ambient_map".
    virtual const char* typeWord() const = 0;
    virtual std::unique_ptr<IShaderParam> clone() const = 0;

    std::string name;
};

// The class a render.xml type word names; null for an unknown word.
std::unique_ptr<IShaderParam> createShaderParam(const std::string& typeWord,
                                                const std::string& name);

class TShaderParamFLOAT : public IShaderParam {
public:
    explicit TShaderParamFLOAT(std::string paramName, float initial = 0.0f)
        : IShaderParam(std::move(paramName)), value(initial) {}
    void apply(CEffect& effect) const override;
    bool parseValue(const std::string& text) override;
    bool equals(const IShaderParam& other) const override;
    void writeXml(ZormXMLWriter& writer) const override;
    const char* typeWord() const override { return "float"; }
    std::unique_ptr<IShaderParam> clone() const override;

    float value;
};

// Written as four numbers from 0 to 255; held as 0..1.
class TShaderParamColor : public IShaderParam {
public:
    explicit TShaderParamColor(std::string paramName)
        : IShaderParam(std::move(paramName)), value(0.0f, 0.0f, 0.0f, 1.0f) {}
    void apply(CEffect& effect) const override;
    bool parseValue(const std::string& text) override;
    bool equals(const IShaderParam& other) const override;
    void writeXml(ZormXMLWriter& writer) const override;
    const char* typeWord() const override { return "color"; }
    std::unique_ptr<IShaderParam> clone() const override;

    Vec4 value;
};

class TShaderParamVECTOR3 : public IShaderParam {
public:
    explicit TShaderParamVECTOR3(std::string paramName)
        : IShaderParam(std::move(paramName)), value(0.0f) {}
    void apply(CEffect& effect) const override;
    bool parseValue(const std::string& text) override;
    bool equals(const IShaderParam& other) const override;
    void writeXml(ZormXMLWriter& writer) const override;
    const char* typeWord() const override { return "vector3"; }
    std::unique_ptr<IShaderParam> clone() const override;

    Vec3 value;
};

// An ambient cube: RGB for +X, -X, +Y, -Y, +Z, -Z, written on a 0..255 scale.
class TShaderParamAMBIENTMAP : public IShaderParam {
public:
    static constexpr int kCount = 18;
    explicit TShaderParamAMBIENTMAP(std::string paramName) : IShaderParam(std::move(paramName)) {}
    void apply(CEffect& effect) const override;
    bool parseValue(const std::string& text) override;
    bool equals(const IShaderParam& other) const override;
    void writeXml(ZormXMLWriter& writer) const override;
    const char* typeWord() const override { return "ambient_map"; }
    std::unique_ptr<IShaderParam> clone() const override;

    float values[kCount] = {};
};
