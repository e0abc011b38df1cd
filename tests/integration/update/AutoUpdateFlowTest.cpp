// The update manager against the reference update service on 127.0.0.1, driven frame by frame.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/platform/HostBridge.h"
#include "src/storage/tables/ZCsv.h"
#include "src/update/AutoUpdateListener.h"
#include "src/update/AutoUpdateMgr.h"
#include "src/update/CCNetwork.h"
#include "src/update/FolderUtil.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

namespace {

using test_support::fileExists;
using test_support::readFile;
using test_support::TempFolder;

// Keeps the reports in order of arrival, repeats included, so tests can compare whole sequences. A
// test that checks one phase clears "states" first; "progress" just grows.
class RecordingListener : public AutoUpdateListener {
public:
    void SetAutoUpdateState(int state, int value) override { states.emplace_back(state, value); }
    void SetAutoUpdateProgress(int percent) override { progress.push_back(percent); }

    // Drops the values and keeps the order: the reports (A, 0), (A, 1), (B, 0) give A, A, B.
    std::vector<int> stateList() const {
        std::vector<int> list;
        for (const auto& report : states) list.push_back(report.first);
        return list;
    }

    std::vector<std::pair<int, int>> states;
    std::vector<int> progress;
};

// Sorted, as readdir promises no order and callers compare whole lists. A folder that cannot be
// opened gives the same empty list as an empty folder.
std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Declared ahead for runFaults: a reference to a vector of an incomplete type is enough in a
// declaration. The full type must come before the function's body.
struct FaultCase;

// Gives each test a temporary folder with installed files in "res", the service's files in "serve"
// and the manager's downloads in "storage". A test writes the installed version, the announced
// version, the packs and the list, then calls CheckUpdate and ticks the manager until it reaches a
// state.
class AutoUpdateFlowTest : public RuntimeFixture {
protected:
    void runFaults(const std::vector<FaultCase>& cases);

    void SetUp() override {
        engine::FileUtils::getInstance()->setSearchPaths({res()});
        FolderUtil::Create(serve());
        server.reset(new UpdateServerProcess(serve()));
        // A failure here leaves SetUp with the manager still null. GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_NE(server->port(), 0);
        manager = new AutoUpdateMgr();
        manager->SetStoragePath(storage().c_str());
        // The manager is given the address of a fixture member, which outlives it: TearDown
        // releases the manager before the fixture's members are destroyed.
        manager->SetListener(&listener);
    }

    void TearDown() override {
        // The release comes before the drain, so that whatever it leaves in the pool goes here
        // too, while the listener and the server still exist.
        engine::safeRelease(manager);
        pool.clear();
    }

    std::string res() const { return temp / "res/"; }
    std::string serve() const { return temp / "serve/"; }
    std::string storage() const { return temp / "storage/"; }
    // Callers append file names directly, so the address has to end in a slash. It needs the
    // server that SetUp starts.
    std::string base() const { return server->baseUrl(); }

    // The installed "ver.csv", pointing at the service's files (or the addresses given).
    void installVersion(const std::string& version, const std::string& listUrl, const std::string& newVerUrl) {
        // The version takes three columns: "1.0.5" becomes "1,0,5", followed by "unused", the list
        // address, the new version address and the base address. The dots are replaced before the
        // addresses are added, which keep theirs.
        std::string row = version;
        std::replace(row.begin(), row.end(), '.', ',');
        temp.write("res/config/ver.csv", row + ",unused," + listUrl + "," + newVerUrl + "," + base() + "\n");
    }
    void installVersion(const std::string& version) {
        installVersion(version, base() + "updateVerList.csv", base() + "newVer.csv");
    }
    void announce(const std::string& version) {
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(runUpdatePack({"newver", serve() + "newVer.csv", version}));
    }
    // An update pack "data-M-m-b.zip" in the served folder holding the given files.
    std::string makePack(const std::string& version, const std::map<std::string, std::string>& files) {
        std::string name = "data-" + version + ".zip";
        // For "1.0.6", "data-1.0.6.zip" first becomes "data-1-0-6-zip"; the next line then turns
        // the dash four characters from the end back into the dot of ".zip".
        std::replace(name.begin(), name.end(), '.', '-');
        name.replace(name.size() - 4, 1, ".");
        // The whole version folder is zipped, so a file put there beforehand, such as "update.pak"
        // in the pack list test, goes into the pack as well.
        for (const auto& file : files) temp.write("packs/" + version + "/" + file.first, file.second);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(runUpdatePack({"zip", temp / "packs/" + version, serve() + name}));
        return serve() + name;
    }
    void writeList(std::vector<std::string> args) {
        // The arguments {"1.0.5"} end up as: list, --base, the base address, the list file, 1.0.5.
        // Options given by the caller therefore follow the file name. begin() is taken afresh for
        // the second insert, since the first may have moved the elements.
        args.insert(args.begin(), {"list", "--base", base()});
        args.insert(args.begin() + 3, serve() + "updateVerList.csv");
        ASSERT_TRUE(runUpdatePack(args));
    }

    // Runs frames (OnTick, then the end-of-frame pool drain) until `done` holds; false after about 20 s.
    bool driveUntil(const std::function<bool()>& done) {
        // 4000 frames with 5 ms of sleep make the 20 s. The condition is tested before the tick,
        // so a state already reached costs no further frame; tests that count ticks afterwards
        // rely on this.
        for (int frame = 0; frame < 4000; ++frame) {
            if (done()) return true;
            tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    // Sees the state between ticks. One that is entered and left within a single OnTick is missed
    // here and shows up just in the listener's list.
    bool driveToState(int state) {
        return driveUntil([&] { return manager->GetState() == state; });
    }
    void tick() {
        manager->OnTick();
        pool.clear();
    }
    // Leaves out the requests for "newVer.csv" and "updateVerList.csv" and keeps the rest in the
    // order the server lists them, so download order can be checked.
    std::vector<std::string> packRequests() const {
        std::vector<std::string> packs;
        for (const std::string& request : server->requests()) {
            if (request.find(".zip") != std::string::npos) packs.push_back(request);
        }
        return packs;
    }
    // Only the test's own folders are in the temporary folder: nothing was unpacked beside the storage.
    void expectNothingOutsideStorage() {
        // The names are compared exactly, so the caller must already have made packs and installed
        // a version; otherwise "packs" or "res" would be lacking.
        std::vector<std::string> names = folderNames(temp.path());
        names.erase(std::remove(names.begin(), names.end(), "packsrc"), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"packs", "res", "serve", "storage"}));
        // Lies outside the temporary folder, where the listing above cannot see it.
        EXPECT_FALSE(fileExists("/tmp/escaped-absolute.txt"));
    }

    // Declared first and so destroyed last, after the server process that was started on a folder
    // inside it.
    TempFolder temp;
    engine::AutoreleasePool pool;
    std::unique_ptr<UpdateServerProcess> server;
    RecordingListener listener;
    // Reference-counted and owned by the fixture. A test that replaces it must release the old one
    // and, where it needs them, set the storage path and listener again; TearDown releases
    // whichever is current.
    AutoUpdateMgr* manager = nullptr;
};

TEST_F(AutoUpdateFlowTest, EmptyNewVersionAddressFinishesAtOnceWithoutTraffic) {
    installVersion("1.0.5", base() + "updateVerList.csv", "");
    // The false result means that no check was started, not that something failed: the finished
    // state is set and reported within the call, before any tick.
    EXPECT_FALSE(manager->CheckUpdate());
    EXPECT_EQ(manager->GetState(), UPDATE_STATE_FINISHED);
    EXPECT_EQ(listener.stateList(), std::vector<int>{UPDATE_STATE_FINISHED});
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(AutoUpdateFlowTest, EqualVersionFinishes) {
    installVersion("1.0.5");
    announce("1.0.5");
    ASSERT_TRUE(manager->CheckUpdate());
    EXPECT_EQ(manager->GetState(), UPDATE_STATE_CHECKING_VERSION);
    EXPECT_FALSE(manager->CheckUpdate());  // the version check is held
    ASSERT_TRUE(driveToState(UPDATE_STATE_FINISHED));
    EXPECT_EQ(listener.stateList(), (std::vector<int>{UPDATE_STATE_CHECKING_VERSION, UPDATE_STATE_FINISHED}));
    // The one request shows that equal versions end the run without fetching the update list.
    EXPECT_EQ(server->requests(), std::vector<std::string>{"/newVer.csv"});
}

TEST_F(AutoUpdateFlowTest, NewerPacksDownloadInOrderAndUnpackOnePerTick) {
    installVersion("1.0.5");
    announce("1.0.7");
    std::string six = makePack("1.0.6", {{"config/ver.csv", "1,0,6,unused,a,b,c\n"}, {"a.txt", "six"}});
    std::string seven = makePack(
        "1.0.7", {{"config/ver.csv", "1,0,7,unused,a,b,c\n"}, {"a.txt", "seven"}, {"maps/b.txt", "only in seven"}});
    // The list is out of order on purpose: 1.0.7 stands before 1.0.6, yet the downloads below must
    // run 1.0.6, then 1.0.7. The entry 1.0.5 is the installed version and names no pack.
    writeList({"1.0.7=" + seven, "1.0.5", "1.0.6=" + six});
    unsigned total = static_cast<unsigned>(readFile(six).size() + readFile(seven).size());

    ASSERT_TRUE(manager->CheckUpdate());
    ASSERT_TRUE(driveToState(UPDATE_STATE_PACKS_WAITING));
    EXPECT_EQ(listener.stateList(), (std::vector<int>{UPDATE_STATE_CHECKING_VERSION, UPDATE_STATE_FETCHING_LIST,
                                                      UPDATE_STATE_PACKS_WAITING}));
    // The value reported with the waiting state is the download size: the bytes of both archives
    // together.
    EXPECT_EQ(listener.states.back().second, static_cast<int>(total));

    // Cleared so that the next comparisons cover just what follows UpdatePack. The log recorder is
    // also made before that call, to catch both unpack lines counted at the end.
    listener.states.clear();
    engine::LogRecorder log;
    manager->UpdatePack();
    ASSERT_TRUE(driveToState(UPDATE_STATE_UNPACKING));
    EXPECT_EQ(listener.stateList(),
              (std::vector<int>{UPDATE_STATE_DOWNLOADING, UPDATE_STATE_DOWNLOADING, UPDATE_STATE_UNPACKING}));
    EXPECT_EQ(packRequests(), (std::vector<std::string>{"/data-1-0-6.zip", "/data-1-0-7.zip"}));
    EXPECT_FALSE(listener.progress.empty());
    for (int percent : listener.progress) EXPECT_TRUE(percent >= 0 && percent <= 100) << percent;
    // With the storage folder first in the search order, unpacked files are found before the
    // installed ones.
    EXPECT_EQ(engine::FileUtils::getInstance()->getSearchPaths().front(), storage());

    // The tick that saw the last download end unpacked the first pack; each later tick unpacks one more.
    EXPECT_FALSE(fileExists(storage() + "data-1-0-6.zip"));
    EXPECT_TRUE(fileExists(storage() + "data-1-0-7.zip"));
    // Both packs hold "a.txt", so its content tells which was unpacked last: "six" now, "seven"
    // after the next tick. Each archive is gone once it has been unpacked.
    EXPECT_EQ(readFile(storage() + "a.txt"), "six");
    tick();
    EXPECT_FALSE(fileExists(storage() + "data-1-0-7.zip"));
    EXPECT_EQ(readFile(storage() + "a.txt"), "seven");
    // Unpacking the last pack does not finish the run; it takes one more tick with nothing left to
    // unpack.
    EXPECT_EQ(manager->GetState(), UPDATE_STATE_UNPACKING);
    tick();
    EXPECT_EQ(manager->GetState(), UPDATE_STATE_FINISHED);
    // An extra tick after the end: the checks below show that it neither unpacks again nor reports
    // a second finished state.
    tick();
    EXPECT_EQ(log.count("AutoUpdateMgr::Uncompress:"), 2u);
    EXPECT_EQ(listener.stateList(), (std::vector<int>{UPDATE_STATE_DOWNLOADING, UPDATE_STATE_DOWNLOADING,
                                                      UPDATE_STATE_UNPACKING, UPDATE_STATE_FINISHED}));
    EXPECT_EQ(readFile(storage() + "a.txt"), "seven");
    EXPECT_EQ(readFile(storage() + "maps/b.txt"), "only in seven");

    // The unpacked "ver.csv" now wins over the installed one.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    ZCsv installed("ver.csv", ',');
    EXPECT_EQ(UpdateVersion::Read(installed).Packed(), UpdateVersion::Make(1, 0, 7).Packed());
    expectNothingOutsideStorage();
}

// The pack list is read again once the last pack is unpacked, so packs that came with the update serve
// their files through the engine's file utilities.
TEST_F(AutoUpdateFlowTest, PackListIsReloadedAfterTheLastPack) {
    temp.write("packsrc/assets/ui/new.txt", "from the updated pack");
    FolderUtil::Create(temp / "packs/1.0.7");
    ASSERT_TRUE(runTool({PACKTOOL_PATH, "pack", temp / "packs/1.0.7/update.pak", temp / "packsrc", "assets"}));
    installVersion("1.0.5");
    announce("1.0.7");
    // The two packs carry different lists under the same name. The first names a pack that does
    // not exist, and the second overwrites it with the one that holds "new.txt".
    std::string six = makePack("1.0.6", {{"ini/paklist.ini", "missing.pak\n"}});
    std::string seven = makePack("1.0.7", {{"ini/paklist.ini", "update.pak\n"}});
    writeList({"1.0.5", "1.0.6=" + six, "1.0.7=" + seven});
    ASSERT_TRUE(manager->TrySetUpdatePath());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The file must be absent before the update, or finding it at the end would prove nothing.
    EXPECT_TRUE(files->getDataFromFile("ui/new.txt").empty());

    ASSERT_TRUE(manager->CheckUpdate());
    // The condition also acts: it starts the download once the packs are waiting, then reads the
    // state again. It stops at the unpacking state, when the first pack has been unpacked and the
    // second has not.
    ASSERT_TRUE(driveUntil([&] {
        if (manager->GetState() == UPDATE_STATE_PACKS_WAITING) manager->UpdatePack();
        return manager->GetState() == UPDATE_STATE_UNPACKING;
    }));
    tick();                                                     // the second pack
    EXPECT_TRUE(files->getDataFromFile("ui/new.txt").empty());  // the list is not read between packs
    tick();
    ASSERT_EQ(manager->GetState(), UPDATE_STATE_FINISHED);
    files->purgeCachedEntries();
    std::vector<unsigned char> bytes = files->getDataFromFile("ui/new.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "from the updated pack");
}

TEST_F(AutoUpdateFlowTest, NewApplicationNeeded) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
    } cases[] = {
        {"the installed version is not listed", {"1.0.4", "1.0.6"}},
        {"a newer pack needs a new application", {"1.0.5", "1.0.6", "--new-app", "1.0.6"}},
    };
    installVersion("1.0.5");
    announce("1.0.6");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A manager that has ended its run is replaced for the next case, and the new one needs
        // its storage path and listener set again.
        manager->release();
        manager = new AutoUpdateMgr();
        manager->SetStoragePath(storage().c_str());
        manager->SetListener(&listener);
        listener.states.clear();
        writeList(c.list);
        ASSERT_TRUE(manager->CheckUpdate());
        ASSERT_TRUE(driveToState(UPDATE_STATE_NEW_APP_NEEDED));
        EXPECT_EQ(listener.stateList(), (std::vector<int>{UPDATE_STATE_CHECKING_VERSION, UPDATE_STATE_FETCHING_LIST,
                                                          UPDATE_STATE_NEW_APP_NEEDED}));
        // The server's record covers both cases, so this also shows that no pack was asked for in
        // the earlier one.
        EXPECT_TRUE(packRequests().empty());
    }
}

// The build is compared before the other two numbers. From 1.0.20, the pack 2.0.20 is newer (same
// build, higher first number) and 1.0.300 is newest, while 1.1.0 with build 0 is older and is
// skipped. So 2.0.20 is fetched first and "x.txt" ends as "300".
TEST_F(AutoUpdateFlowTest, BuildNumbersCountMostInTheOrder) {
    installVersion("1.0.20");
    announce("1.0.300");
    std::string late = makePack("1.0.300", {{"x.txt", "300"}});
    std::string early = makePack("2.0.20", {{"x.txt", "2.0.20"}});
    makePack("1.1.0", {{"x.txt", "older by the build"}});
    // With checksums: packs that match them are unpacked as usual.
    writeList({"--checksum", "1.0.300=" + late, "1.1.0=" + serve() + "data-1-1-0.zip", "1.0.20", "2.0.20=" + early});

    ASSERT_TRUE(manager->CheckUpdate());
    ASSERT_TRUE(driveToState(UPDATE_STATE_PACKS_WAITING));
    // The size of the 1.1.0 pack is not part of the sum.
    EXPECT_EQ(listener.states.back().second, static_cast<int>(readFile(late).size() + readFile(early).size()));
    manager->UpdatePack();
    ASSERT_TRUE(driveToState(UPDATE_STATE_FINISHED));
    EXPECT_EQ(packRequests(), (std::vector<std::string>{"/data-2-0-20.zip", "/data-1-0-300.zip"}));
    EXPECT_EQ(readFile(storage() + "x.txt"), "300");
}

// One fault of the service: where the version check, the update list and the 1.0.6 pack are fetched
// from, and the state the run must end in.
struct FaultCase {
    const char* what;
    // This path and the next two are appended to the base address: "newVer.csv" is the real file,
    // "_fault/empty/newVer.csv" the service's faulty answer for it.
    const char* newVerPath;
    const char* listPath;
    const char* packPath;  // empty: the pack itself
    // Whether the list carries checksums. For a truncated pack this decides the end: with one the
    // request fails, without one the pack gets as far as unpacking and fails there.
    bool checksum;
    int finalState;
};

// Each fault ends the run in its state, keeps nothing it should not and writes nothing outside the
// storage folder.
void AutoUpdateFlowTest::runFaults(const std::vector<FaultCase>& cases) {
    // Keeps the stalling downloads well within the 20 s of driveUntil. The setting is static and
    // outlives the manager, hence the value set again at the end.
    CCNetwork::SetDownloadStallSeconds(1);
    announce("1.0.6");
    std::string six = makePack("1.0.6", {{"a.txt", std::string(20000, 's')}, {"config/ver.csv", "1,0,6,u,a,b,c\n"}});
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The old manager and its pooled objects go before the storage folder is emptied, so that
        // the next case starts with nothing of the last one in it.
        manager->release();
        pool.clear();
        FolderUtil::RemoveContents(storage());
        manager = new AutoUpdateMgr();
        manager->SetStoragePath(storage().c_str());
        manager->SetListener(&listener);
        listener.states.clear();
        installVersion("1.0.5", base() + c.listPath, base() + c.newVerPath);
        std::vector<std::string> list = {"1.0.5", "1.0.6=" + six};
        if (c.checksum) list.insert(list.begin(), "--checksum");
        writeList(list);
        // The list is first written for the real pack and then just its address is swapped. A
        // checksum in it therefore still belongs to the real pack, which is how the mismatch case
        // comes about.
        if (*c.packPath) {
            std::string body = readFile(serve() + "updateVerList.csv");
            // 14 is the length of "data-1-0-6.zip". The address must be in the list: a failed find
            // would make replace throw.
            body.replace(body.find(base() + "data-1-0-6.zip"), base().size() + 14, base() + c.packPath);
            temp.write("serve/updateVerList.csv", body);
        }

        ASSERT_TRUE(manager->CheckUpdate());
        // Stops at each of the four end states, so a wrong one fails at once instead of after 20
        // s. The result is not needed: a time-out shows as a wrong state below.
        driveUntil([&] {
            int state = manager->GetState();
            if (state == UPDATE_STATE_PACKS_WAITING) manager->UpdatePack();
            return state == UPDATE_STATE_NEW_APP_NEEDED || state == UPDATE_STATE_FINISHED ||
                   state == UPDATE_STATE_REQUEST_FAILED || state == UPDATE_STATE_UNPACK_FAILED;
        });
        EXPECT_EQ(manager->GetState(), c.finalState);
        EXPECT_EQ(listener.stateList().back(), c.finalState);
        // A failed request must leave neither a partial nor a complete download behind.
        if (c.finalState == UPDATE_STATE_REQUEST_FAILED) {
            EXPECT_EQ(folderNames(storage()), std::vector<std::string>{});
        }
        // A "ver.csv" left by a failed pack would be found before the installed one and pass the
        // update off as done.
        if (c.finalState == UPDATE_STATE_UNPACK_FAILED) {
            EXPECT_FALSE(fileExists(storage() + "config/ver.csv"));
        }
        expectNothingOutsideStorage();
    }
    CCNetwork::SetDownloadStallSeconds(60);
}

// The two steps end differently: a version check without a usable answer finishes the run as if
// there were no update, while a bad update list fails it. The pack address stays the real one
// here.
TEST_F(AutoUpdateFlowTest, VersionCheckAndListFaults) {
    runFaults({
        {"version check answers an error page", "_fault/error/newVer.csv", "updateVerList.csv", "", false,
         UPDATE_STATE_FINISHED},
        {"version check answers nothing", "_fault/empty/newVer.csv", "updateVerList.csv", "", false,
         UPDATE_STATE_FINISHED},
        {"version check stalls past its time-out", "_fault/stall/newVer.csv", "updateVerList.csv", "", false,
         UPDATE_STATE_FINISHED},
        {"update list is an error page that looks valid", "newVer.csv", "_fault/error/updateVerList.csv", "", false,
         UPDATE_STATE_REQUEST_FAILED},
        {"update list is empty", "newVer.csv", "_fault/empty/updateVerList.csv", "", false,
         UPDATE_STATE_REQUEST_FAILED},
    });
}

// The first four cases fail as requests, so the storage folder must end up empty. The other six
// are downloaded and fail in unpacking, five of them over entries that are links or whose names
// lead out of the folder. The same truncated pack appears in both groups, with and without its
// checksum.
TEST_F(AutoUpdateFlowTest, PackFaults) {
    runFaults({
        {"pack is missing", "newVer.csv", "updateVerList.csv", "missing/data-1-0-6.zip", false,
         UPDATE_STATE_REQUEST_FAILED},
        {"pack is an error page", "newVer.csv", "updateVerList.csv", "_fault/error/data-1-0-6.zip", false,
         UPDATE_STATE_REQUEST_FAILED},
        {"pack stalls", "newVer.csv", "updateVerList.csv", "_fault/stall/data-1-0-6.zip", false,
         UPDATE_STATE_REQUEST_FAILED},
        {"pack does not match its checksum", "newVer.csv", "updateVerList.csv", "_fault/truncate/data-1-0-6.zip", true,
         UPDATE_STATE_REQUEST_FAILED},
        {"pack is truncated", "newVer.csv", "updateVerList.csv", "_fault/truncate/data-1-0-6.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
        {"pack climbs out", "newVer.csv", "updateVerList.csv", "_fault/hostile/parent/data-1-0-6.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
        {"pack climbs out twice", "newVer.csv", "updateVerList.csv", "_fault/hostile/nested-parent/x.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
        {"pack climbs with a backslash", "newVer.csv", "updateVerList.csv", "_fault/hostile/backslash/x.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
        {"pack has an absolute name", "newVer.csv", "updateVerList.csv", "_fault/hostile/absolute/x.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
        {"pack holds a link", "newVer.csv", "updateVerList.csv", "_fault/hostile/link/x.zip", false,
         UPDATE_STATE_UNPACK_FAILED},
    });
}

TEST_F(AutoUpdateFlowTest, GuestRegistrationReportEncodesItsValues) {
    HostBridge& host = *HostBridge::getInstance();
    const char* helper = "org/platformInterface/PlatformHelper";
    // The JNI signature of a method that takes nothing and returns a String.
    const char* text = "()Ljava/lang/String;";
    EXPECT_FALSE(manager->GuestReigstFinishToServer());  // the platform service is not working

    host.registerValue(helper, "getPlatformName", text, HostValue::ofText("plat form"));
    EXPECT_FALSE(manager->GuestReigstFinishToServer());  // no "loginServer.csv"

    // The address ends in "?", so the query is appended to it as it stands.
    temp.write("res/config/loginServer.csv", "7," + base() + "guest?\n");
    // The values hold characters that have a meaning in a query. Unencoded, "42&x=1" would add a
    // parameter x; encoded it arrives as "42%26x%3D1".
    host.registerValue(helper, "getLoginUin", text, HostValue::ofText("42&x=1"));
    host.registerValue(helper, "getSessionId", text, HostValue::ofText("s3cr3t/+= ok"));
    engine::LogRecorder log;
    ASSERT_TRUE(manager->GuestReigstFinishToServer());
    EXPECT_FALSE(manager->GuestReigstFinishToServer());  // one request at a time
    // Two waits: first until the service has seen the request, then until the manager accepts
    // another. The call that is accepted sends a second, identical request.
    ASSERT_TRUE(driveUntil([&] { return !server->requests().empty(); }));
    ASSERT_TRUE(driveUntil([&] { return manager->GuestReigstFinishToServer(); }));  // released once processed
    EXPECT_EQ(server->requests().front(), "/guest?platform=plat%20form&Uin=42%26x%3D1&SessionID=s3cr3t%2F%2B%3D%20ok");
    // The session id must stay out of the log. Its start "s3cr3t" reads the same raw and encoded,
    // so this finds either form.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
    // The report runs beside the update and leaves its state alone.
    EXPECT_EQ(manager->GetState(), UPDATE_STATE_NOT_STARTED);
    // Lets the second request reach the service before the teardown; the result is not checked.
    driveUntil([&] { return server->requests().size() == 2; });
}

TEST_F(AutoUpdateFlowTest, StorageFolderAndUpdateAddress) {
    // The manager from SetUp was given its storage path. This one is made after the work path is
    // added and has to take its folder from there, creating it and ending the path in a slash.
    manager->release();
    engine::FileUtils::getInstance()->addWorkPath((temp / "work/deep").c_str());
    manager = new AutoUpdateMgr();
    EXPECT_EQ(manager->GetStoragePath(), temp / "work/deep/");
    EXPECT_TRUE(fileExists(temp / "work/deep"));
    FolderUtil::RemoveContents(temp / "work");
    // rmdir removes just an empty folder, so the contents have to go first.
    rmdir((temp / "work").c_str());

    EXPECT_FALSE(manager->TrySetUpdatePath());  // no "ver.csv"
    installVersion("1.0.5");
    EXPECT_TRUE(manager->TrySetUpdatePath());
    // The address comes from the last column of the row that installVersion writes.
    EXPECT_EQ(manager->GetUpdateUrl(), base());
}

// The runtime makes its update manager before the launch adds the work path: the storage folder is
// taken when the game starts, and one already set stays.
TEST_F(AutoUpdateFlowTest, StorageFolderMissingAtConstructionIsTakenAtStart) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    manager->release();
    manager = new AutoUpdateMgr();
    EXPECT_EQ(manager->GetStoragePath(), "");
    files->addWorkPath((temp / "late").c_str());
    // No "ver.csv" is installed here, and the storage folder is taken all the same.
    manager->TrySetUpdatePath();
    EXPECT_EQ(manager->GetStoragePath(), temp / "late/");
    EXPECT_TRUE(fileExists(temp / "late"));
    files->addWorkPath((temp / "later").c_str());
    // A second start after another work path was added must keep "late/", the folder already
    // taken.
    manager->TrySetUpdatePath();
    EXPECT_EQ(manager->GetStoragePath(), temp / "late/");
}

}  // namespace
