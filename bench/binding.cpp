// The binding layer against hand-written lua_CFunctions doing the same work with the same
// checks (self type, object still alive, argument count and types), in the same Lua state.
// The hand-written userdata carry a type tag as ours do (a magic word, and a bit per class it
// is or derives from), so checking a self of any class is one test, as a careful hand binding
// would do it. Prints the ratios (binding time / hand-written time) and the heap figures at
// the end.
// Also: registering the whole script surface against making its tables with plain C API calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "script/LuaBehaviour.h"
#include "script/ScriptRef.h"
#include "script/lua/ClassBuilder.h"
#include "script/lua/LuaRuntime.h"
#include "script/lua/Registration.h"
#include "bind/HostBindings.h"
#include "script/lua/ClassRegistry.h"
#include "bench/support/Goals.h"

namespace {

class Base : public engine::Object {
public:
    lua_Integer Add(lua_Integer x) { return total += x; }
    lua_Integer total = 0;
};
class Child : public Base {};
class Thing : public Child {
public:
    lua_Integer Get() const { return value; }
    void Set(lua_Integer v) { value = v; }
    lua_Integer value = 0;
    double weight = 1;
    std::string label = "thing";
};

// ---- hand-written baseline ----

// One bit per class: a box carries the bits of its class and of every base.
constexpr std::uint64_t kRawBaseBit = 1, kRawChildBit = 2, kRawThingBit = 4;
constexpr std::uint32_t kRawMagic = 0x72617731u;

struct RawBox {
    std::uint32_t magic;
    std::uint64_t classes;
    engine::ObjectRef<engine::Object> ref;
};

constexpr const char* kRawThing = "RawThing";

// The object in slot 1 when it is a live object of the class with bit `bit` (or derived).
template <class T, std::uint64_t bit>
T* RawSelf(lua_State* L) {
    auto* b = static_cast<RawBox*>(lua_touserdata(L, 1));
    if (!b || lua_rawlen(L, 1) != sizeof(RawBox) || b->magic != kRawMagic || !(b->classes & bit))
        luaL_argerror(L, 1, "wrong self");
    auto* t = static_cast<T*>(b->ref.Get());
    if (!t) luaL_error(L, "object destroyed");
    return t;
}

Thing* RawSelfThing(lua_State* L) { return RawSelf<Thing, kRawThingBit>(L); }
Base* RawSelfBase(lua_State* L) { return RawSelf<Base, kRawBaseBit>(L); }

int RawThingAddValue(lua_State* L) {
    if (lua_gettop(L) != 2) return luaL_error(L, "AddValue takes 1 argument");
    Thing* t = RawSelfThing(L);
    lua_Integer x = luaL_checkinteger(L, 2);
    t->value += x;
    lua_pushinteger(L, t->value);
    return 1;
}

int RawBaseAdd(lua_State* L) {
    if (lua_gettop(L) != 2) return luaL_error(L, "Add takes 1 argument");
    Base* b = RawSelfBase(L);
    lua_pushinteger(L, b->Add(luaL_checkinteger(L, 2)));
    return 1;
}

using RawGetter = int (*)(lua_State*, Thing*);
using RawSetter = void (*)(lua_State*, Thing*);
struct RawProperty {
    RawGetter get;
    RawSetter set;
};
const RawProperty kRawValue{[](lua_State* L, Thing* t) { lua_pushinteger(L, t->Get()); return 1; },
                            [](lua_State* L, Thing* t) { t->Set(luaL_checkinteger(L, 3)); }};
const RawProperty kRawWeight{[](lua_State* L, Thing* t) { lua_pushnumber(L, t->weight); return 1; },
                             [](lua_State* L, Thing* t) { t->weight = luaL_checknumber(L, 3); }};
const RawProperty kRawLabel{[](lua_State* L, Thing* t) { lua_pushstring(L, t->label.c_str()); return 1; }, nullptr};

// __index / __newindex: methods from upvalue 1, properties from upvalue 2.
int RawIndex(lua_State* L) {
    Thing* t = RawSelfThing(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA)
        return static_cast<const RawProperty*>(lua_touserdata(L, -1))->get(L, t);
    return luaL_error(L, "no member %s", lua_tostring(L, 2));
}

int RawNewIndex(lua_State* L) {
    Thing* t = RawSelfThing(L);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TLIGHTUSERDATA) {
        auto* p = static_cast<const RawProperty*>(lua_touserdata(L, -1));
        if (!p->set) return luaL_error(L, "read-only");
        p->set(L, t);
        return 0;
    }
    return luaL_error(L, "no member %s", lua_tostring(L, 2));
}

void RegisterRaw(lua_State* L) {
    luaL_newmetatable(L, kRawThing);
    lua_newtable(L);  // methods, flattened like any sensible hand-written binding
    lua_pushcfunction(L, &RawThingAddValue);
    lua_setfield(L, -2, "AddValue");
    lua_pushcfunction(L, &RawBaseAdd);
    lua_setfield(L, -2, "Add");
    lua_newtable(L);  // properties
    lua_pushlightuserdata(L, const_cast<RawProperty*>(&kRawValue));
    lua_setfield(L, -2, "value");
    lua_pushlightuserdata(L, const_cast<RawProperty*>(&kRawWeight));
    lua_setfield(L, -2, "weight");
    lua_pushlightuserdata(L, const_cast<RawProperty*>(&kRawLabel));
    lua_setfield(L, -2, "label");
    lua_pushvalue(L, -2);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, &RawIndex, 2);
    lua_setfield(L, -4, "__index");
    lua_pushcclosure(L, &RawNewIndex, 2);
    lua_setfield(L, -2, "__newindex");
    lua_pop(L, 1);
}

void PushRaw(lua_State* L, Thing* t) {
    auto* b = static_cast<RawBox*>(lua_newuserdata(L, sizeof(RawBox)));
    new (b) RawBox{kRawMagic, kRawBaseBit | kRawChildBit | kRawThingBit, engine::ObjectRef<engine::Object>(t)};
    luaL_setmetatable(L, kRawThing);
}

// ---- the binding ----

void RegisterBound(lua_State* L) {
    script::ClassBuilder<Base>(L, "Base").Method("Add", &Base::Add);
    script::ClassBuilder<Child, Base>(L, "Child");
    script::ClassBuilder<Thing, Child>(L, "Thing")
        .Method("AddValue", [](Thing& t, lua_Integer x) { return t.value += x; })
        .Property("value", &Thing::Get, &Thing::Set)
        .Property("weight", &Thing::weight, &Thing::weight)
        .ReadOnly("label", &Thing::label);
}

struct World {
    script::LuaRuntime rt;
    Thing bound, raw;
    World() {
        lua_State* L = rt.State();
        RegisterBound(L);
        RegisterRaw(L);
        rt.Classes().PushObject(&bound, nullptr);
        lua_setglobal(L, "bound");
        PushRaw(L, &raw);
        lua_setglobal(L, "raw");
    }
    // A function running `body` 1000 times with `o` bound to the object.
    script::ScriptFunction Loop(const std::string& object, const std::string& body) {
        std::string code = "local o = " + object + " return function() for i = 1, 1000 do " + body + " end end";
        return rt.DoChunk(code, "=bench").value.AsFunction();
    }
};

World& TheWorld() {
    static World* w = new World();
    return *w;
}

void RunLoop(benchmark::State& state, const std::string& object, const std::string& body) {
    World& w = TheWorld();
    script::ScriptFunction f = w.Loop(object, body);
    lua_State* L = w.rt.State();
    w.rt.PushRef(f.Handle()->ref);
    int fn = lua_gettop(L);
    for (auto _ : state) {
        lua_pushvalue(L, fn);
        if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    lua_settop(L, fn - 1);
    state.SetItemsProcessed(state.iterations() * 1000);
}

const char* kMethod = "o:AddValue(1)";
const char* kProperty = "o.value = o.value + 1";
const char* kInherited = "o:Add(1)";

// ---- 10,000 tables called per frame ----

constexpr int kTables = 10000;
const char* kTablesCode = R"(
    local M = {}
    M.__index = M
    function M:Update(dt) self.t = self.t + dt end
    local list = {}
    for i = 1, )" "10000" R"( do list[i] = setmetatable({ t = 0 }, M) end
    return list)";

// Each table's "Update", called with the table and the frame time: through ScriptTable::Call
// by name (as host components call their tables' events), and the most direct way, a C loop
// over registry references of each function and table with lua_pcall.
struct Tables {
    script::LuaRuntime rt;
    std::vector<script::ScriptTable> tables;
    std::vector<int> updateRefs, selfRefs;
    Tables() {
        lua_State* L = rt.State();
        script::ScriptTable list = rt.DoChunk(kTablesCode, "=tables").value.AsTable();
        for (int i = 1; i <= kTables; ++i) {
            tables.push_back(list.Get(i).AsTable());
            rt.PushRef(tables.back().Handle()->ref);
            lua_getfield(L, -1, "Update");
            updateRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
            selfRefs.push_back(luaL_ref(L, LUA_REGISTRYINDEX));
        }
    }
    void FrameThroughHandles(double dt) {
        for (const script::ScriptTable& t : tables) t.Call("Update", dt);
    }
    void FramePlain(double dt) {
        lua_State* L = rt.State();
        lua_pushcfunction(L, &script::LuaRuntime::Traceback);
        int h = lua_gettop(L);
        for (int i = 0; i < kTables; ++i) {
            lua_rawgeti(L, LUA_REGISTRYINDEX, updateRefs[static_cast<std::size_t>(i)]);
            lua_rawgeti(L, LUA_REGISTRYINDEX, selfRefs[static_cast<std::size_t>(i)]);
            lua_pushnumber(L, dt);
            if (lua_pcall(L, 2, 0, h) != LUA_OK) lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
};

Tables& TheTables() {
    static Tables* t = new Tables();
    return *t;
}

// The same 10,000 tables held by LuaBehaviour components that update every frame: a frame of
// the engine resumes each component's frame task, which calls its table's "Update".
struct Behaviours {
    engine::Engine engine;
    std::vector<host::LuaBehaviour*> list;
    Behaviours() {
        Tables& t = TheTables();
        for (int i = 0; i < kTables; ++i) {
            auto* b = engine::GameObject::Create("b")->AddComponent<host::LuaBehaviour>();
            b->frameRateTime = 0;
            b->table = t.tables[static_cast<std::size_t>(i)];
            list.push_back(b);
        }
        engine.RunFrames(2);  // Start keeps each table's Update and starts the task
    }
};

Behaviours& TheBehaviours() {
    static Behaviours* b = new Behaviours();
    return *b;
}

void BM_Frames(benchmark::State& state) {
    Behaviours& b = TheBehaviours();
    for (auto _ : state) b.engine.Frame();
}
void BM_TablesByName(benchmark::State& state) {
    Tables& t = TheTables();
    for (auto _ : state) t.FrameThroughHandles(0.016);
}
void BM_TablesPlain(benchmark::State& state) {
    Tables& t = TheTables();
    for (auto _ : state) t.FramePlain(0.016);
}

// Heap the Lua state gains per frame of the 10,000 components, in steady state.
double HeapGrowthPerFrame() {
    Tables& t = TheTables();
    Behaviours& b = TheBehaviours();
    lua_State* L = t.rt.State();
    b.engine.RunFrames(10);  // warm-up
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    std::size_t before = t.rt.HeapBytes();
    b.engine.RunFrames(1000);
    std::size_t after = t.rt.HeapBytes();
    lua_gc(L, LUA_GCRESTART, 0);
    return std::max(0.0, std::round((static_cast<double>(after) - static_cast<double>(before)) / 1000.0));
}

// Heap bytes of pushing an object that a script already holds.
double PushHeldObjectBytes() {
    World& w = TheWorld();
    lua_State* L = w.rt.State();
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    std::size_t before = w.rt.HeapBytes();
    constexpr int kPushes = 100000;
    for (int i = 0; i < kPushes; ++i) {
        w.rt.Classes().PushObject(&w.bound, nullptr);  // held by the global "bound"
        lua_pop(L, 1);
    }
    std::size_t after = w.rt.HeapBytes();
    lua_gc(L, LUA_GCRESTART, 0);
    return std::max(0.0, std::round((static_cast<double>(after) - static_cast<double>(before)) / kPushes));
}

// ---- registering the whole surface ----

// What registration leaves in a Lua state, table by table: the keys holding functions and
// the keys holding other values. The baseline builds the same tables with plain C API calls.
struct TableShape {
    std::vector<std::string> functions, values;
};
struct ClassShape {
    std::string name;
    TableShape tables[5];  // members, statics, class table, metatable, class table's metatable
};
struct Surface {
    std::vector<ClassShape> classes;
    std::vector<TableShape> enums;
};

TableShape ShapeOf(lua_State* L, int index) {
    TableShape shape;
    index = lua_absindex(L, index);
    lua_pushnil(L);
    while (lua_next(L, index)) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) != LUA_TTABLE)
            (lua_type(L, -1) == LUA_TFUNCTION ? shape.functions : shape.values).push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    return shape;
}

const Surface& TheSurface() {
    static const Surface surface = [] {
        Surface s;
        script::LuaRuntime rt;
        script::Registration(rt, host::HostBindings::Lists()).RunAll();
        lua_State* L = rt.State();
        for (const auto& c : rt.Classes().Classes()) {
            ClassShape shape;
            shape.name = c->name;
            int refs[] = {c->membersRef, c->staticsRef, c->classTableRef, c->metatableRef};
            for (int i = 0; i < 4; ++i) {
                lua_rawgeti(L, LUA_REGISTRYINDEX, refs[i]);
                shape.tables[i] = ShapeOf(L, -1);
                if (i == 2) {
                    lua_getmetatable(L, -1);
                    shape.tables[4] = ShapeOf(L, -1);
                    lua_pop(L, 1);
                }
                lua_pop(L, 1);
            }
            s.classes.push_back(std::move(shape));
        }
        for (const auto& e : rt.Classes().Enums()) {
            TableShape shape;
            for (const auto& [key, value] : e.values) shape.values.push_back(key);
            s.enums.push_back(std::move(shape));
        }
        return s;
    }();
    return surface;
}

int RawThunk(lua_State* L) { return static_cast<int>(lua_gettop(L) > 100); }

// The same tables, closures and fields made by hand: each function a closure over a light
// userdata (as bindings are), each other field a light userdata, the class table published.
void BuildRaw(lua_State* L, const Surface& surface) {
    static int upvalue;
    auto fill = [L](int table, const TableShape& shape) {
        for (const std::string& name : shape.functions) {
            lua_pushlightuserdata(L, &upvalue);
            lua_pushcclosure(L, &RawThunk, 1);
            lua_setfield(L, table, name.c_str());
        }
        for (const std::string& name : shape.values) {
            lua_pushlightuserdata(L, &upvalue);
            lua_setfield(L, table, name.c_str());
        }
    };
    for (const ClassShape& c : surface.classes) {
        int base = lua_gettop(L);
        for (const TableShape& t : c.tables) {
            lua_newtable(L);
            fill(lua_gettop(L), t);
        }
        lua_pushvalue(L, base + 5);
        lua_setmetatable(L, base + 3);  // the class table's metatable
        lua_pushvalue(L, base + 3);
        lua_setglobal(L, c.name.c_str());
        for (int i = 0; i < 4; ++i) luaL_ref(L, LUA_REGISTRYINDEX);  // keeps 4 of the 5, as the registry does
        lua_settop(L, base);
    }
    for (const TableShape& e : surface.enums) {
        lua_newtable(L);
        fill(lua_gettop(L), e);
        luaL_ref(L, LUA_REGISTRYINDEX);
    }
}

// Each iteration times only the work on a fresh state; making and closing it are left out.
template <class Work>
void RunOnFreshState(benchmark::State& state, Work work) {
    const Surface& surface = TheSurface();
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<script::LuaRuntime>();
        state.ResumeTiming();
        work(*rt, surface);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}

gh::bench::Body Loop(const char* object, const char* body) {
    return [object, body](benchmark::State& s) { RunLoop(s, object, body); };
}

}  // namespace

int main(int argc, char** argv) {
    engine::Object::LiveCount();
    using gh::bench::Ratio;
    Ratio("method_call", 1.25, Loop("raw", kMethod), Loop("bound", kMethod));
    Ratio("property_get_set", 1.5, Loop("raw", kProperty), Loop("bound", kProperty));
    Ratio("inherited_member", 1.3, Loop("raw", kInherited), Loop("bound", kInherited));
    Ratio("luabehaviour_update_10000", 1.3, BM_TablesPlain, BM_Frames, {.unit = benchmark::kMillisecond});
    Ratio("table_update_10000", 1.5, BM_TablesPlain, BM_TablesByName, {.unit = benchmark::kMillisecond});
    // Registering every class of the three lists against building the same tables by hand.
    Ratio("register_surface", 1.5,
          [](benchmark::State& s) {
              RunOnFreshState(s, [](script::LuaRuntime& rt, const Surface& surface) { BuildRaw(rt.State(), surface); });
          },
          [](benchmark::State& s) {
              RunOnFreshState(s, [](script::LuaRuntime& rt, const Surface&) {
                  script::Registration(rt, host::HostBindings::Lists()).RunAll();
              });
          },
          {.unit = benchmark::kMillisecond});
    gh::bench::Figure("bytes", "lua_heap_growth_per_frame", 0, HeapGrowthPerFrame);
    gh::bench::Figure("bytes", "push_held_object", 0, PushHeldObjectBytes);
    return gh::bench::Main(argc, argv);
}
