// Serves arbitrary bytes as both of the actor registry's tables ("res/actorinfo.csv" and
// "localize.csv") and looks up templates, names and texts: cut cells, missing columns and odd
// numbers must give neutral results within the bytes really there.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/actor/ActorSystem.h"

namespace {
void quiet(void*, const char*) {}

bool WriteAll(const std::string& path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

// A resource root of this process with config/ and config/res/.
const std::string& Root() {
    static const std::string root = [] {
        const std::string r = "/tmp/actor-tables-fuzz-" + std::to_string(getpid());
        mkdir(r.c_str(), 0755);
        mkdir((r + "/config").c_str(), 0755);
        mkdir((r + "/config/res").c_str(), 0755);
        std::atexit([] {
            const std::string base = "/tmp/actor-tables-fuzz-" + std::to_string(getpid());
            std::remove((base + "/config/res/actorinfo.csv").c_str());
            std::remove((base + "/config/localize.csv").c_str());
            rmdir((base + "/config/res").c_str());
            rmdir((base + "/config").c_str());
            rmdir(base.c_str());
        });
        return r;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    const std::string& root = Root();
    if (!WriteAll(root + "/config/res/actorinfo.csv", data, size) ||
        !WriteAll(root + "/config/localize.csv", data, size))
        return 0;
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);

    ActorSystem system;
    system.InitActorTemplInfo();
    for (int id : {0, 1, 2, 1001, 2030, 13500, -1}) {
        if (const ActorTemplInfo* templ = system.GetActorTemplInfo(id)) (void)templ->m_strName.size();
        (void)system.GetArmatureFile(id);
        for (int anim = -1; anim <= EMaxAnim; ++anim)
            (void)system.GetAnimName(id, anim % 9, static_cast<ELogicAnim>(anim));
    }
    const char* keys[] = {"ReLoad", "Title", "AutoUpdate", "IsNewApp", "a", ""};
    for (const char* section : keys)
        for (const char* key : keys) (void)std::string(system.GetLocalizeInfo(section, key));
    return 0;
}
