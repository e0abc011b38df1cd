#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/actor/ActorSystem.h"
#include "src/actor/IActorResources.h"
#include "src/actor/IReloadActor.h"
#include "src/engine_ext/TextureLoadingState.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

namespace {
using Calls = std::vector<std::string>;

// A fresh runtime whose file utilities have a resource root holding config/ and the armature files.
class ActorSystemTest : public RuntimeFixture {
protected:
    // Runs before the test body, so lookups already resolve inside the temporary folder. An empty
    // path fails the assertion, and googletest then skips the body.
    void SetUp() override {
        ASSERT_FALSE(m_folder.path().empty());
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(m_folder.path());
    }

    // Names are relative to config/, so "res/actorinfo.csv" is written to
    // config/res/actorinfo.csv.
    void WriteTable(const std::string& name, const std::string& text) { m_folder.write("config/" + name, text); }
    // The content is a dummy: the recording loaders do not open the file, so it only has to exist.
    void WriteFile(const std::string& name) { m_folder.write(name, "armature"); }

    test_support::TempFolder m_folder{"actor-system"};
};

// The loaders as the registry sees them: every call recorded, the answers set by the test.
class RecordingResources : public IActorResources {
public:
    void PreLoadTesselSprite(const std::string& path, int bodyId, int hue) override {
        calls.push_back("tessel " + path + " " + std::to_string(bodyId) + " " + std::to_string(hue));
    }
    bool IsDataLoading() override { return loading; }
    // Keeps the value as well as recording it, so a preload that turns loading on makes
    // IsDataLoading answer true until the test resets the flag.
    void SetDataLoading(bool value) override {
        loading = value;
        calls.push_back(value ? "loading on" : "loading off");
    }
    void AddArmatureFileAsync(const std::string& file, int hue) override {
        calls.push_back("async " + file + " " + std::to_string(hue));
    }
    void AddArmatureFile(const std::string& file, int hue) override {
        calls.push_back("load " + file + " " + std::to_string(hue));
    }
    // Left out of the call list, as IsDataLoading is, so expected lists hold only requests that
    // would change something.
    bool IsArmatureLoadFinish(const std::string&, int) override { return loaded; }
    // Recorded before answering, so a refused purge shows up in the list too.
    bool TryPurgeArmature(const std::string& file, int) override {
        calls.push_back("purge " + file);
        return purged;
    }
    Calls calls;
    bool loading = false;
    bool loaded = false;
    bool purged = true;
};

// An actor in the reload queue: its answers, its rebuilds in order, its references.
class QueuedActor : public IReloadActor {
public:
    // The list of rebuilt names is shared by reference between the actors of a test, which is what
    // makes their relative order visible; it must outlive them.
    QueuedActor(const std::string& name, Calls& rebuilt) : m_name(name), m_rebuilt(rebuilt) {}
    bool CanReLoad() override {
        // The hook runs before loadable is read, so it can alter the queue, or this answer, in the
        // middle of a refresh.
        if (onCanReLoad) onCanReLoad();
        return loadable;
    }
    bool TryReLoad() override {
        // The name is noted before the hook runs, so the rebuild is on record even when the hook
        // empties the queue.
        m_rebuilt.push_back(m_name);
        if (onReLoad) onReLoad();
        return true;
    }
    void RetainActor() override { ++refs; }
    void ReleaseActor() override {
        // A count below zero means the registry released a reference it had not taken. Reaching
        // zero deletes nothing, because the actors are locals of the tests.
        --refs;
        ASSERT_GE(refs, 0) << m_name;
    }

    bool loadable = false;
    int refs = 0;
    std::function<void()> onCanReLoad;
    std::function<void()> onReLoad;

private:
    std::string m_name;
    Calls& m_rebuilt;
};

// Order matters here, because some empty cells take the value of an earlier row. Batch 7 of the
// first row reaches the third through two empty cells, and batch 5 of the nameless 2001 row
// reaches 3001. The last row has cells of 200 and 130 characters to show where text is cut.
const std::string kTemplates = std::string(
                                   "#id,name,kind,armature,path,batch,noflip,width,height,hue,scale\r\n"
                                   "1001,first,2,arm1,hero/a,7,0,80,120,-30,0.5\r\n"
                                   "// a comment row\r\n"
                                   "\r\n"
                                   "1001,second,1,arm2,hero/b,,1,,,,\r\n"
                                   ",follows the previous id,3,,,,,,,,\r\n"
                                   "2001,,2,ignored,ignored/path,5,1,10,10,10,2\r\n"
                                   "3001,plain,,,monster/c\r\n"
                                   "4001,long,2,") +
                               std::string(200, 'a') + "," + std::string(130, 'p') + ",1,0,1,1,180,1.25\r\n";

TEST_F(ActorSystemTest, ReadsTheTemplateTableRowByRow) {
    WriteTable("res/actorinfo.csv", kTemplates);
    ActorSystem system;
    EXPECT_TRUE(system.InitActorTemplInfo());

    const ActorTemplInfo* second = system.GetActorTemplInfo(1001);
    ASSERT_NE(second, nullptr);
    // The later row with the same id replaces the first; the id cell left empty continued it too.
    EXPECT_EQ(second->m_strName, "follows the previous id");
    EXPECT_EQ(second->m_iKind, 3);
    EXPECT_EQ(second->m_iBatch, 7);  // carried over two rows
    // The row before sets this flag, so the empty cell here falls back to the default instead of
    // carrying over as batch does.
    EXPECT_FALSE(second->m_bNoFlip);
    // Also a default: the first row of this id had 80 x 120, and nothing of it survives the
    // replacement.
    EXPECT_EQ(second->m_iWidth, 100);
    EXPECT_EQ(second->m_iHeight, 100);
    EXPECT_EQ(second->m_iHue, 0);
    EXPECT_FLOAT_EQ(second->m_fScale, 1.0f);
    EXPECT_EQ(second->m_strPath, "");

    // The row without a name is skipped, even with every other column filled.
    EXPECT_EQ(system.GetActorTemplInfo(2001), nullptr);

    const ActorTemplInfo* plain = system.GetActorTemplInfo(3001);
    ASSERT_NE(plain, nullptr);
    // The row above has kind 2, so an empty kind cell gives 1 and is not carried over.
    EXPECT_EQ(plain->m_iKind, 1);
    EXPECT_EQ(plain->m_iBatch, 5);  // the skipped row's batch value still carries over
    EXPECT_EQ(plain->m_strPath, "monster/c");

    const ActorTemplInfo* longRow = system.GetActorTemplInfo(4001);
    ASSERT_NE(longRow, nullptr);
    // Text cells are cut to 127 characters, here from 200, and the columns after them are still
    // read correctly.
    EXPECT_EQ(longRow->m_strArmatureName, std::string(127, 'a'));
    EXPECT_EQ(longRow->m_strPath, std::string(127, 'p'));
    EXPECT_EQ(longRow->m_iHue, 180);
    EXPECT_FLOAT_EQ(longRow->m_fScale, 1.25f);
    EXPECT_EQ(system.GetActorTemplInfo(9), nullptr);
}

TEST_F(ActorSystemTest, TheFirstRowOfAnIdKeepsEveryColumnUntilReplaced) {
    WriteTable("res/actorinfo.csv", "1001,first,2,arm1,hero/a,7,1,80,120,-30,0.5\n");
    ActorSystem system;
    // No InitActorTemplInfo call comes first: the lookup itself loads the table.
    const ActorTemplInfo* t = system.GetActorTemplInfo(1001);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_iId, 1001);
    EXPECT_EQ(t->m_iKind, 2);
    EXPECT_EQ(t->m_strArmatureName, "arm1");
    EXPECT_EQ(t->m_strPath, "hero/a");
    EXPECT_EQ(t->m_iBatch, 7);
    EXPECT_TRUE(t->m_bNoFlip);
    EXPECT_EQ(t->m_iWidth, 80);
    EXPECT_EQ(t->m_iHeight, 120);
    EXPECT_EQ(t->m_iHue, -30);
    EXPECT_FLOAT_EQ(t->m_fScale, 0.5f);
    // Loaded once: a later change of the file is not seen while the table has entries.
    WriteTable("res/actorinfo.csv", "1001,changed,1,,x\n");
    EXPECT_TRUE(system.InitActorTemplInfo());
    EXPECT_EQ(system.GetActorTemplInfo(1001)->m_strName, "first");
}

TEST_F(ActorSystemTest, AMissingTableIsTriedAgainOnTheNextLookup) {
    ActorSystem system;
    EXPECT_FALSE(system.InitActorTemplInfo());
    EXPECT_EQ(system.GetActorTemplInfo(1001), nullptr);
    // Without a template the path falls back to a fixed monster, so callers still get a usable
    // string rather than null.
    EXPECT_STREQ(system.GetPathByBodyId(1001), "monster/xuanzhuanguai");
    EXPECT_EQ(system.GetArmatureFile(1001),
              "animations/armature/monster/xuanzhuanguai/monster/xuanzhuanguai.barmature");
    // The failed attempts above must leave the table empty, because that is what makes the next
    // lookup read the file again.
    WriteTable("res/actorinfo.csv", "1001,hero,2,,hero/a\n1002,wing,2,wingarm,wing/b\n");
    EXPECT_NE(system.GetActorTemplInfo(1001), nullptr);
    EXPECT_STREQ(system.GetPathByBodyId(1001), "hero/a");
    // With no armature name the path is used twice, as folder and as file: hero/a gives
    // hero/a/hero/a.barmature. Row 1002 has a name, so only its folder comes from the path.
    EXPECT_EQ(system.GetArmatureFile(1001), "animations/armature/hero/a/hero/a.barmature");
    EXPECT_EQ(system.GetArmatureFile(1002), "animations/armature/wing/b/wingarm.barmature");
}

TEST_F(ActorSystemTest, ReadsTheLocalisedTexts) {
    WriteTable("localize.csv",
               "#section,key,text\n"
               "ReLoad,Title,Reloading\n"
               "AutoUpdate,IsNewApp,A new version is out\n"
               "AutoUpdate,QueryUpdatePack,first\n"
               "AutoUpdate,QueryUpdatePack,second\n"
               "AutoUpdate,,no key\n"
               ",Title,no section\n"
               "AutoUpdate,Empty,\n"
               "Long," +
                   std::string(70, 'k') + "," + std::string(80, 't') + "\n");
    ActorSystem system;
    EXPECT_TRUE(system.InitLocalizeInfo());
    EXPECT_STREQ(system.GetLocalizeInfo("ReLoad", "Title"), "Reloading");
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", "IsNewApp"), "A new version is out");
    // Two rows share this key and the later one wins.
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", "QueryUpdatePack"), "second");
    // An empty text answers the same single space as a missing key, so a caller cannot tell the
    // two apart.
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", "Empty"), " ");
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", "Missing"), " ");
    // Keys and texts are both cut to 63 characters, so the 70-character key of the table is found
    // under its first 63.
    EXPECT_STREQ(system.GetLocalizeInfo("Long", std::string(63, 'k').c_str()), std::string(63, 't').c_str());
    EXPECT_STREQ(system.GetLocalizeInfo(nullptr, "Title"), " ");
    EXPECT_STREQ(system.GetLocalizeInfo("ReLoad", nullptr), " ");
}

TEST_F(ActorSystemTest, AnEmptyKeyAnswersASpaceWithoutLoadingTheTexts) {
    WriteTable("localize.csv", "AutoUpdate,Title,old\n");
    ActorSystem system;
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", ""), " ");
    EXPECT_STREQ(system.GetLocalizeInfo("", "Title"), " ");
    // The file changes between the lookups: had one of the first two loaded the texts, the last
    // one could answer "old".
    WriteTable("localize.csv", "AutoUpdate,Title,new\n");
    EXPECT_STREQ(system.GetLocalizeInfo("AutoUpdate", "Title"), "new");
}

TEST(ActorSystem, ObjectIdsCountFromOneAndWrapToOne) {
    ActorSystem system;
    EXPECT_EQ(system.SpawnOid(), 1);
    EXPECT_EQ(system.SpawnOid(), 2);
    EXPECT_EQ(system.SpawnOid(), 3);
    EXPECT_EQ(ActorSystem::NextOid(INT_MAX - 1), INT_MAX);
    // Adding one to INT_MAX would overflow a signed int, so counting restarts at 1. A negative
    // input also gives 1 and is not counted up to -4.
    EXPECT_EQ(ActorSystem::NextOid(INT_MAX), 1);
    EXPECT_EQ(ActorSystem::NextOid(-5), 1);
}

TEST(ActorSystem, InstanceAnswersTheRunningRuntimesRegistry) {
    engine::LogRecorder log;
    EXPECT_EQ(ActorSystem::Instance(), nullptr);
    // Asking without a runtime answers null and writes one log line.
    EXPECT_EQ(log.lines().size(), 1u);
    Calls rebuilt;
    // Declared outside the block so that it outlives the runtime, which releases it while
    // stopping.
    QueuedActor a("a", rebuilt);
    {
        Runtime runtime;
        ASSERT_NE(ActorSystem::Instance(), nullptr);
        EXPECT_EQ(ActorSystem::Instance(), runtime.actorSystem);
        EXPECT_TRUE(ActorSystem::Instance()->AddReLoadActor(&a));
        EXPECT_EQ(a.refs, 1);
    }
    // The runtime's stop let the queued actor go.
    EXPECT_EQ(a.refs, 0);
    EXPECT_EQ(ActorSystem::Instance(), nullptr);
}

TEST(ReloadQueue, EachActorIsListedOnceWithOneReference) {
    Calls rebuilt;
    QueuedActor a("a", rebuilt);
    {
        ActorSystem system;
        EXPECT_FALSE(system.AddReLoadActor(nullptr));
        EXPECT_TRUE(system.AddReLoadActor(&a));
        // A refused duplicate must not take a second reference, or the count could not return to
        // zero when the lists are released.
        EXPECT_FALSE(system.AddReLoadActor(&a));
        EXPECT_EQ(a.refs, 1);
        a.loadable = true;
        system.RefreshReload();
        EXPECT_FALSE(system.AddReLoadActor(&a));  // ready counts as listed too
        EXPECT_EQ(system.GetReadyActors().size(), 1u);
        // Moving from waiting to ready hands the one reference over; it is neither dropped nor
        // doubled.
        EXPECT_EQ(a.refs, 1);
    }
    EXPECT_EQ(a.refs, 0);  // the registry's end releases its lists
}

TEST(ReloadQueue, RefreshMovesTheLoadableActorsInOrder) {
    Calls rebuilt;
    QueuedActor a("a", rebuilt), b("b", rebuilt), c("c", rebuilt), d("d", rebuilt);
    ActorSystem system;
    for (QueuedActor* actor : {&a, &b, &c, &d}) system.AddReLoadActor(actor);
    // Made loadable in the order c, a, while the ready list below is a, c: the queue order
    // decides, not the moment an actor became loadable.
    c.loadable = true;
    a.loadable = true;
    system.RefreshReload();
    EXPECT_EQ(system.GetReadyActors(), (std::vector<IReloadActor*>{&a, &c}));
    EXPECT_EQ(system.GetWaitingActors(), (std::vector<IReloadActor*>{&b, &d}));
    d.loadable = true;
    system.RefreshReload();
    // Actors that become ready later go behind those already there, so d follows c.
    EXPECT_EQ(system.GetReadyActors(), (std::vector<IReloadActor*>{&a, &c, &d}));
    system.ClearReLoadActor();
    EXPECT_TRUE(system.GetReadyActors().empty());
    EXPECT_TRUE(system.GetWaitingActors().empty());
    for (QueuedActor* actor : {&a, &b, &c, &d}) EXPECT_EQ(actor->refs, 0);
}

// Three ready actors at 0.05 s a frame: one rebuild every second frame, first come first served.
TEST(ReloadQueue, TickRebuildsOneActorEveryTenthOfASecond) {
    Calls rebuilt;
    QueuedActor a("a", rebuilt), b("b", rebuilt), c("c", rebuilt);
    ActorSystem system;
    for (QueuedActor* actor : {&a, &b, &c}) {
        actor->loadable = true;
        system.AddReLoadActor(actor);
    }
    // Moves all three to the ready list now; otherwise they would wait for the ten-second refresh.
    system.RefreshReload();
    Calls perFrame;
    for (int frame = 1; frame <= 7; ++frame) {
        const size_t before = rebuilt.size();
        // Two frames add up to 0.1 s, which is enough for a rebuild, and the count then starts
        // again: a on frame 2, b on 4, c on 6.
        system.Tick(0.05f);
        perFrame.push_back(rebuilt.size() > before ? rebuilt.back() : "-");
    }
    EXPECT_EQ(perFrame, (Calls{"-", "a", "-", "b", "-", "c", "-"}));
    // Each rebuilt actor has been released, so none is still held once its turn is over.
    EXPECT_EQ(a.refs + b.refs + c.refs, 0);
}

TEST(ReloadQueue, WaitingActorsAreRefreshedAfterTenSecondsOrATextureLoad) {
    Calls rebuilt;
    QueuedActor a("a", rebuilt);
    ActorSystem system;
    // This flag is a global that may still be set from earlier code, and a set flag would refresh
    // the queue at once and spoil the timing.
    g_bIsLoadTextureFinish = false;
    a.loadable = true;
    system.AddReLoadActor(&a);
    system.Tick(5.0f);
    system.Tick(5.0f);  // exactly 10 s: not yet
    EXPECT_EQ(system.GetWaitingActors().size(), 1u);
    system.Tick(0.001f);
    EXPECT_TRUE(system.GetWaitingActors().empty());
    // The tick that refreshes does not also rebuild: the actor is still in the ready list and
    // needs the next tick.
    EXPECT_EQ(system.GetReadyActors().size(), 1u);
    system.Tick(0.1f);
    EXPECT_EQ(rebuilt, Calls{"a"});

    // A finished texture load refreshes at once, and the timer starts over.
    system.AddReLoadActor(&a);
    g_bIsLoadTextureFinish = true;
    system.Tick(0.01f);
    // Tick clears the flag, so one finished load causes one refresh.
    EXPECT_FALSE(g_bIsLoadTextureFinish);
    EXPECT_EQ(system.GetReadyActors().size(), 1u);
}

// The rebuild raises "reload_ok", whose script may queue the actor again or empty the queue; a
// readiness check may do the same.
TEST(ReloadQueue, HandlersMayChangeTheQueueDuringARebuildOrARefresh) {
    Calls rebuilt;
    QueuedActor a("a", rebuilt), b("b", rebuilt), c("c", rebuilt);
    ActorSystem system;
    // Clearing drops b while a is being rebuilt, and adding a again must be accepted, with a
    // single new reference. The second entry goes to the waiting list, so the same tick does not
    // rebuild a twice.
    a.onReLoad = [&] {
        system.ClearReLoadActor();
        system.AddReLoadActor(&a);
    };
    for (QueuedActor* actor : {&a, &b}) {
        actor->loadable = true;
        system.AddReLoadActor(actor);
    }
    system.RefreshReload();
    system.Tick(0.1f);
    EXPECT_EQ(rebuilt, Calls{"a"});
    EXPECT_EQ(system.GetWaitingActors(), std::vector<IReloadActor*>{&a});
    EXPECT_TRUE(system.GetReadyActors().empty());
    EXPECT_EQ(a.refs, 1);
    EXPECT_EQ(b.refs, 0);

    a.onReLoad = nullptr;
    system.AddReLoadActor(&b);
    system.AddReLoadActor(&c);
    c.loadable = true;
    // b still answers that it is loadable after emptying the queue, yet it must not reach the
    // ready list, since it is no longer waiting.
    b.onCanReLoad = [&] { system.ClearReLoadActor(); };
    // b was queued before the refresh, so this add repeats an actor that is already listed.
    a.onCanReLoad = [&] { system.AddReLoadActor(&b); };
    system.RefreshReload();
    // a is ready; b's check emptied the lists (a with them) and c was no longer waiting.
    EXPECT_TRUE(system.GetReadyActors().empty());
    EXPECT_TRUE(system.GetWaitingActors().empty());
    EXPECT_EQ(a.refs + b.refs + c.refs, 0);
}

TEST_F(ActorSystemTest, PreloadsAndPurgesByTemplateKind) {
    WriteTable("res/actorinfo.csv",
               "1,sprite,1,prefix,tessel/a,0,0,100,100,20\n"
               "2,armature,2,arm,hero/b,0,0,100,100,-40\n"
               "3,no name column,2,,hero/c,0,0,100,100,0\n"
               "4,missing file,2,arm,hero/d\n");
    WriteFile("animations/armature/hero/b/arm.barmature");
    // The file has no base name because PreLoadRes joins the folder and the armature column
    // directly. GetArmatureFile differs: it puts the path in place of an empty name.
    WriteFile("animations/armature/hero/c/.barmature");
    // Declared before the registry so that it is destroyed after it, as the registry holds a
    // pointer to it.
    RecordingResources resources;
    ActorSystem system(&resources);

    // The sprite kind goes straight to its loader with path, id and hue; it needs no armature file
    // and leaves the loading flag alone.
    EXPECT_TRUE(system.PreLoadRes(1));
    EXPECT_EQ(resources.calls, Calls{"tessel tessel/a 1 20"});
    resources.calls.clear();
    EXPECT_TRUE(system.PreLoadRes(2));
    EXPECT_EQ(resources.calls, (Calls{"loading on", "async animations/armature/hero/b/arm.barmature -40"}));
    resources.calls.clear();
    EXPECT_FALSE(system.PreLoadRes(2));  // one load at a time
    // Stands for the end of the load. Setting the field directly keeps a "loading off" entry out
    // of the recorded calls.
    resources.loading = false;
    EXPECT_TRUE(system.PreLoadRes(3));  // the armature column as it stands, even empty
    EXPECT_FALSE(system.PreLoadRes(4));
    EXPECT_FALSE(system.PreLoadRes(99));
    EXPECT_EQ(resources.calls, (Calls{"loading on", "async animations/armature/hero/c/.barmature 0"}));
    resources.calls.clear();

    // The loading flag is still on from row 3, and purging goes ahead regardless.
    EXPECT_TRUE(system.TryPurgeRes(2));
    resources.purged = false;
    EXPECT_FALSE(system.TryPurgeRes(2));
    EXPECT_FALSE(system.TryPurgeRes(1));
    EXPECT_FALSE(system.TryPurgeRes(4));
    EXPECT_FALSE(system.TryPurgeRes(99));
    // Only the two requests for row 2 reached the loader; the sprite, the row without a file and
    // the unknown id were refused before that.
    EXPECT_EQ(resources.calls, (Calls{"purge animations/armature/hero/b/arm.barmature",
                                      "purge animations/armature/hero/b/arm.barmature"}));
}

TEST_F(ActorSystemTest, AnArmatureActorCanBeRebuiltOnceItsFileHasLoaded) {
    WriteTable("res/actorinfo.csv", "2,armature,2,arm,hero/b\n4,missing file,2,arm,hero/d\n");
    WriteFile("animations/armature/hero/b/arm.barmature");
    RecordingResources resources;
    ActorSystem system(&resources);
    EXPECT_FALSE(system.CanReLoad(0, 2, 0));
    EXPECT_FALSE(system.CanReLoad(2, 1, 0));
    EXPECT_FALSE(system.CanReLoad(4, 2, 0));
    // The refusals above happen before any loader is touched.
    EXPECT_TRUE(resources.calls.empty());
    // The file is requested with the hue passed in, 15, and the answer stays false until the
    // loader reports it finished. The later call requests it again, hence two equal entries.
    EXPECT_FALSE(system.CanReLoad(2, 2, 15));
    resources.loaded = true;
    EXPECT_TRUE(system.CanReLoad(2, 2, 15));
    EXPECT_EQ(resources.calls, (Calls{"load animations/armature/hero/b/arm.barmature 15",
                                      "load animations/armature/hero/b/arm.barmature 15"}));
    // Without loaders nothing can be rebuilt, preloaded or purged.
    ActorSystem bare;
    EXPECT_FALSE(bare.CanReLoad(2, 2, 15));
    EXPECT_FALSE(bare.TryPurgeRes(2));
    EXPECT_FALSE(bare.PreLoadRes(2));
}
}  // namespace
