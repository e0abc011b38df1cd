-- Catches typing mistakes: reading a global that was never assigned, or assigning a new global
-- from inside a function, is an error. Globals are declared by assigning them in a main chunk.
local declared = {}
local mt = getmetatable(_G) or {}
setmetatable(_G, mt)

local function fromMainChunk()
  local info = debug.getinfo(3, "S")
  return info == nil or info.what == "main" or info.what == "C"
end

mt.__newindex = function(t, name, value)
  if not declared[name] then
    if not fromMainChunk() then
      error("assignment to undeclared global '" .. tostring(name) .. "'", 2)
    end
    declared[name] = true
  end
  rawset(t, name, value)
end

mt.__index = function(_, name)
  if not declared[name] and debug.getinfo(2, "S").what ~= "C" then
    error("global '" .. tostring(name) .. "' is not declared", 2)
  end
  return nil
end

print("[demo] strict.lua: undeclared globals are errors from now on")
