#pragma once

// Reading the point attributes of the collision data files, shared by their
// two loaders: numbers separated by blanks, as many as the value needs.

#include "base/Math.h"
#include "base/XMLParser.h"

#include <string>

class CXMLCollisionValues : public CXMLParser {
protected:
    // Reads `count` numbers (3 or 4) of an attribute into out. An absent
    // attribute, a token that is no number and a number missing read 0: the
    // element stays, and the report gives the numbers used. A "nan", an
    // "inf" or a number beyond a float would give a volume or a height that
    // is none: false, and the report says `leftOut` is left out.
    bool readPoint(const std::string& element, const XMLAttributes& attributes,
                   const std::string& key, int count, Vec4& out, const std::string& leftOut) {
        return read(element, attributes, key, count, out, leftOut, false);
    }
    // Three numbers as readPoint reads them; a negative size is used as the
    // size it would be without its sign, and said.
    bool readSize(const std::string& element, const XMLAttributes& attributes,
                  const std::string& key, Vec4& out, const std::string& leftOut) {
        return read(element, attributes, key, 3, out, leftOut, true);
    }

private:
    bool read(const std::string& element, const XMLAttributes& attributes, const std::string& key,
              int count, Vec4& out, const std::string& leftOut, bool size);
};
