#pragma once

struct FT_LibraryRec_;

namespace engine {

// One FreeType library instance, opened on construction and closed with the object. Faces made from it
// hold it through a shared pointer, so it closes after the last of them. Not thread-safe: one owner uses
// it from one thread.
class FreeTypeLibrary {
public:
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    // Null when FreeType could not start (logged).
    FT_LibraryRec_* get() const { return library_; }

private:
    FT_LibraryRec_* library_ = nullptr;
};

}  // namespace engine
