#pragma once

#include <chrono>
#include <lua.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/script/LuaEngine.h"
#include "src/common/ThreadPool.h"
#include "src/net/ClientMgr.h"

// One packet as the script handler saw it.
struct ReceivedPacket {
    uint16_t opcode;
    std::string data;
    size_t frame;  // the onTick call that delivered it, counted from 1
};

// The live runtime's ClientMgr running on the runtime's pool, with a native handler registered
// through the script host's handler registry, driven frame by frame: one onTick per frame, a
// millisecond apart. Make it while a runtime runs (a fresh one per test) and destroy it before.
class ClientMgrHarness {
public:
    ClientMgrHarness() : m_mgr(ClientMgr::sharedClientMgr()) {
        lua_State* L = stack()->getLuaState();
        lua_pushlightuserdata(L, this);
        lua_pushcclosure(L, &ClientMgrHarness::onPacket, 1);
        m_mgr->registerScriptNetMsgHandler(stack()->registerHandler(-1));
        lua_pop(L, 1);
        ThreadPool()->execute(m_mgr);
        waitFor([&] { return m_mgr->getThreadState() == ThreadBase::STATE_RUNNING; }, 20000);
    }
    ~ClientMgrHarness() { stop(); }

    ClientMgr& mgr() { return *m_mgr; }
    static engine::LuaStack* stack() { return engine::LuaEngine::getInstance()->getLuaStack(); }

    // Stops the worker; returns the milliseconds until its thread had left the pool.
    int stop() {
        const auto start = std::chrono::steady_clock::now();
        ThreadPool()->stop(m_mgr);
        return int(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    }

    // Ticks until count packets in all reached the handler or timeoutMs passed.
    bool tickUntil(size_t count, int timeoutMs = 20000) {
        return waitFor(
            [&] {
                tick();
                return received.size() >= count;
            },
            timeoutMs);
    }
    // Waits, without ticking, until the worker has queued at least count events not yet delivered.
    bool waitUntilQueued(size_t count, int timeoutMs = 5000) {
        return waitFor([&] { return m_mgr->pendingEventCount() >= count; }, timeoutMs);
    }
    // Ticks for ms milliseconds.
    void tickFor(int ms) {
        waitFor(
            [&] {
                tick();
                return false;
            },
            ms);
    }
    void tick() {
        ++frames;
        m_mgr->onTick();
    }

    std::vector<ReceivedPacket> received;
    size_t frames = 0;

private:
    template <class Done>
    static bool waitFor(Done done, int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    static int onPacket(lua_State* L) {
        ClientMgrHarness* self = static_cast<ClientMgrHarness*>(lua_touserdata(L, lua_upvalueindex(1)));
        const WorldPacket* packet = static_cast<const WorldPacket*>(lua_touserdata(L, 1));
        self->received.push_back(ReceivedPacket{
            packet->GetOpcode(), std::string(reinterpret_cast<const char*>(packet->contents()), packet->size()),
            self->frames});
        return 0;
    }

    ClientMgr* const m_mgr;  // the runtime's
};
