#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "src/actor/StateActor.h"

// An actor for the state machine's tests: it records every call of its visual side as a line
// ("play 3", "wing -1", "color 255 255 255", "event moveFinish"), counts its references (deleting
// itself at zero, so a walk that loses an actor shows up under AddressSanitizer), and can run a
// handler on each event or animation, as a script would.
class RecordingActor : public StateActor {
public:
    // A heap actor holding one reference (the caller's).
    static RecordingActor* Create() { return new RecordingActor; }

    void PlayAnim(ELogicAnim anim) override;
    void SetBoneZOrder(const char* bone, int z) override;
    void setColor(const engine::Color3B& color) override;
    void NotifyAnimEvent(const std::string& name) override;
    void RetainActor() override { ++m_iRefs; }
    void ReleaseActor() override;

    int Refs() const { return m_iRefs; }
    // The recorded lines since the last call.
    std::vector<std::string> TakeLog() { return std::exchange(m_vLog, {}); }

    // Walks these legs as a script's order to go would start it: move action, move movement.
    void StartWalk(const std::vector<std::pair<fVector2, fVector2>>& legs);

    std::function<void(RecordingActor&, const std::string&)> onEvent;
    std::function<void(RecordingActor&, ELogicAnim)> onPlay;

private:
    RecordingActor() = default;
    ~RecordingActor() override = default;

    std::vector<std::string> m_vLog;
    int m_iRefs = 1;
};

// Holds one reference of an actor for a test's scope.
class ActorRef {
public:
    explicit ActorRef(RecordingActor* actor) : m_actor(actor) {}
    ~ActorRef() { m_actor->ReleaseActor(); }
    ActorRef(const ActorRef&) = delete;
    ActorRef& operator=(const ActorRef&) = delete;
    RecordingActor* operator->() const { return m_actor; }
    RecordingActor& operator*() const { return *m_actor; }
    RecordingActor* get() const { return m_actor; }

private:
    RecordingActor* m_actor;
};
