// Reads arbitrary bytes as a binary layout file: widgets are built (touching no files outside "fuzz/"),
// and what the dump accepts must build back into the same bytes' meaning without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/ui/UIActionManager.h"
#include "src/engine_ext/UILayoutJsonCoder.h"
#include "src/engine_ext/UILayoutReader.h"

namespace {

void quiet(void*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    UILayoutReader reader;
    reader.widgetFromBytes(data, size, "fuzz/layout.bui", nullptr);
    engine::ui::UIActionManager::getInstance()->releaseActions();
    engine::AutoreleasePool::getCurrent().clear();
    std::string json, error;
    if (!UILayoutReader::DumpToJson(data, size, json, error)) return 0;
    std::vector<unsigned char> rebuilt;
    if (!UILayoutJsonCoder::Build(json, rebuilt, error)) __builtin_trap();  // a dump always builds again
    std::string again;
    if (!UILayoutReader::DumpToJson(rebuilt.data(), rebuilt.size(), again, error) || again != json) __builtin_trap();
    return 0;
}
