// The binding layer against hand-written lua_CFunctions doing the same work with the same
// checks (self type, object still alive, argument count and types), in the same Lua state;
// and registering the whole script surface against making its tables with plain C API calls.
// Prints the ratios (binding time / hand-written time) and the heap figures at the end.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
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

struct RawBox {
    engine::ObjectRef<engine::Object> ref;
};

constexpr const char* kRawBase = "RawBase";
constexpr const char* kRawChild = "RawChild";
constexpr const char* kRawThing = "RawThing";

Thing* RawSelfThing(lua_State* L) {
    auto* b = static_cast<RawBox*>(luaL_checkudata(L, 1, kRawThing));
    auto* t = static_cast<Thing*>(b->ref.Get());
    if (!t) luaL_error(L, "object destroyed");
    return t;
}

// A Base method accepts a Base or any class derived from it.
Base* RawSelfBase(lua_State* L) {
    void* p = luaL_testudata(L, 1, kRawBase);
    if (!p) p = luaL_testudata(L, 1, kRawChild);
    if (!p) p = luaL_testudata(L, 1, kRawThing);
    if (!p) luaL_argerror(L, 1, "RawBase expected");
    auto* b = static_cast<Base*>(static_cast<RawBox*>(p)->ref.Get());
    if (!b) luaL_error(L, "object destroyed");
    return b;
}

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
    luaL_newmetatable(L, kRawBase);
    lua_pop(L, 1);
    luaL_newmetatable(L, kRawChild);
    lua_pop(L, 1);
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
    new (b) RawBox{engine::ObjectRef<engine::Object>(t)};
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

struct Tables {
    script::LuaRuntime rt;
    std::vector<script::ScriptTable> tables;
    std::vector<int> updateRefs, selfRefs;  // for the plain C loop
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
            lua_rawgeti(L, LUA_REGISTRYINDEX, updateRefs[i]);
            lua_rawgeti(L, LUA_REGISTRYINDEX, selfRefs[i]);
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

// The same 10,000 tables held by LuaBehaviour components, each calling its cached "Update"
// the way its frame task does on every pass.
struct Behaviours {
    engine::Engine engine;
    std::vector<host::LuaBehaviour*> list;
    Behaviours() {
        Tables& t = TheTables();
        for (int i = 0; i < kTables; ++i) {
            auto* b = engine::GameObject::Create("b")->AddComponent<host::LuaBehaviour>();
            b->table = t.tables[static_cast<std::size_t>(i)];
            list.push_back(b);
        }
        engine.RunFrames(1);  // Start caches each table's Update
    }
    void Frame(double dt) {
        for (host::LuaBehaviour* b : list) b->CallUpdate(static_cast<float>(dt));
    }
};

Behaviours& TheBehaviours() {
    static Behaviours* b = new Behaviours();
    return *b;
}

long HeapGrowthPerFrame() {
    Tables& t = TheTables();
    Behaviours& b = TheBehaviours();
    lua_State* L = t.rt.State();
    for (int i = 0; i < 10; ++i) b.Frame(0.016);  // warm-up
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCSTOP, 0);
    std::size_t before = t.rt.HeapBytes();
    for (int frame = 0; frame < 1000; ++frame) b.Frame(0.016);
    std::size_t after = t.rt.HeapBytes();
    lua_gc(L, LUA_GCRESTART, 0);
    return static_cast<long>(std::lround((static_cast<double>(after) - static_cast<double>(before)) / 1000.0));
}

long PushHeldObjectBytes() {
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
    return static_cast<long>(std::lround((static_cast<double>(after) - static_cast<double>(before)) / kPushes));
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

class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Ratio(const std::string& name) const {
        auto a = times.find(name + "/binding"), b = times.find(name + "/baseline");
        return a == times.end() || b == times.end() || b->second <= 0 ? NAN : a->second / b->second;
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    engine::Object::LiveCount();
    benchmark::RegisterBenchmark("method_call/binding", [](benchmark::State& s) { RunLoop(s, "bound", kMethod); });
    benchmark::RegisterBenchmark("method_call/baseline", [](benchmark::State& s) { RunLoop(s, "raw", kMethod); });
    benchmark::RegisterBenchmark("property_get_set/binding", [](benchmark::State& s) { RunLoop(s, "bound", kProperty); });
    benchmark::RegisterBenchmark("property_get_set/baseline", [](benchmark::State& s) { RunLoop(s, "raw", kProperty); });
    benchmark::RegisterBenchmark("inherited_member/binding", [](benchmark::State& s) { RunLoop(s, "bound", kInherited); });
    benchmark::RegisterBenchmark("inherited_member/baseline", [](benchmark::State& s) { RunLoop(s, "raw", kInherited); });
    // 10,000 LuaBehaviour components calling their tables' "Update" vs a plain C loop over
    // registry references with lua_pcall; then, for information, ScriptTable::Call by name.
    benchmark::RegisterBenchmark("luabehaviour_update_10000/binding",
                                 [](benchmark::State& s) { for (auto _ : s) TheBehaviours().Frame(0.016); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("luabehaviour_update_10000/baseline",
                                 [](benchmark::State& s) { for (auto _ : s) TheTables().FramePlain(0.016); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table_update_10000/binding",
                                 [](benchmark::State& s) { for (auto _ : s) TheTables().FrameThroughHandles(0.016); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("table_update_10000/baseline",
                                 [](benchmark::State& s) { for (auto _ : s) TheTables().FramePlain(0.016); })
        ->Unit(benchmark::kMillisecond);

    // Registering every class of the three lists against building the same tables by hand.
    benchmark::RegisterBenchmark("register_surface/binding", [](benchmark::State& s) {
        RunOnFreshState(s, [](script::LuaRuntime& rt, const Surface&) {
            script::Registration(rt, host::HostBindings::Lists()).RunAll();
        });
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("register_surface/baseline", [](benchmark::State& s) {
        RunOnFreshState(s, [](script::LuaRuntime& rt, const Surface& surface) { BuildRaw(rt.State(), surface); });
    })->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    long heap = HeapGrowthPerFrame();
    long push = PushHeldObjectBytes();
    std::printf("ratio method_call %.3f limit 1.25\n", collector.Ratio("method_call"));
    std::printf("ratio property_get_set %.3f limit 1.5\n", collector.Ratio("property_get_set"));
    std::printf("ratio inherited_member %.3f limit 1.3\n", collector.Ratio("inherited_member"));
    std::printf("ratio luabehaviour_update_10000 %.3f limit 1.3\n", collector.Ratio("luabehaviour_update_10000"));
    std::printf("ratio register_surface %.3f limit 1.5\n", collector.Ratio("register_surface"));
    std::printf("bytes lua_heap_growth_per_frame %ld limit 0\n", heap);
    std::printf("bytes push_held_object %ld limit 0\n", push);
    return 0;
}
