#pragma once

// Rigid animations by file name under "./data/skeletors/", each parsed on
// first request and owned here until clear(). A file that cannot be read is
// logged and cached as an empty record.

#include <map>
#include <memory>
#include <string>

struct TRigidAnimData;

class CRigidAnimCache {
public:
    CRigidAnimCache();
    ~CRigidAnimCache();
    CRigidAnimCache(const CRigidAnimCache&) = delete;
    CRigidAnimCache& operator=(const CRigidAnimCache&) = delete;

    // Folder the names are relative to, ending in '/'.
    void setFolder(const std::string& folder) { folder_ = folder; }

    // Never null.
    TRigidAnimData* get(const std::string& name);
    void clear();

private:
    std::map<std::string, std::unique_ptr<TRigidAnimData>> records_;
    std::string folder_ = "./data/skeletors/";
};
