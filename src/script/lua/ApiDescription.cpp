#include "script/lua/ApiDescription.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <vector>

#include <lua.hpp>

#include "engine/template/FieldInfo.h"
#include "script/lua/ClassRegistry.h"
#include "script/lua/ScriptType.h"

namespace script {

using detail::ClassInfo;
using detail::MemberInfo;
using detail::MemberKind;
using detail::Signature;
using detail::TypeDesc;
using detail::TypeKind;

namespace {

// Names luacheck's lua53 standard already defines; the host's print replaces the standard one.
constexpr const char* kLuaGlobals[] = {
    "_G", "_VERSION", "assert", "collectgarbage", "coroutine", "debug", "dofile", "error", "getmetatable",
    "io", "ipairs", "load", "loadfile", "math", "next", "os", "package", "pairs", "pcall", "print", "rawequal",
    "rawget", "rawlen", "rawset", "require", "select", "setmetatable", "string", "table", "tonumber", "tostring",
    "type", "utf8", "xpcall"};

bool IsLuaGlobal(std::string_view name) {
    return std::find(std::begin(kLuaGlobals), std::end(kLuaGlobals), name) != std::end(kLuaGlobals);
}

// Metamethods the language server knows as ---@operator.
const char* OperatorName(const std::string& event) {
    static const std::map<std::string, const char*> names = {
        {"__add", "add"}, {"__sub", "sub"},   {"__mul", "mul"},   {"__div", "div"},     {"__mod", "mod"},
        {"__pow", "pow"}, {"__unm", "unm"},   {"__idiv", "idiv"}, {"__concat", "concat"}, {"__len", "len"},
        {"__call", "call"}};
    auto it = names.find(event);
    return it == names.end() ? nullptr : it->second;
}

bool Complex(const std::string& type) {
    return type.find(' ') != std::string::npos || type.find('|') != std::string::npos;
}

std::string LuaString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// A Lua identifier can follow a dot; anything else needs ["..."].
bool IsIdentifier(const std::string& s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string Key(const std::string& name) { return IsIdentifier(name) ? name : "[" + LuaString(name) + "]"; }

// The parameters a caller writes: a method's object is not one of them.
struct Params {
    const TypeDesc* const* items;
    int count;
};
Params CallerParams(const MemberInfo& m, const Signature& s) {
    int skip = m.kind == MemberKind::Method && s.paramCount > 0 ? 1 : 0;
    return {s.params + skip, s.paramCount - skip};
}

std::string ParamName(const MemberInfo& m, int i) {
    if (static_cast<std::size_t>(i) < m.paramNames.size() && m.paramNames[i]) return m.paramNames[i];
    return "p" + std::to_string(i + 1);
}

// The members of c and its bases on one side (instance or static), a class's own last: later
// names replace earlier ones, as in the Lua tables.
std::vector<const MemberInfo*> MembersOn(const ClassInfo& c, bool statics) {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* k = &c; k; k = k->base) chain.push_back(k);
    std::map<std::string, const MemberInfo*> byName;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const MemberInfo& m : (*it)->members) {
            bool isStatic = m.kind == MemberKind::Static || m.kind == MemberKind::StaticProperty;
            bool isInstance = m.kind == MemberKind::Method || m.kind == MemberKind::Property;
            if (statics ? isStatic : isInstance) byName[m.name] = &m;
        }
    std::vector<const MemberInfo*> out;
    for (const auto& [name, m] : byName) out.push_back(m);
    return out;
}

const char* AccessNote(const MemberInfo& m) {
    if (m.readable && !m.writable) return " # read-only";
    if (!m.readable && m.writable) return " # write-only";
    return "";
}

}  // namespace

ApiDescription::ApiDescription(lua_State* L, const ClassRegistry& classes) : _L(L), _classes(classes) {}

std::string ApiDescription::TypeName(const TypeDesc* t) {
    if (!t) return "any";
    switch (t->kind) {
        case TypeKind::None: return "nil";
        case TypeKind::Any: return "any";
        case TypeKind::Boolean: return "boolean";
        case TypeKind::Integer: return "integer";
        case TypeKind::Number: return "number";
        case TypeKind::String: return "string";
        case TypeKind::Table: return "table";
        case TypeKind::Function: return "function";
        case TypeKind::ClassTable: return "table";
        case TypeKind::Class: {
            if (const ClassInfo* c = _classes.Find(t->typeId())) return c->name;
            _unresolved.insert(t->cppName());
            return "any";
        }
        case TypeKind::Enum: {
            if (const detail::EnumInfo* e = _classes.FindEnum(t->typeId())) return e->name;
            return "integer";
        }
        case TypeKind::Callback: {
            std::string s = "fun(";
            for (int i = 0; i < t->count; ++i)
                s += (i ? ", " : "") + std::string("a") + std::to_string(i + 1) + ": " + TypeName(t->items[i]);
            s += ")";
            if (t->result && t->result->kind != TypeKind::None) s += ": " + TypeName(t->result);
            return s;
        }
        case TypeKind::Array: {
            std::string e = TypeName(t->element);
            return (Complex(e) ? "(" + e + ")" : e) + "[]";
        }
        case TypeKind::Optional: {
            std::string e = TypeName(t->element);
            if (e == "any" || e == "nil") return e;
            return Complex(e) ? e + "|nil" : e + "?";
        }
        case TypeKind::Tuple: {
            std::string s;
            for (int i = 0; i < t->count; ++i) s += (i ? ", " : "") + TypeName(t->items[i]);
            return s;
        }
        case TypeKind::Rest: return TypeName(t->element);
    }
    return "any";
}

std::string ApiDescription::PropertyType(const MemberInfo& m) {
    if (!m.field) return TypeName(m.type);
    using engine::FieldKind;
    auto kindName = [&](FieldKind k) -> std::string {
        std::string ref = m.field->RefTypeName();
        if (!ref.empty() && _classes.FindByName(ref)) return ref + "?";
        switch (k) {
            case FieldKind::Bool: return "boolean";
            case FieldKind::Int:
            case FieldKind::Enum: return "integer";
            case FieldKind::Float: return "number";
            case FieldKind::String: return "string";
            case FieldKind::Vector2: return "Vector2";
            case FieldKind::Vector3: return "Vector3";
            case FieldKind::Vector4: return "Vector4";
            case FieldKind::Quaternion: return "Quaternion";
            case FieldKind::Color: return "Color";
            case FieldKind::GameObjectRef: return "GameObject?";
            case FieldKind::ComponentRef: return "Component?";
            case FieldKind::AssetRef: return "Object?";
            default: return "any";
        }
    };
    if (m.field->Kind() == FieldKind::List) {
        std::string e = kindName(m.field->ElementKind());
        return (Complex(e) ? "(" + e + ")" : e) + "[]";
    }
    return kindName(m.field->Kind());
}

std::string ApiDescription::LuaLs() {
    std::ostringstream out;
    out << "---@meta\n-- The host's script API, generated from its class registry. Do not edit.\n\n";
    std::set<std::string> defined;
    // Nested names ("Outer.Inner") need their outer tables first, ahead of the annotations.
    auto outerTables = [&](const std::string& name) {
        for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
            std::string outer = name.substr(0, dot);
            if (defined.insert(outer).second) out << outer << " = " << outer << " or {}\n\n";
        }
    };

    // One function declaration: the first overload as the function, the others as ---@overload.
    auto function = [&](const std::string& owner, const MemberInfo& m, const char* sep) {
        auto sigOf = [&](int i) -> const Signature& { return *m.overloads[i]; };
        std::ostringstream params;
        const Signature& first = sigOf(0);
        for (int o = 1; o < m.overloadCount; ++o) {
            const Signature& s = sigOf(o);
            if (!s.known) continue;
            Params p = CallerParams(m, s);
            out << "---@overload fun(" << (m.kind == MemberKind::Method ? "self: " + owner : "");
            for (int i = 0; i < p.count; ++i) {
                bool rest = p.items[i]->kind == TypeKind::Rest;
                out << (i || m.kind == MemberKind::Method ? ", " : "") << (rest ? "..." : ParamName(m, i)) << ": "
                    << TypeName(p.items[i]);
            }
            out << ")";
            if (s.result && s.result->kind != TypeKind::None) out << ": " << TypeName(s.result);
            out << "\n";
        }
        if (first.known) {
            Params p = CallerParams(m, first);
            for (int i = 0; i < p.count; ++i) {
                bool rest = p.items[i]->kind == TypeKind::Rest;
                std::string name = rest ? "..." : ParamName(m, i);
                // A nil-able parameter may be left out: "name? T".
                const TypeDesc* t = p.items[i];
                bool optional = t->kind == TypeKind::Optional && t->element;
                out << "---@param " << name << (optional ? "? " : " ") << TypeName(optional ? t->element : t)
                    << "\n";
                params << (i ? ", " : "") << name;
            }
            if (first.result && first.result->kind == TypeKind::Tuple) {
                for (int i = 0; i < first.result->count; ++i) out << "---@return " << TypeName(first.result->items[i]) << "\n";
            } else if (first.result && first.result->kind != TypeKind::None) {
                out << "---@return " << TypeName(first.result) << "\n";
            }
        } else {
            out << "---@param ... any\n---@return any\n";
            params << "...";
        }
        out << "function " << owner << sep << m.name << "(" << params.str() << ") end\n\n";
    };

    for (const auto& cptr : _classes.Classes()) {
        const ClassInfo& c = *cptr;
        if (defined.count(c.name)) continue;  // a name registered twice keeps its first class
        outerTables(c.name);
        out << "---@class " << c.name;
        if (c.base) out << " : " << c.base->name;
        out << "\n";
        for (const MemberInfo& m : c.members) {
            if (m.kind == MemberKind::Property || m.kind == MemberKind::StaticProperty)
                out << "---@field " << m.name << " " << PropertyType(m) << AccessNote(m) << "\n";
            else if (m.kind == MemberKind::Indexer)
                out << "---@field [" << TypeName(m.keyType) << "] " << TypeName(m.type) << AccessNote(m) << "\n";
            else if (m.kind == MemberKind::Operator) {
                const char* op = OperatorName(m.name);
                if (!op || !m.overloadCount) continue;
                for (int o = 0; o < m.overloadCount; ++o) {
                    const Signature& s = *m.overloads[o];
                    if (!s.known) continue;
                    out << "---@operator " << op;
                    if (s.paramCount > 1) out << "(" << TypeName(s.params[1]) << ")";
                    out << ": " << TypeName(s.result) << "\n";
                }
            }
        }
        for (const MemberInfo& m : c.members) {
            if (m.kind != MemberKind::Constructor) continue;
            for (int o = 0; o < m.overloadCount; ++o) {
                const Signature& s = *m.overloads[o];
                out << "---@overload fun(";
                if (!s.known) out << "...: any";
                for (int i = 0; s.known && i < s.paramCount; ++i)
                    out << (i ? ", " : "")
                        << (s.params[i]->kind == TypeKind::Rest ? std::string("...") : ParamName(m, i)) << ": "
                        << TypeName(s.params[i]);
                out << "): " << c.name << "\n";
            }
        }
        defined.insert(c.name);
        out << c.name << " = {}\n\n";
        for (const MemberInfo& m : c.members) {
            if (m.kind == MemberKind::Method) function(c.name, m, ":");
            else if (m.kind == MemberKind::Static) function(c.name, m, ".");
        }
    }
    for (const detail::EnumInfo& e : _classes.Enums()) {
        if (defined.count(e.name)) continue;  // a name used twice keeps its first table
        outerTables(e.name);
        defined.insert(e.name);
        out << "---@enum " << e.name << "\n" << e.name << " = {\n";
        for (const auto& [key, value] : e.values) out << "    " << Key(key) << " = " << value << ",\n";
        out << "}\n\n";
    }
    return out.str();
}

namespace {

// One node of a luacheck standard.
struct StdNode {
    bool readOnly = true;
    bool otherFields = false;
    std::map<std::string, StdNode> fields;

    void Write(std::ostream& out, int depth) const {
        std::string pad(static_cast<std::size_t>(depth) * 2, ' ');
        out << "{";
        if (!readOnly) out << " read_only = false,";
        if (otherFields) out << " other_fields = true,";
        if (!fields.empty()) {
            out << " fields = {\n";
            for (const auto& [name, node] : fields) {
                out << pad << "  " << Key(name) << " = ";
                node.Write(out, depth + 1);
                out << ",\n";
            }
            out << pad << "}";
        }
        out << " }";
    }
};

}  // namespace

std::string ApiDescription::LuacheckStd() {
    std::map<std::string, StdNode> globals;
    auto nodeFor = [&](const std::string& dotted) -> StdNode& {
        std::size_t start = 0;
        std::map<std::string, StdNode>* level = &globals;
        StdNode* node = nullptr;
        for (;;) {
            std::size_t dot = dotted.find('.', start);
            node = &(*level)[dotted.substr(start, dot - start)];
            if (dot == std::string::npos) return *node;
            level = &node->fields;
            start = dot + 1;
        }
    };
    // A class's objects: their members, read-only where the property is.
    auto objectNode = [&](const ClassInfo& c, StdNode& n) {
        n.otherFields = false;
        for (const MemberInfo* m : MembersOn(c, false)) {
            StdNode& f = n.fields[m->name];
            f.readOnly = m->kind == MemberKind::Method || !m->writable;
            f.otherFields = m->kind == MemberKind::Property;  // its value's own members are not typed here
        }
        bool indexed = false;
        for (const ClassInfo* k = &c; k; k = k->base)
            indexed = indexed || std::any_of(k->members.begin(), k->members.end(),
                                             [](const MemberInfo& m) { return m.kind == MemberKind::Indexer; });
        if (indexed) n.otherFields = true;
    };
    for (const auto& cptr : _classes.Classes()) {
        const ClassInfo& c = *cptr;
        StdNode& n = nodeFor(c.name);
        for (const MemberInfo* m : MembersOn(c, true)) {
            StdNode& f = n.fields[m->name];
            if (m->kind == MemberKind::Static) continue;
            f.readOnly = !m->writable;
            const ClassInfo* held = nullptr;
            if (m->type) {
                const TypeDesc* t = m->type->kind == TypeKind::Optional ? m->type->element : m->type;
                if (t && t->kind == TypeKind::Class) held = _classes.Find(t->typeId());
            }
            if (held) objectNode(*held, f);
            else f.otherFields = true;
        }
    }
    for (const detail::EnumInfo& e : _classes.Enums()) {
        StdNode& n = nodeFor(e.name);
        for (const auto& [key, value] : e.values) n.fields[key];
    }
    // Whatever else the state defines (host functions, tables of its own).
    lua_State* L = _L;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            std::string name = lua_tostring(L, -2);
            if (!IsLuaGlobal(name) && !globals.count(name)) globals[name].otherFields = lua_type(L, -1) == LUA_TTABLE;
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    std::ostringstream out;
    out << "-- luacheck standard of the host's script API, generated from its class registry. Do not edit.\n"
        << "return {\n  read_globals = {\n";
    for (const auto& [name, node] : globals) {
        out << "    " << Key(name) << " = ";
        node.Write(out, 2);
        out << ",\n";
    }
    out << "  },\n}\n";
    return out.str();
}

}  // namespace script
