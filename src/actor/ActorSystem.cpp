/*
 * Looks up actor templates and localised texts, loading each table on demand, and builds resource
 * file names for the preload, purge and reload calls on IActorResources. It also keeps a two-stage
 * queue: an actor enters the waiting list with one reference, RefreshReload moves it to the ready
 * list once it answers that it can be rebuilt, and Tick rebuilds ready actors one by one and drops
 * the reference. Calls on an actor can come back and change the lists, so the walks work on copies
 * or take the actor out first.
 */
#include "src/actor/ActorSystem.h"

#include <algorithm>
#include <climits>

#include "engine/files/FileUtils.h"
#include "src/actor/ActorAnimName.h"
#include "src/actor/IActorResources.h"
#include "src/actor/IReloadActor.h"
#include "src/common/RuntimeServices.h"
#include "src/engine_ext/TextureLoadingState.h"
#include "src/storage/tables/ZCsv.h"

namespace {
const char* kTemplateTable = "res/actorinfo.csv";
const char* kLocalizeTable = "localize.csv";
const char* kDefaultPath = "monster/xuanzhuanguai";
const char* kNoText = " ";
const size_t kLocalizeCell = 64;  // 63 bytes and the terminator
const int kArmatureKind = 2;
const int kTesselKind = 1;
const float kRefreshPeriod = 10.0f;
const float kReloadPeriod = 0.1f;

std::string ArmatureFile(const std::string& path, const std::string& name) {
    return "animations/armature/" + path + "/" + name + ".barmature";
}

// Releases the references of a list walk's copy.
struct RetainedCopy {
    // Each actor is retained for the whole walk, so one that leaves the queue midway is still
    // alive when its turn comes.
    explicit RetainedCopy(const std::vector<IReloadActor*>& list) : actors(list) {
        for (IReloadActor* a : actors) a->RetainActor();
    }
    ~RetainedCopy() {
        for (IReloadActor* a : actors) a->ReleaseActor();
    }
    std::vector<IReloadActor*> actors;
};
}  // namespace

ActorSystem* ActorSystem::Instance() {
    return RuntimeServices::Find(&RuntimeServices::actorSystem, "ActorSystem::Instance");
}

ActorSystem::ActorSystem(IActorResources* resources) : m_pResources(resources) {}

ActorSystem::~ActorSystem() {
    ClearReLoadActor();
}

ActorTemplInfo* ActorSystem::GetActorTemplInfo(int id) {
    if (m_templates.empty()) InitActorTemplInfo();
    const auto it = m_templates.find(id);
    return it == m_templates.end() ? nullptr : it->second.get();
}

bool ActorSystem::InitActorTemplInfo() {
    if (!m_templates.empty()) return true;
    ZCsv csv(kTemplateTable);
    return ActorTemplInfo::LoadTable(csv, m_templates);
}

const char* ActorSystem::GetPathByBodyId(int bodyId) {
    const ActorTemplInfo* templ = GetActorTemplInfo(bodyId);
    return templ ? templ->m_strPath.c_str() : kDefaultPath;
}

std::string ActorSystem::GetArmatureFile(int bodyId) {
    // Without a template the default path serves as both folder and file name; path "a" with
    // armature name "b" gives "animations/armature/a/b.barmature".
    const std::string path = GetPathByBodyId(bodyId);
    const ActorTemplInfo* templ = GetActorTemplInfo(bodyId);
    return ArmatureFile(path, templ && !templ->m_strArmatureName.empty() ? templ->m_strArmatureName : path);
}

std::string ActorSystem::GetAnimName(int bodyId, int dir, ELogicAnim anim) {
    const ActorTemplInfo* templ = GetActorTemplInfo(bodyId);
    static const std::string kNoPrefix;
    // Only frame-part sprites prefix their animation names; for an armature the name column is
    // left out of them.
    const std::string& prefix = templ && templ->m_iKind == kTesselKind ? templ->m_strArmatureName : kNoPrefix;
    return ActorAnimName(prefix, bodyId, dir, anim);
}

const char* ActorSystem::GetLocalizeInfo(const char* section, const char* key) {
    if (!section || !key || !*section || !*key) return kNoText;
    if (m_localize.empty()) InitLocalizeInfo();
    const auto it = m_localize.find(std::string(section) + "." + key);
    return it == m_localize.end() ? kNoText : it->second.c_str();
}

bool ActorSystem::InitLocalizeInfo() {
    if (!m_localize.empty()) return true;
    ZCsv csv(kLocalizeTable);
    char section[kLocalizeCell], key[kLocalizeCell], text[kLocalizeCell];
    while (!csv.IsEnd()) {
        csv.ReadString(section, sizeof(section));
        csv.ReadString(key, sizeof(key));
        csv.ReadString(text, sizeof(text));
        csv.ReadLine();
        // A row with an empty cell is skipped, and a repeated section and key takes the later
        // text.
        if (section[0] && key[0] && text[0]) m_localize[std::string(section) + "." + key] = text;
    }
    return csv.GetLength() > 0;
}

int ActorSystem::SpawnOid() {
    m_iOid = NextOid(m_iOid);
    return m_iOid;
}

int ActorSystem::NextOid(int last) {
    // Checked before adding, since INT_MAX + 1 would overflow; a negative last id also restarts at
    // 1, and 0 gives 1.
    return last < 0 || last == INT_MAX ? 1 : last + 1;
}

bool ActorSystem::FileExists(const std::string& file) const {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->isFileExist(files->fullPathForFilename(file));
}

bool ActorSystem::PreLoadRes(int bodyId) {
    const ActorTemplInfo* templ = GetActorTemplInfo(bodyId);
    if (!templ || !m_pResources) return false;
    if (templ->m_iKind == kTesselKind) {
        m_pResources->PreLoadTesselSprite(templ->m_strPath, bodyId, templ->m_iHue);
        return true;
    }
    // The columns as they are, even empty: a preload names the file exactly as the table does.
    const std::string file = ArmatureFile(templ->m_strPath, templ->m_strArmatureName);
    if (!FileExists(file) || m_pResources->IsDataLoading()) return false;
    // Raised before the load starts: completion clears the flag, so raising it afterwards could
    // leave it set if the load finished inside the call.
    m_pResources->SetDataLoading(true);
    m_pResources->AddArmatureFileAsync(file, templ->m_iHue);
    return true;
}

bool ActorSystem::TryPurgeRes(int bodyId) {
    const ActorTemplInfo* templ = GetActorTemplInfo(bodyId);
    if (!templ || templ->m_iKind != kArmatureKind || !m_pResources) return false;
    const std::string file = ArmatureFile(templ->m_strPath, templ->m_strArmatureName);
    return FileExists(file) && m_pResources->TryPurgeArmature(file, templ->m_iHue);
}

bool ActorSystem::CanReLoad(int bodyId, int visualKind, int hue) {
    if (bodyId == 0 || visualKind != kArmatureKind || !m_pResources) return false;
    const std::string file = GetArmatureFile(bodyId);
    if (!FileExists(file)) return false;
    // Asked for on each call that gets this far, so the first answer may be false while the load
    // runs and a later one true.
    m_pResources->AddArmatureFile(file, hue);
    return m_pResources->IsArmatureLoadFinish(file, hue);
}

bool ActorSystem::IsListed(const IReloadActor* actor) const {
    return std::find(m_vWaiting.begin(), m_vWaiting.end(), actor) != m_vWaiting.end() ||
           std::find(m_vReady.begin(), m_vReady.end(), actor) != m_vReady.end();
}

bool ActorSystem::AddReLoadActor(IReloadActor* actor) {
    if (!actor || IsListed(actor)) return false;
    actor->RetainActor();
    m_vWaiting.push_back(actor);
    return true;
}

void ActorSystem::RefreshReload() {
    // Over a retained copy: an actor's answer may change the lists.
    const RetainedCopy walk(m_vWaiting);
    const auto waiting = [this](IReloadActor* a) { return std::find(m_vWaiting.begin(), m_vWaiting.end(), a); };
    for (IReloadActor* actor : walk.actors) {
        // An earlier actor's answer may have taken this one off the list; then it is not asked.
        if (waiting(actor) == m_vWaiting.end() || !actor->CanReLoad()) continue;
        const auto it = waiting(actor);  // looked up again: the answer may have changed the lists
        if (it == m_vWaiting.end()) continue;
        m_vWaiting.erase(it);
        m_vReady.push_back(actor);  // its reference moves with it
    }
}

void ActorSystem::Tick(float dt) {
    m_fRefreshTimer += dt;
    // The refresh comes before the rebuild, so an actor found ready here can be rebuilt in this
    // same call if the reload timer is due.
    if (m_fRefreshTimer > kRefreshPeriod || g_bIsLoadTextureFinish) {
        RefreshReload();
        m_fRefreshTimer = 0.0f;
        g_bIsLoadTextureFinish = false;
    }
    m_fReloadTimer += dt;
    if (m_fReloadTimer < kReloadPeriod) return;
    // Set to zero rather than reduced by the period, so a long frame of 0.5 s still gives one
    // rebuild, not five.
    m_fReloadTimer = 0.0f;
    if (m_vReady.empty()) return;
    // Out of the list before the rebuild: its "reload_ok" handler may queue it again or clear the queue.
    IReloadActor* actor = m_vReady.front();
    m_vReady.erase(m_vReady.begin());
    actor->TryReLoad();
    // The queue's reference is dropped last, which keeps the actor alive through its own rebuild.
    actor->ReleaseActor();
}

void ActorSystem::ClearReLoadActor() {
    // Both lists are emptied before the first release, so a release that reaches back into the
    // queue can't disturb this loop, and an actor added meanwhile stays queued.
    std::vector<IReloadActor*> all;
    all.swap(m_vWaiting);
    all.insert(all.end(), m_vReady.begin(), m_vReady.end());
    m_vReady.clear();
    for (IReloadActor* actor : all) actor->ReleaseActor();
}
