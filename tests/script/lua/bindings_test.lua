-- The binding module as scripts see it. Run by ScriptBindingTest on the engine's script host with
-- the module and MessagePack open; every check raises on failure.

local function raises(expected, f, ...)
    local ok, message = pcall(f, ...)
    assert(not ok, "no error, expected: " .. expected)
    message = tostring(message)
    assert(message:find(expected, 1, true), "error '" .. message .. "', expected: " .. expected)
end

-- Every registered type and constant with its value.
local constants = {
    [_G] = {ENoneState = -1, EActionState = 0, EMovementState = 1, EPostureState = 2, EMaxParallelState = 3,
            ENoneAnim = -1, EIdleAnim = 0, EMoveAnim = 1, ESpellAnim = 2, EAtk1Anim = 3, EAtk2Anim = 4,
            EAtk3Anim = 5, EAtk4Anim = 6, EBeatenAnim = 7, ERushAnim = 8, EDeadAnim = 9, ELiveIdleAnim = 10,
            ESitIdleAnim = 11, ESitMoveAnim = 12, ESpellReadyAnim = 13, EDanceIdle1 = 14, EDanceIdle2 = 15,
            EDanceSpell1 = 16, EDanceSpell2 = 17, EMaxAnim = 18},
    [ActorAction] = {EIdleAction = 0, EMoveAction = 1, ERushAction = 2, EAttackAction = 3, EAttack2Action = 4,
                     EAttack3Action = 5, EAttack4Action = 6, ESpellAction = 7, EBeatenAction = 8, EDeadAction = 9,
                     EEffectAction = 10, ELiveIdleAction = 11, ESitIdleAction = 12, ESitMoveAction = 13,
                     ESpellReadyAction = 14, EDanceIdle1Action = 15, EDanceIdle2Action = 16,
                     EDanceSpell1Action = 17, EDanceSpell2Action = 18, EMaxAction = 19},
    [ActorMovement] = {EIdleMovement = 0, EMoveMovement = 1, EMaxMovement = 2},
    [EobjectType] = {objPlayerSelf = 1, objPlayer = 2, objJump = 4, objNpc = 8, objMonster = 16, objFight = 32,
                     objMapObject = 64, objEffect = 128, objItem = 256, objMount = 512, objMountSelf = 1024},
    [NetWorkType] = {TYPE_NET_WORK_DISABLED = 0, TYPE_WIFI = 4, TYPE_CT_WAP = 5, TYPE_CT_NET = 6, TYPE_CT_WAP_2G = 7,
                     TYPE_CT_NET_2G = 8, TYPE_CM_WAP = 9, TYPE_CM_NET = 10, TYPE_CM_WAP_2G = 11, TYPE_CM_NET_2G = 12,
                     TYPE_CU_WAP = 13, TYPE_CU_NET = 14, TYPE_CU_WAP_2G = 15, TYPE_CU_NET_2G = 16, TYPE_OTHER = 17},
    [LoginStatus] = {AccountLogin = 1, GuestLogin = 2, NotLogin = 3},
    [GamePlatformEvent] = {EPlatformBackgroundResponse = 1, EUpdateVersionResponse = 2, EGuestLoginResponse = 3,
                           EGuestRegistResponse = 4},
    [Commplatform] = {LOGOUT_TO_RESET_AUTO_LOGIN_CONFIG = 1, LOGOUT_TO_NON_RESET_AUTO_LOGIN_CONFIG = 0,
                      GET_USER_BASE_INFO = 1, GET_USER_POINT = 2, GET_USER_EMOTION = 4, SCREEN_ORIENTATION_PORTRAIT = 0,
                      SCREEN_ORIENTATION_LANDSCAPE = 1, SCREEN_ORIENTATION_AUTO = 2, UPDATESTATUS_NONE = 0,
                      UPDATESTATUS_UNMOUNTED_SDCARD = 1, UPDATESTATUS_CANCEL_ENFORCE_UPDATE = 2,
                      UPDATESTATUS_CANCEL_UPDATE = 3, UPDATESTATUS_CHECK_FAILURE = 4, UPDATESTATUS_FORCES_LOADING = 5,
                      UPDATESTATUS_RECOMMEND_LOADING = 6, DEFAULT_ICON_TYPE_HEAD = 1, DEFAULT_ICON_TYPE_APP = 2,
                      SCORE_SUBMIT_SUCCESS = 0, SCORE_SAVE_LOCAL = 1, LEADERBOARD_NOT_EXIST = 2},
    [PHPOprState] = {ENone = 0, EReqHttp = 1},
    [UserDefinedEvent] = {EUpLoadPicFinish = 1},
}
for holder, values in pairs(constants) do
    for name, value in pairs(values) do
        assert(holder[name] == value, name .. " is " .. tostring(holder[name]) .. ", not " .. value)
    end
end
for _, name in ipairs({"GamePlatformMgr", "LuaString", "ClientMgr", "WorldPacket", "LUA_FUNCTION"}) do
    assert(type(_G[name]) == "table" or debug.getregistry()[name], name .. " is not registered")
end
assert(cmsgpack.unpack(cmsgpack.pack("ok")) == "ok")

-- The three constructor forms: new is the script's to delete; new_local and the call are collected.
local owned = WorldPacket:new(5, 64)
assert(owned:GetOpcode() == 5)
owned:delete()
raises("invalid 'self' in function 'GetOpcode'", function() return owned:GetOpcode() end)
raises("invalid 'self' in function 'delete'", function() owned:delete() end)
-- A deleted packet handed to another one as an argument is refused, not read.
raises("invalid object in argument #2", function() WorldPacket():AppendPacket(owned) end)
local collected = WorldPacket()
assert(collected:GetOpcode() == 0)
local copy = WorldPacket:new_local(WorldPacket:new_local(9, 8))
assert(copy:GetOpcode() == 9)
local sized = WorldPacket:new_local(32)
sized:delete()  -- deleting a collected packet leaves nothing for the collector
collectgarbage()

-- Readers and writers, with integer cutting and unsigned clamping.
local p = WorldPacket(1, 64)
p:WriteBool(true)
p:WriteByte(-1)
p:WriteInt(-2)
p:WriteUInt(-5)
p:WriteUInt(3.9)
p:WriteUShort(70000)
p:WriteFloat(1.5)
p:WriteString("text")
assert(p:ReadBool() == true)
assert(p:ReadByte() == 255)
assert(p:ReadInt() == 4294967294)
assert(p:ReadUInt() == 0)
assert(p:ReadUInt() == 3)
assert(p:ReadUShort() == 70000 % 65536)  -- the packet keeps the low 16 bits
assert(p:ReadFloat() == 1.5)
assert(p:ReadString() == "text")
assert(p:rPos() == p:wPos())
p:PutByte(0, 0)
p:SetOpcode(-3)
assert(p:GetOpcode() == 0)
local storage = p:ReadStorage()
assert(storage.len == p:wPos())
raises("error in function 'WriteInt'.", function() p:WriteInt("x") end)
raises("error in function 'WriteInt'.", function() p:WriteInt(1, 2) end)
raises("error in function 'WriteInt'.", function() p:WriteInt() end)
raises("error in function 'WriteString'.", function() p:WriteString({}) end)
raises("error in function 'WriteBool'.", function() p:WriteBool(1) end)
raises("error in function 'AppendPacket'.", function() p:AppendPacket(storage) end)
raises("invalid 'self' in function 'ReadUInt'", function() WorldPacket.ReadUInt(nil) end)
raises("error in function 'ReadUInt'.", function() WorldPacket.ReadUInt(storage) end)
-- tolua's collector is reachable from scripts; given anything but its own object it does nothing.
WorldPacket[".collector"](storage)
WorldPacket[".collector"](ClientMgr:sharedClientMgr())
assert(storage.len == p:wPos())
local inner = WorldPacket(7, 8)
inner:WriteInt(11)
p:AppendPacket(inner)

-- Singletons and handler parameters.
local client = ClientMgr:sharedClientMgr()
assert(client ~= nil)
raises("error in function 'registerScriptNetMsgHandler'.", function() client:registerScriptNetMsgHandler(5) end)
raises("error in function 'registerScriptNetMsgHandler'.", function() client:registerScriptNetMsgHandler("f") end)
raises("error in function 'registerScriptNetMsgHandler'.", function() client:registerScriptNetMsgHandler() end)
raises("error in function 'SendPacketForLua'.", function() client:SendPacketForLua("id", "bytes") end)
client:SendPacketForLua(300, "a\0b")  -- the socket is closed: dropped, no error
local platform = GamePlatformMgr:shared()
raises("error in function 'registerScriptGPEventHandler'.", function() platform:registerScriptGPEventHandler({}) end)
platform_seen = {}
platform:registerScriptGPEventHandler(function(event, ...) platform_seen[#platform_seen + 1] = {event, ...} end)
client:registerScriptNetMsgHandler(function(packet) kept_packet = packet; kept_opcode = packet:GetOpcode() end)
return true
