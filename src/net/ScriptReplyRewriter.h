#pragma once

#include <cstdint>

#include "auth.pb.h"
#include "src/net/WorldPacket.h"

// Opcodes of the rewritten login replies: the scripts' own numbering, never on the wire.
constexpr uint16_t kScriptLoginAck = 16;
constexpr uint16_t kScriptAuthAck = 12;
constexpr uint16_t kScriptRegisterAck = 36;
constexpr uint16_t kScriptRoleList = 31;
constexpr uint16_t kScriptCreateRoleResult = 33;

// Turns a packet from the server into what the scripts read, in place:
//  - login replies (2 login, 4 auth, 8 register, 11 role list, 13 create role) become plain packets
//    under their script opcodes (16, 12, 36, 31, 33) with their fields written by the packet writers;
//  - a tunnelled script message (52) becomes a packet whose opcode is the message id (cut to 16
//    bits) and whose data is the message's data as one string field.
// A reply that does not parse reaches the scripts unchanged. storedCert is reset by every login
// reply and takes the certificate the reply carries. Returns false for opcodes the scripts never see.
bool RewriteForScripts(WorldPacket& packet, c_auth_session_cert& storedCert);
