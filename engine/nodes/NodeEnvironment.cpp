/*
 * Provides the one shared environment, built on the first call of get, and keeps its list of
 * companions.
 */
#include "engine/nodes/NodeEnvironment.h"

#include <algorithm>

namespace engine {

NodeEnvironment& NodeEnvironment::get() {
    static NodeEnvironment environment;
    return environment;
}

void NodeEnvironment::addCompanion(NodeCompanion* companion) {
    // A companion listed twice would hear each pause, resume and cleanup twice.
    if (companion && std::find(companions.begin(), companions.end(), companion) == companions.end()) {
        companions.push_back(companion);
    }
}

void NodeEnvironment::removeCompanion(NodeCompanion* companion) {
    companions.erase(std::remove(companions.begin(), companions.end(), companion), companions.end());
}

}  // namespace engine
