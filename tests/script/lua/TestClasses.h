/*
 * Defines engine objects whose results are easy to predict, and binds them to Lua through
 * ClassBuilder so that tests can check calls in both directions. Scripts reach Shape through
 * overloaded methods, properties and statics, and C++ calls back into the script through onFire.
 * The static counters are shared by the whole process, so tests that read them depend on what ran
 * before.
 */
#pragma once
// Small engine-object classes bound the way real engine classes will be: a three-level
// hierarchy with methods, overloads, properties, statics and a constructor, plus a class that
// scripts may not create.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "script/lua/ClassBuilder.h"

namespace gh::test {

class Shape : public engine::Object {
public:
    // Both constructors written here add one to alive and the destructor takes one off. Derived
    // objects pass through them too, so a test can see whether a script-created object was really
    // destroyed.
    Shape() { ++alive; }
    explicit Shape(std::string l) : label(std::move(l)) { ++alive; }
    ~Shape() override { --alive; }
    const char* TypeName() const override { return "Shape"; }

    int Sides() const { return _sides; }
    void SetSides(int s) { _sides = s; }
    // Overloads told apart by argument count: Scale(3) gives 30 and Scale(3, 4) gives 12.
    double Scale(double k) const { return k * 10; }
    double Scale(double kx, double ky) const { return kx * ky; }
    // Overloads told apart by argument type: 5 gives "int 5" and the string "5" gives "string 5".
    std::string Describe(int n) const { return "int " + std::to_string(n); }
    std::string Describe(const std::string& s) const { return "string " + s; }
    std::string Join(const std::string& a, int b, bool c) const { return a + std::to_string(b) + (c ? "y" : "n"); }
    // Throws from inside a bound method, to exercise how a C++ exception reaches the script.
    void Fail(const std::string& why) const { throw std::runtime_error(why); }
    engine::Vector3 Offset(engine::Vector3 v) const { return v + engine::Vector3(1, 1, 1); }
    // Stores the pointer without taking ownership; null clears the link.
    void Link(Shape* other) { linked = other; }
    // Without a callback nothing happens and result keeps its old value.
    void Fire(int n) {
        if (onFire) result = onFire(n);
    }

    std::string label = "shape";
    double area = 2.5;
    Shape* linked = nullptr;
    std::function<int(int)> onFire;
    int result = 0;
    static inline int alive = 0;
    static inline int count = 7;

private:
    int _sides = 3;
};

class Polygon : public Shape {
public:
    using Shape::Shape;
    const char* TypeName() const override { return "Polygon"; }
    std::string Kind() const { return "polygon"; }
};

class Square : public Polygon {
public:
    using Polygon::Polygon;
    const char* TypeName() const override { return "Square"; }
};

class Sealed : public engine::Object {
public:
    int value = 1;
};

inline void RegisterShapes(lua_State* L) {
    using script::ClassBuilder;
    // The casts pick one overload each, because the plain address of Scale or Describe is
    // ambiguous. Shape is registered before Polygon, and Polygon before Square, since each builder
    // names its base.
    ClassBuilder<Shape>(L, "Shape")
        .Constructor([] { return std::make_unique<Shape>(); },
                     [](const std::string& l) { return std::make_unique<Shape>(l); })
        .Method("Scale", static_cast<double (Shape::*)(double) const>(&Shape::Scale),
                static_cast<double (Shape::*)(double, double) const>(&Shape::Scale))
        .Method("Describe", static_cast<std::string (Shape::*)(int) const>(&Shape::Describe),
                static_cast<std::string (Shape::*)(const std::string&) const>(&Shape::Describe))
        .Method("Join", &Shape::Join)
        .Method("Fail", &Shape::Fail)
        .Method("Offset", &Shape::Offset)
        .Method("Link", &Shape::Link)
        .Method("Fire", &Shape::Fire)
        .Method("SetCallback", [](Shape& s, std::function<int(int)> f) { s.onFire = std::move(f); })
        .Property("sides", &Shape::Sides, &Shape::SetSides)
        .Property("label", &Shape::label, &Shape::label)
        .ReadOnly("area", &Shape::area)
        .ReadOnly("linked", &Shape::linked)
        .WriteOnly("onFire", [](Shape& s, std::function<int(int)> f) { s.onFire = std::move(f); })
        .Static("Count", [] { return Shape::count; })
        .StaticProperty("count", [] { return Shape::count; }, [](int c) { Shape::count = c; })
        .StaticReadOnly("version", [] { return std::string("1.0"); });
    // No constructor is registered here, although the C++ class inherits Shape's. Square, below,
    // registers the one without arguments.
    ClassBuilder<Polygon, Shape>(L, "Polygon").Method("Kind", &Polygon::Kind);
    ClassBuilder<Square, Polygon>(L, "Square").ConstructorOf<>();
    ClassBuilder<Sealed>(L, "Sealed").Property("value", &Sealed::value, &Sealed::value);
}

}  // namespace gh::test
