#pragma once

// Reads a particle core file: "core" elements named by "name", each filled
// by "duracion", "rotacion_speed", "tamanyo_inicial", "tamanyo_final",
// "gravedad", "color_inicial" and "color_final" (colours as four numbers
// 0..255), and one "textura" for the whole file. The record carries over
// from one core to the next, so a core inherits what it does not set.
// A value that cannot be read is reported with the value used: a colour
// short of numbers is opaque black where it lacks them.

#include "base/XMLParser.h"
#include "render/CoreParticle.h"

#include <vector>

class XMLCoreParticle : public CXMLParser {
public:
    XMLCoreParticle() = default;

    const std::vector<TCoreParticle>& getCores() const { return cores_; }
    // The "textura" value as written; empty when the file names none.
    const std::string& getTexture() const { return texture_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    void readColor(const std::string& element, const XMLAttributes& attributes, const char* key,
                   Vec4& out);

    std::vector<TCoreParticle> cores_;
    std::string texture_;
    TCoreParticle current_;
};
