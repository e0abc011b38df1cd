#pragma once

#include <string>
#include <vector>

namespace engine {

// Where the file utilities get bytes before they look at the disk themselves: the library's file layer
// (loose files and pack archives) installs one at start-up. Every name is passed exactly as the caller
// of the file utilities gave it, or as a full path where the method says so. Calls may come from any
// thread that reads files (loader threads too).
class FileSource {
public:
    virtual ~FileSource() = default;

    // The whole content of `name` into `out`; false (and `out` left empty) when the source has no such
    // file or cannot give its bytes.
    virtual bool load(const std::string& name, std::vector<unsigned char>& out) = 0;
    // Whether `load` would find `name` (open and close, no read).
    virtual bool exists(const std::string& name) = 0;
    // Whether the packs hold `name` (below the package root); full-path resolution asks this.
    virtual bool existsInPack(const std::string& name) = 0;
    // The root that pack element names are taken relative to.
    virtual void setPackageRoot(const std::string& root) = 0;
    // Opens the pack list file at `fullPath`; true when the list opened.
    virtual bool loadPackageList(const std::string& fullPath) = 0;
};

}  // namespace engine
