#pragma once

namespace engine {

// What a node draws into while the director walks the scene. The renderer derives from it; the
// counter lets tests and the host see what a frame walked.
class DrawContext {
public:
    virtual ~DrawContext() = default;

    // Visible nodes whose draw ran since the counter was last reset.
    unsigned long long drawnNodes = 0;
};

}  // namespace engine
