/*
 * Runs real transfers against a local server process that serves a temporary folder and, under
 * _fault/, plays errors, redirects, loops and stalls. The fixture's transfer() starts a load,
 * waits until the owner's completion call sets a flag, and hands back the finished request for the
 * test to inspect. The fixture holds one reference to that request, so a test that makes several
 * transfers releases the old one first. Status 0 means success and 1 failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "src/update/CCNetwork.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

namespace {

using test_support::fileExists;
using test_support::readFile;
using test_support::TempFolder;

// The owner side of a transfer: keeps the request and learns of its end through a flag.
class Owner : public engine::Ref {
public:
    void DataArrived() { done = true; }
    // transfer() just sleeps and looks at this flag while it waits, so the completion call can
    // come from another thread and the flag has to be atomic.
    std::atomic<bool> done{false};
};

class CCNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        temp.write("serve/list.csv", "1,0,6,a,0,x,10\n");
        temp.write("serve/pack.zip", std::string(200 * 1024, 'z'));
        server.reset(new UpdateServerProcess(temp / "serve"));
        // Port 0 means the server did not start. A fatal failure in SetUp keeps the test body from
        // running.
        ASSERT_NE(server->port(), 0);
    }
    void TearDown() override { engine::safeRelease(request); }

    // Starts a transfer and waits for its completion call.
    CCNetwork* transfer(const std::string& url, EOprType::ENUM type, const char* name) {
        // The flag must be cleared before the load starts. Left set from an earlier transfer it
        // would end the wait at once, and clearing it later could wipe out a quick completion.
        owner.done = false;
        // The cast turns a method of Owner into the base class pointer type that load takes. This
        // holds as long as the target object passed with it really is an Owner.
        request = CCNetwork::load(url.c_str(), type, name, &owner,
                                  static_cast<CCNetwork::SEL_CallFunc>(&Owner::DataArrived), &owner, 3, 4);
        if (!request) return nullptr;
        // The extra reference keeps the request usable after the transfer ends. TearDown or the
        // test itself gives it back.
        request->retain();
        // The limit of 30 s turns a completion call that never comes into a failed check instead
        // of a test that hangs.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!owner.done && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(owner.done);
        return request;
    }

    // Members are destroyed in reverse order, so the server process goes before the folder it
    // serves from.
    TempFolder temp;
    std::unique_ptr<UpdateServerProcess> server;
    engine::AutoreleasePool pool;
    Owner owner;
    CCNetwork* request = nullptr;
};

TEST_F(CCNetworkTest, GetCollectsTheBody) {
    CCNetwork* got = transfer(server->baseUrl() + "list.csv", EOprType::EUpdateList, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 0);
    EXPECT_EQ(got->GetResponse(), "1,0,6,a,0,x,10\n");
    EXPECT_EQ(got->GetOprType(), EOprType::EUpdateList);
    // The owner's address, 3 and 4 are the values transfer() gave to load, handed back unchanged.
    EXPECT_EQ(got->GetUserData(), &owner);
    EXPECT_EQ(got->GetRoleId(), 3);
    EXPECT_EQ(got->GetVersion(), 4);
}

TEST_F(CCNetworkTest, GetFollowsRedirects) {
    CCNetwork* got = transfer(server->baseUrl() + "_fault/redirect/list.csv", EOprType::EWebOpr, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 0);
    EXPECT_EQ(got->GetResponse(), "1,0,6,a,0,x,10\n");
}

TEST_F(CCNetworkTest, FailedGetsReportStatusOneWithoutResponse) {
    // An empty body counts as a failure just like an error reply or a missing file, and a redirect
    // loop must come to an end.
    const char* paths[] = {"_fault/error/list.csv", "_fault/empty/list.csv", "missing.csv", "_fault/loop/list.csv"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        // transfer() overwrites the pointer, so the reference from the round before is given back
        // here. In the first round it is still null.
        engine::safeRelease(request);
        CCNetwork* got = transfer(server->baseUrl() + path, EOprType::ENewVersion, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->GetStatus(), 1);
        EXPECT_EQ(got->GetResponse(), "");
    }
}

TEST_F(CCNetworkTest, DownloadWritesTheFileWithProgress) {
    std::string target = temp / "got.zip";
    CCNetwork* got = transfer(server->baseUrl() + "pack.zip", EOprType::EUpdatePack, target.c_str());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 0);
    // 200 KB were written to the named file, and the progress must have ended at exactly 100.
    EXPECT_EQ(got->GetProgress(), 100);
    EXPECT_EQ(readFile(target), std::string(200 * 1024, 'z'));
}

TEST_F(CCNetworkTest, FailedDownloadsKeepNoFile) {
    std::string target = temp / "got.zip";
    // All three rounds use the same target, so a file left behind by one of them would show up in
    // the checks.
    const char* paths[] = {"_fault/error/pack.zip", "missing.zip", "_fault/loop/pack.zip"};
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        engine::safeRelease(request);
        CCNetwork* got = transfer(server->baseUrl() + path, EOprType::EScenePack, target.c_str());
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->GetStatus(), 1);
        EXPECT_FALSE(fileExists(target));
    }
    engine::safeRelease(request);
    // The server would deliver this pack, but the target's folder does not exist, so the failure
    // comes from the local file.
    std::string noFolder = temp / "no/such/folder/got.zip";
    CCNetwork* got = transfer(server->baseUrl() + "pack.zip", EOprType::EUpdatePack, noFolder.c_str());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 1);
}

TEST_F(CCNetworkTest, StalledDownloadIsGivenUp) {
    CCNetwork::SetDownloadStallSeconds(1);
    std::string target = temp / "got.zip";
    auto start = std::chrono::steady_clock::now();
    CCNetwork* got = transfer(server->baseUrl() + "_fault/stall/pack.zip", EOprType::EUpdatePack, target.c_str());
    // The limit is shared by all requests, so it goes back to 60 before the first ASSERT, which
    // could otherwise leave the test with 1 second still set.
    CCNetwork::SetDownloadStallSeconds(60);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 1);
    EXPECT_FALSE(fileExists(target));
    // 20 s is well above the 1 s limit but below the 30 s that transfer() waits, so the request
    // must have given up by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(CCNetworkTest, OnlyHttpAddressesAreFetched) {
    temp.write("local.txt", "secret");
    // The / binds tighter than the +, so the path is joined first and the scheme is put in front.
    // The request is created all the same, and the refusal shows in its status.
    CCNetwork* got = transfer("file://" + temp / "local.txt", EOprType::EWebOpr, nullptr);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetStatus(), 1);
    EXPECT_EQ(got->GetResponse(), "");
}

TEST_F(CCNetworkTest, LoadRefusesWhatItCannotTransfer) {
    // These calls go straight to load, which answers with null instead of a request that fails
    // later. The second asks for a pack without naming a file to write it to.
    EXPECT_EQ(CCNetwork::load(nullptr, EOprType::EUpdateList, nullptr, nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_EQ(CCNetwork::load("http://127.0.0.1:1/", EOprType::EUpdatePack, nullptr, nullptr, nullptr, nullptr, 0, 0),
              nullptr);
    EXPECT_EQ(CCNetwork::load("http://127.0.0.1:1/", EOprType::EImageQuery, "x", nullptr, nullptr, nullptr, 0, 0),
              nullptr);
}

TEST_F(CCNetworkTest, ProgressIsTheTruncatedPercentageAndFullWithoutTotal) {
    CCNetwork* got = transfer(server->baseUrl() + "list.csv", EOprType::EUpdateList, nullptr);
    ASSERT_NE(got, nullptr);
    // With a total of 0 there is nothing to divide by, and the progress is set to 100.
    EXPECT_EQ(CCNetwork::progressFunc(got, 0, 0, 0, 0), 0);
    EXPECT_EQ(got->GetProgress(), 100);
    // 2 of 3 is 66.67 percent, which is cut to 66 and not rounded to 67.
    CCNetwork::progressFunc(got, 3, 2, 0, 0);
    EXPECT_EQ(got->GetProgress(), 66);
    std::string out;
    // Two blocks of 2 bytes are appended, and the 4 bytes taken are returned. Without a string to
    // write to, the result is 0.
    EXPECT_EQ(CCNetwork::writer(const_cast<char*>("abcd"), 2, 2, &out), 4u);
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(CCNetwork::writer(const_cast<char*>("abcd"), 2, 2, nullptr), 0u);
}

}  // namespace
