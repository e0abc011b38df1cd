// Decodes arbitrary stored bytes as each kind of value, and stores and reads them back through a real
// store: whatever a damaged or foreign database holds reads as a value, never past its bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    const std::vector<unsigned char> stored(data, data + size);
    for (int kind = 0; kind <= 6; ++kind) {
        engine::KeyValueStore::decodeInteger(static_cast<engine::KeyValueStore::Kind>(kind), stored);
        engine::KeyValueStore::decodeReal(static_cast<engine::KeyValueStore::Kind>(kind), stored);
    }
    static engine::KeyValueStore* store = [] {
        auto* s = new engine::KeyValueStore();
        s->open("/tmp/store-fuzz-" + std::to_string(getpid()) + ".db");
        return s;
    }();
    store->setDataForKey("k", stored);
    if (store->getDataForKey("k") != stored) abort();
    store->getIntegerForKey("k");
    store->getDoubleForKey("k");
    store->getBoolForKey("k");
    return 0;
}
