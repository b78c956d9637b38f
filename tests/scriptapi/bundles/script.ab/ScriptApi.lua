-- ScriptApi: calls the host API from a script, member by member, and reports each one by name.
--
-- One file per class, Api_<Class>.lua, listed in ScriptApiSuites. A file returns every member
-- scripts may reach on its class, each with a call:
--   class         the script-visible name ("ResMgr", "LuaBehaviour.LuaUIControls"); or
--   label         instead of a class, for a file of checks that spans classes (its checks
--                 then get the global table)
--   instance      function(C) -> an object of the class, for the instance members
--   statics       name -> function(C): calls the static member on the class table C
--   methods       name -> function(o): calls the instance member on the object o
--   staticFields  name -> {mode, check}: a field of the class table; mode "r", "w" or "rw"
--   fields        name -> {mode, check}: a field of the object
--   checks        label -> function(C): behaviour that takes more than one member
--   hidden        names that must not be reachable, on the class table nor on an instance
--   last          member names to run after the others, in this order (members otherwise run
--                 in name order)
-- A field is read when its mode has "r" and must refuse reading otherwise; it is written
-- (the value read, or nil) when its mode has "w" and must refuse writing otherwise; then the
-- optional check(C or o) runs. Every function runs inside the runner's coroutine, so it may
-- wait for frames with api.Wait(seconds) and api.WaitUntil(predicate, seconds) (game time), or
-- api.WaitForIo(predicate) for what the network and the disk deliver.
--
-- Output, one line each: "SCRIPTAPI FAIL <Class.member or Class:member>: <error>",
-- "SCRIPTAPI SKIP <label>: <reason>", and at the end "SCRIPTAPI DONE passed=N failed=N
-- skipped=N", after which the game quits.
local api = {}

local SkipMarker = {}
local results = {passed = 0, failed = 0, skipped = 0}

-- Raises unless a and b are equal (what is compared goes into the message).
function api.Eq(actual, expected, what)
    if actual ~= expected then
        error((what or "value") .. ": expected " .. tostring(expected) .. ", got " .. tostring(actual), 2)
    end
end

function api.Near(actual, expected, what)
    if type(actual) ~= "number" or math.abs(actual - expected) > 1e-4 then
        error((what or "value") .. ": expected about " .. tostring(expected) .. ", got " .. tostring(actual), 2)
    end
end

function api.True(value, what)
    if not value then error((what or "condition") .. " does not hold", 2) end
end

-- Raises unless f() raises an error whose message contains `part` (plain text).
function api.Fails(f, part, what)
    local ok, err = pcall(f)
    if ok then error((what or "call") .. " should have failed", 2) end
    if part and not tostring(err):find(part, 1, true) then
        error((what or "call") .. " failed with '" .. tostring(err) .. "', expected '" .. part .. "'", 2)
    end
end

-- A live host object (not nil, not destroyed).
function api.Live(o, what)
    if o == nil or IsNull(o) then error((what or "object") .. " is missing", 2) end
    return o
end

function api.Skip(reason) error(setmetatable({reason = reason}, SkipMarker), 0) end

function api.Wait(seconds)
    local untilTime = Time.time + seconds
    repeat coroutine.yield() until Time.time >= untilTime
end

function api.WaitUntil(predicate, seconds, what)
    local limit = Time.time + (seconds or 5)
    while not predicate() do
        if Time.time > limit then error("timed out waiting for " .. (what or "a condition"), 2) end
        coroutine.yield()
    end
end

-- Waits for what real input and output bring (web requests, files): on the virtual clock any
-- number of frames may pass meanwhile, so the limit is in wall-clock seconds.
function api.WaitForIo(predicate, what)
    local limit = os.time() + 60
    while not predicate() do
        if os.time() > limit then error("timed out waiting for " .. (what or "a condition"), 2) end
        coroutine.yield()
    end
end

local function Run(label, f, ...)
    local ok, err = pcall(f, ...)
    if ok then
        results.passed = results.passed + 1
    elseif getmetatable(err) == SkipMarker then
        results.skipped = results.skipped + 1
        print("SCRIPTAPI SKIP " .. label .. ": " .. err.reason)
    else
        results.failed = results.failed + 1
        print("SCRIPTAPI FAIL " .. label .. ": " .. tostring(err))
    end
end

-- Names in alphabetical order, except those listed in `last`, which come at the end in their
-- own order.
local function Sorted(t, last)
    local late = {}
    for i, name in ipairs(last or {}) do late[name] = i end
    local names = {}
    for name in pairs(t or {}) do names[#names + 1] = name end
    table.sort(names, function(a, b)
        if (late[a] ~= nil) ~= (late[b] ~= nil) then return late[b] ~= nil end
        if late[a] then return late[a] < late[b] end
        return a < b
    end)
    return names
end

local function CheckField(holder, name, entry)
    local mode, check = entry[1], entry[2]
    local value
    if mode:find("r", 1, true) then
        value = holder[name]
    else
        api.Fails(function() return holder[name] end, "write-only", "reading it")
    end
    if mode:find("w", 1, true) then
        holder[name] = value
    else
        api.Fails(function() holder[name] = value end, "read-only", "writing it")
    end
    if check then check(holder) end
end

-- One side of a class (the class table, or an instance): its calls (name -> function(holder))
-- and its fields.
local function RunSide(prefix, holder, calls, fields, last, kind)
    for _, name in ipairs(Sorted(calls, last)) do
        Run(prefix .. name, function()
            if type(holder[name]) ~= "function" then error("not a " .. kind) end
            calls[name](holder)
        end)
    end
    for _, name in ipairs(Sorted(fields)) do Run(prefix .. name, CheckField, holder, name, fields[name]) end
end

local function RunSuite(def)
    if not def.class then
        for _, label in ipairs(Sorted(def.checks)) do Run(def.label .. " " .. label, def.checks[label], _G) end
        return
    end
    local className = def.class
    local C = _G
    for part in className:gmatch("[^.]+") do C = C and C[part] end
    if type(C) ~= "table" then
        Run(className, function() error("the class is not registered") end)
        return
    end
    RunSide(className .. ".", C, def.statics, def.staticFields, def.last, "static function")
    local o
    if def.instance then
        local ok, made = pcall(def.instance, C)
        if ok and made ~= nil then o = made end
        if not o then Run(className .. " instance", function() error("no instance: " .. tostring(made)) end) end
    end
    for _, name in ipairs(def.hidden or {}) do
        Run(className .. " hides " .. name, function()
            api.Fails(function() return C[name] end, "has no member", className .. "." .. name)
            if o then api.Fails(function() return o[name] end, "has no member", className .. ":" .. name) end
        end)
    end
    if def.methods or def.fields then
        if not o then
            Run(className .. " members", function() error("no instance to call them on") end)
        else
            RunSide(className .. ":", o, def.methods, def.fields, def.last, "method")
        end
    end
    for _, label in ipairs(Sorted(def.checks)) do Run(className .. " " .. label, def.checks[label], C) end
end

-- Runs every suite in order, then reports and quits.
function api.RunAll(suites)
    for _, module in ipairs(suites) do
        local ok, def = pcall(require, module)
        if not ok then
            Run(module, function() error(def) end)
        else
            RunSuite(def)
        end
    end
    print(string.format("SCRIPTAPI DONE passed=%d failed=%d skipped=%d", results.passed, results.failed,
                        results.skipped))
    Application.Quit()
end

-- Drives RunAll one frame at a time from a GameFrame on an object that survives scene loads.
function api.Start(suites)
    local driver = {co = coroutine.create(function() api.RunAll(suites) end)}
    function driver:Update()
        if coroutine.status(self.co) ~= "suspended" then return end
        local ok, err = coroutine.resume(self.co)
        if not ok then
            print("SCRIPTAPI FAIL runner: " .. tostring(err))
            Application.Quit()
        end
    end
    local go = GameObject("ScriptApi")
    Object.DontDestroyOnLoad(go)
    go:AddComponent(GameFrame).table = driver
end

return api
