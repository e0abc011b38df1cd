#pragma once

#include <map>
#include <string>
#include <vector>

#include "src/actor/ActorEnums.h"
#include "src/actor/ActorTemplInfo.h"

class IActorResources;
class IReloadActor;

// The actor registry: the template table ("res/actorinfo.csv"), the localised short texts of the
// library's own screens ("localize.csv"), object ids, and the reload queue that rebuilds armature
// actors whose files were missing or still loading when they were built. Both tables load on
// their first lookup, and again on a lookup while they are empty.
//
// The runtime owns the one instance (its "actor registry"); Instance() answers it. Main thread only.
class ActorSystem {
public:
    // The live runtime's registry, or null (with a log line) when no runtime runs.
    static ActorSystem* Instance();

    // `resources` (not owned, may be null) serves the preload, purge and reload operations; without
    // it they answer false or do nothing.
    explicit ActorSystem(IActorResources* resources = nullptr);
    // Releases the reload queue's references.
    ~ActorSystem();
    ActorSystem(const ActorSystem&) = delete;
    ActorSystem& operator=(const ActorSystem&) = delete;

    void SetResources(IActorResources* resources) { m_pResources = resources; }

    // Templates.
    ActorTemplInfo* GetActorTemplInfo(int id);
    bool InitActorTemplInfo();
    // The template's path, or "monster/xuanzhuanguai" without a template.
    const char* GetPathByBodyId(int bodyId);
    // "animations/armature/<path>/<armature name>.barmature"; the name is the path when the
    // template gives none.
    std::string GetArmatureFile(int bodyId);
    // The name of a logical animation for an actor of this body id facing `dir`.
    std::string GetAnimName(int bodyId, int dir, ELogicAnim anim);

    // Localised texts: " " for a null or empty section or key, and for a missing entry. The text
    // stays valid while the registry lives.
    const char* GetLocalizeInfo(const char* section, const char* key);
    bool InitLocalizeInfo();

    // 1, 2, 3, ... and 1 again after the largest int.
    int SpawnOid();
    // The id after `last`.
    static int NextOid(int last);

    // Preloads the visual of a body id (frame-part sprite data, or one asynchronous armature load
    // at a time); nothing without a template. Answers whether a preload was asked for.
    bool PreLoadRes(int bodyId);
    // Purges an armature template's data; false for other kinds, a missing file or no template.
    bool TryPurgeRes(int bodyId);
    // Whether an armature actor (visual kind 2) of this body id can be rebuilt now: its file exists
    // and its load has finished (a load is asked for).
    bool CanReLoad(int bodyId, int visualKind, int hue);

    // The reload queue. Each listed actor holds one reference. An actor already listed is refused.
    bool AddReLoadActor(IReloadActor* actor);
    // Moves the waiting actors that can be rebuilt now to the end of the ready list.
    void RefreshReload();
    // Once per map update: a refresh every 10 s or after a texture load (g_bIsLoadTextureFinish,
    // cleared here), and one rebuild per 0.1 s.
    void Tick(float dt);
    void ClearReLoadActor();
    const std::vector<IReloadActor*>& GetWaitingActors() const { return m_vWaiting; }
    const std::vector<IReloadActor*>& GetReadyActors() const { return m_vReady; }

private:
    bool FileExists(const std::string& file) const;
    bool IsListed(const IReloadActor* actor) const;

    IActorResources* m_pResources;
    ActorTemplInfo::Table m_templates;
    std::map<std::string, std::string> m_localize;
    std::vector<IReloadActor*> m_vWaiting;  // armature not loadable yet
    std::vector<IReloadActor*> m_vReady;    // loadable, waiting its turn
    int m_iOid = 0;
    float m_fReloadTimer = 0.0f;
    float m_fRefreshTimer = 0.0f;
};
