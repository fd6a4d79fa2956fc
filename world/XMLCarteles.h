#pragma once

// Reads the sign definitions ("carteles.xml"). Elements are recognised by
// name wherever they stand:
//   "path_texturas" value      texture folder prefix for the images after it
//   "cartel" name              a sign; its end tag finishes the definition
//   "tinte" color color_i      final and initial tint, "r g b" on 0..255
//   "imagen" tex mask          one image; its end tag adds it to the sign
//   "posicion" xy x y centrado rotacion offset
//   "dimension" scale | size
// The working image keeps its placement and sizing from one image to the
// next, and the working sign keeps its tint colours from one sign to the
// next: an image without its own "posicion" or "dimension", or a sign
// without its own "tinte", takes the previous one's.

#include "base/XMLParser.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using TColorBytes = std::array<std::uint8_t, 4>;  // R, G, B, A

struct TImagenDef {
    std::string texture;  // full name below the texture folder
    std::string mask;
    float x = 0.0f;
    float y = 0.0f;
    char letterX = ' ';    // ' ', 'L', 'R' or 'C'; any other keeps x
    char letterY = ' ';    // ' ', 'U', 'D' or 'C'; any other keeps y
    float offsetX = 0.0f;  // fractions of the image's natural size
    float offsetY = 0.0f;
    float rotation = 0.0f;  // radians, as written
    bool centred = false;
    bool useScale = false;
    bool naturalSize = true;
    float width = 1.0f;
    float height = 1.0f;
    float scale = 1.0f;
};

struct TCartelDef {
    std::string name;
    TColorBytes tint{255, 255, 255, 255};
    TColorBytes initialTint{255, 255, 255, 255};
    std::vector<TImagenDef> images;
};

class XMLCarteles : public CXMLParser {
public:
    // Finished definitions in file order (a name may repeat; the later wins
    // in the sign manager).
    const std::vector<TCartelDef>& getCarteles() const { return carteles_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;
    void onEndElement(const std::string& name) override;

private:
    void readPosition(const XMLAttributes& attributes);
    void readDimension(const XMLAttributes& attributes);
    // "r g b" on 0..255 into bytes (alpha 255); reported and left as it was
    // when the text does not hold three numbers.
    void readColor(const XMLAttributes& attributes, const std::string& key, TColorBytes& out);

    TImagenDef image_;
    TCartelDef cartel_;
    std::string prefix_;
    std::vector<TCartelDef> carteles_;
};
