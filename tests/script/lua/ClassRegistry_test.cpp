/*
 * Exercises how registered C++ classes appear in Lua: member lookup through base classes,
 * construction, object identity, lifetime and access after destruction. Objects come from two
 * sides, made by scripts and deleted on collection, or made in C++ and pushed with SetGlobal. Many
 * tests run tables of small scripts and compare the result or a part of the error. The counters in
 * Shape are static, so the fixture resets one and the lifetime test measures the other as a
 * difference.
 */
#include "script/lua/ClassRegistry.h"

#include <gtest/gtest.h>

#include "script/lua/LuaFixture.h"
#include "script/lua/TestClasses.h"
#include "script/lua/Stack.h"

namespace gh::test {
namespace {

class ClassRegistryTest : public LuaFixture {
protected:
    void SetUp() override {
        // Static, so it would otherwise keep the 9 that one of the tests assigns from a script.
        Shape::count = 7;
        RegisterShapes(L);
    }
    // Makes a global `name` holding `o` as scripts see it.
    void SetGlobal(const char* name, engine::Object* o) {
        // Leaves the object on the stack, from where the next call pops it into the global.
        rt.Classes().PushObject(o, nullptr);
        lua_setglobal(L, name);
    }
};

struct RegistryCase {
    const char* code;
    const char* expected;  // tostring of the result, or a substring of the error
};

TEST_F(ClassRegistryTest, PropertiesStaticsAndInheritedMembers) {
    // The rows share one runtime and run in order: the 9 assigned to Shape.count is what the later
    // Square rows read.
    const RegistryCase cases[] = {
        {"local s = Shape(); return s.sides", "3"},
        {"local s = Shape(); s.sides = 5; return s.sides", "5"},
        {"local s = Shape('tri'); return s.label", "tri"},
        {"local s = Shape(); s.label = 'x'; return s.label", "x"},
        {"return Shape().area", "2.5"},
        {"return Shape.count", "7"},
        {"Shape.count = 9; return Shape.Count()", "9"},
        {"return Shape.version", "1.0"},
        // two levels up: Shape's members on Square
        {"return Square():Scale(3)", "30.0"},
        {"local q = Square(); q.sides = 8; return q.sides", "8"},
        {"return Square():Kind()", "polygon"},
        {"return Square.count", "9"},
        {"return Square.Count()", "9"},
        {"return Square().linked", "nil"},
    };
    // Text takes an expression, so the statements are wrapped in a function that is called on the
    // spot.
    for (const RegistryCase& c : cases) EXPECT_EQ(Text("(function() " + std::string(c.code) + " end)()"), c.expected) << c.code;
}

TEST_F(ClassRegistryTest, BadMemberAccessIsAScriptError) {
    // Failed access to a property names the class of the object, as in Square.area, while a bad
    // call names the class that registered the method, as in Polygon.Kind.
    const RegistryCase cases[] = {
        {"Shape().area = 1", "cannot set 'Shape.area': the property is read-only"},
        {"Square().area = 1", "cannot set 'Square.area': the property is read-only"},
        {"Shape.version = '2'", "cannot set 'Shape.version': the property is read-only"},
        {"return Shape().nope", "'Shape' has no member 'nope'"},
        {"Shape().nope = 1", "'Shape' has no member 'nope'"},
        {"return Shape.Nope", "'Shape' has no member 'Nope'"},
        {"return Shape().onFire", "'Shape.onFire' is write-only"},
        {"Shape().Scale = 1", "cannot assign to method 'Shape.Scale'"},
        {"Shape().sides = 'many'", "bad value for 'Shape.sides' (integer expected, got string)"},
        {"Shape().sides = 1.5", "bad value for 'Shape.sides' (number has no integer representation)"},
        {"return Square():Kind(1)", "'Polygon.Kind' takes 0 arguments (1 given)"},
        {"return Shape():Kind()", "'Shape' has no member 'Kind'"},
        {"setmetatable(Shape(), {})", "bad argument #1 to 'setmetatable' (table expected, got Shape)"},
    };
    // The Run in the message is evaluated only when the check fails, so a passing case executes
    // its script once.
    for (const RegistryCase& c : cases) EXPECT_NE(Run(c.code).find(c.expected), std::string::npos) << c.code << " -> " << Run(c.code);
}

TEST_F(ClassRegistryTest, ConstructionAllowedOrRefused) {
    EXPECT_EQ(Run("s = Shape(); q = Square()"), "");
    // The text form is the class name followed by the instance ID, which tells two objects of one
    // class apart.
    EXPECT_EQ(Text("s"), "Shape: " + std::to_string(Eval("s").AsObject()->GetInstanceID()));
    EXPECT_NE(Run("return Sealed()").find("'Sealed' cannot be created from scripts"), std::string::npos);
    // Constructors are not inherited: Polygon has none of its own.
    EXPECT_NE(Run("return Polygon()").find("'Polygon' cannot be created from scripts"), std::string::npos);
    EXPECT_NE(Run("return Shape(1, 2)").find("no overload of 'Shape.Shape' takes 2 arguments"), std::string::npos);
    EXPECT_NE(Run("return Shape(1)").find("bad argument #1 to 'Shape.Shape' (string expected, got number)"),
              std::string::npos);
}

TEST_F(ClassRegistryTest, ScriptCreatedObjectsAreDeletedWhenCollected) {
    // Compared as a difference, so Shapes that exist for other reasons do not matter.
    int before = Shape::alive;
    // The local table is garbage once the chunk ends, and nine of its ten objects go with it; the
    // global held keeps the first.
    ASSERT_EQ(Run("local keep = {} for i = 1, 10 do keep[i] = Shape() end held = keep[1]"), "");
    EXPECT_EQ(Shape::alive, before + 10);
    // Lua calls finalizers in one cycle and frees the memory in a later one, so two full
    // collections leave nothing pending.
    lua_gc(L, LUA_GCCOLLECT, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Shape::alive, before + 1);  // the one still held
    // Closing must delete the object that a global still holds.
    rt.Close();
    EXPECT_EQ(Shape::alive, before);
}

TEST_F(ClassRegistryTest, ObjectsPushedTwiceAreTheSameUserdata) {
    Square sq;
    Shape plain;
    SetGlobal("a", &sq);
    SetGlobal("b", &sq);
    SetGlobal("c", &plain);
    // rawequal skips any __eq handler, so it holds only if both pushes gave the very same
    // userdata.
    EXPECT_TRUE(Eval("rawequal(a, b)").AsBool());
    EXPECT_TRUE(Eval("a == b").AsBool());
    EXPECT_FALSE(Eval("a == c").AsBool());
    // The dynamic class wins over the static type it was pushed as.
    EXPECT_EQ(Eval("a:Kind()").AsString(), "polygon");
    EXPECT_EQ(Eval("a").AsObject(), &sq);
    EXPECT_EQ(Run("t = {} t[a] = 1"), "");
    SetGlobal("d", &sq);
    // Table keys compare by raw identity, so a third push must again find the userdata used as the
    // key.
    EXPECT_EQ(Eval("t[d]").AsInt(), 1);
}

TEST_F(ClassRegistryTest, PushingAHeldObjectAllocatesNothing) {
    Shape s;
    // The global keeps the userdata alive, so the pushes below find it instead of making a new
    // one.
    SetGlobal("held", &s);
    lua_gc(L, LUA_GCCOLLECT, 0);
    // With old garbage gone and the collector stopped, the heap size can change only through the
    // pushes, which allows an exact comparison.
    lua_gc(L, LUA_GCSTOP, 0);
    std::size_t before = rt.HeapBytes();
    for (int i = 0; i < 1000; ++i) {
        rt.Classes().PushObject(&s, nullptr);
        lua_pop(L, 1);
    }
    EXPECT_EQ(rt.HeapBytes(), before);
    lua_gc(L, LUA_GCRESTART, 0);
}

TEST_F(ClassRegistryTest, DestroyedObjectAccessNamesClassAndMember) {
    auto sq = std::make_unique<Square>();
    Shape live;
    SetGlobal("o", sq.get());
    SetGlobal("live", &live);
    // The method is fetched while the object is alive; afterwards the lookup itself would fail,
    // and a call with a dead self could not be tested.
    ASSERT_EQ(Run("scale = o.Scale; same = o"), "");
    // Marks the object without freeing it; the memory goes later, at the reset.
    sq->MarkDestroyed();
    // Reading a member of a dead object says "cannot access", while calling a method fetched
    // earlier says "cannot use". As an ordinary argument, it is reported as a destroyed Square.
    const RegistryCase cases[] = {
        {"return o.sides", "cannot access 'Square.sides': the object has been destroyed"},
        {"o.sides = 1", "cannot access 'Square.sides': the object has been destroyed"},
        {"return o:Kind()", "cannot access 'Square.Kind': the object has been destroyed"},
        {"return scale(o, 1)", "cannot use 'Square.Scale': the object has been destroyed"},
        {"return live:Join(o, 1, true)", "bad argument #1 to 'Shape.Join' (string expected, got destroyed Square)"},
    };
    for (const RegistryCase& c : cases) EXPECT_NE(Run(c.code).find(c.expected), std::string::npos) << c.code << " -> " << Run(c.code);
    EXPECT_TRUE(Eval("IsNull(o)").AsBool());
    EXPECT_TRUE(Eval("IsNull(nil)").AsBool());
    EXPECT_FALSE(Eval("IsNull(live)").AsBool());
    EXPECT_FALSE(Eval("IsNull(5)").AsBool());
    // Comparison has to keep working on dead objects and raise no error.
    EXPECT_FALSE(Eval("o == live").AsBool());
    EXPECT_TRUE(Eval("o == same").AsBool());
    EXPECT_EQ(Text("o"), "Square: destroyed");
    // A destroyed object passed where a pointer is taken arrives as null.
    ASSERT_EQ(Run("live:Link(o)"), "");
    EXPECT_EQ(live.linked, nullptr);

    // Freed, its slot reused by a new object: the old handle stays dead, the new one is fresh.
    sq.reset();
    Shape next;
    SetGlobal("n", &next);
    EXPECT_FALSE(Eval("rawequal(n, o)").AsBool());
    EXPECT_TRUE(Eval("IsNull(o)").AsBool());
    EXPECT_NE(Run("return o.sides").find("destroyed"), std::string::npos);
    // The new object shows the initial three sides, so nothing of the old one clings to it.
    EXPECT_EQ(Eval("n.sides").AsInt(), 3);
}

TEST_F(ClassRegistryTest, NestedClassesAndEnums) {
    struct Inner : engine::Object {
        int v = 4;
    };
    script::ClassBuilder<Inner>(L, "Shape.Inner").ConstructorOf<>().Property("v", &Inner::v, &Inner::v);
    // The dot places the enum inside Shape. Values are the ones given, not positions: Flat is
    // second but reads as 2.
    rt.Classes().RegisterEnum("Shape.Kind", {{"Round", 0}, {"Flat", 2}});
    rt.Classes().RegisterEnum("Axis", {{"X", 0}, {"Y", 1}});
    EXPECT_EQ(Eval("Shape.Inner().v").AsInt(), 4);
    EXPECT_EQ(Eval("Shape.Kind.Flat").AsInt(), 2);
    EXPECT_EQ(Eval("Axis.Y").AsInt(), 1);
    // A nested class must not also appear as a global under its short name.
    EXPECT_TRUE(Eval("Inner").IsNil());
    // One C++ type cannot be registered a second time in a runtime, even under another name.
    EXPECT_THROW(script::ClassBuilder<Inner>(L, "Other"), std::logic_error);
}

TEST_F(ClassRegistryTest, UnregisteredBaseIsRefused) {
    struct Orphan : Sealed {};
    // Registration belongs to a runtime: the fixture's knows Sealed, but this new one does not.
    script::LuaRuntime fresh;
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_THROW((script::ClassBuilder<Orphan, Sealed>(fresh.State(), "Orphan")), std::logic_error);
}

}  // namespace
}  // namespace gh::test
