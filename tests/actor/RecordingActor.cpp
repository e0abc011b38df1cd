/*
 * Turns the calls a state makes on its actor's visual side into text lines, logging first and
 * running the test's handler second, so that lines caused by a handler follow the line that
 * triggered it.
 */
#include "RecordingActor.h"

void RecordingActor::PlayAnim(ELogicAnim anim) {
    m_vLog.push_back("play " + std::to_string(anim));
    if (onPlay) onPlay(*this, anim);
}

void RecordingActor::SetBoneZOrder(const char* bone, int z) {
    m_vLog.push_back(std::string(bone) == "wingbone" ? "wing " + std::to_string(z) : "bone " + std::string(bone));
}

void RecordingActor::setColor(const engine::Color3B& color) {
    m_vLog.push_back("color " + std::to_string(color.r) + " " + std::to_string(color.g) + " " +
                     std::to_string(color.b));
}

void RecordingActor::NotifyAnimEvent(const std::string& name) {
    m_vLog.push_back("event " + name);
    if (onEvent) onEvent(*this, name);
}

void RecordingActor::ReleaseActor() {
    // The count starts at one, so the creator's own release destroys an unshared actor, and no
    // member may be touched afterwards.
    if (--m_iRefs == 0) delete this;
}

void RecordingActor::StartWalk(const std::vector<std::pair<fVector2, fVector2>>& legs) {
    GetPath().ClearPath();
    for (const auto& leg : legs) GetPath().AddLinePath(leg.first, leg.second);
    SetPathIndex(0);
    SetCurActionState(ActorAction::EMoveAction, 1.0f, false, false);
    SetCurMovementState(ActorMovement::EMoveMovement);
}
