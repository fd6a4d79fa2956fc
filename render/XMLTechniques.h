#pragma once

#include "base/XMLParser.h"

#include <string>
#include <vector>

// Reads an effect's technique list: "Technique" elements with "name" and
// "techId", in document order.
class XMLTechniques : public CXMLParser {
public:
    struct Record {
        std::string name;
        int techId = 999999;
        int line = 0;
    };

    const std::vector<Record>& getRecords() const { return records_; }

protected:
    void onStartElement(const std::string& name, const XMLAttributes& attributes) override;

private:
    std::vector<Record> records_;
};
