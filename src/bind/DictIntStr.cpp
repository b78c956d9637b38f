/*
 * Implements a small dictionary from integers to strings and binds it for Lua. The entries sit in
 * a vector, and every lookup by key is a linear search through Find, which suits small maps.
 * Reading a missing key throws, while TryGetValue reports it with a flag.
 */
#include <algorithm>

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// "DictIntStr": a map from integers to strings; keys keep their insertion order.
class ScriptDictIntStr final : public engine::Object {
public:
    // Each key appears at most once: set_Item and Add both search before they append. Find depends
    // on this, since it stops at the first match.
    std::vector<std::pair<int, std::string>> entries;
    const char* TypeName() const override { return "DictIntStr"; }

    auto Find(int k) { return std::find_if(entries.begin(), entries.end(), [k](const auto& e) { return e.first == k; }); }
    auto Find(int k) const {
        return std::find_if(entries.begin(), entries.end(), [k](const auto& e) { return e.first == k; });
    }
};

}  // namespace

void DictIntStr(lua_State* L) {
    using D = ScriptDictIntStr;
    auto getItem = [](const D& d, int k) {
        auto it = d.Find(k);
        if (it == d.entries.end()) throw std::out_of_range("the key " + std::to_string(k) + " is not in the dictionary");
        return it->second;
    };
    // Overwriting keeps the key's place: with keys 5, 3 stored, setting 5 again changes its text
    // and the order stays 5, 3.
    auto setItem = [](D& d, int k, const std::string& v) {
        auto it = d.Find(k);
        if (it == d.entries.end()) d.entries.emplace_back(k, v);
        else it->second = v;
    };
    script::ClassBuilder<D, engine::Object>(L, "DictIntStr")
        .Constructor([] { return std::make_unique<D>(); })
        .ReadOnly("Count", [](const D& d) { return static_cast<int>(d.entries.size()); })
        .ReadOnly("Comparer", [](const D&) { return std::string("Default"); })
        .ReadOnly("Keys", [](const D& d) {
            // Keys and Values are built anew on each read and in the same order, so the first key
            // belongs to the first value.
            std::vector<int> k;
            for (const auto& e : d.entries) k.push_back(e.first);
            return k;
        })
        .ReadOnly("Values", [](const D& d) {
            std::vector<std::string> v;
            for (const auto& e : d.entries) v.push_back(e.second);
            return v;
        })
        .Method("get_Item", getItem)
        .Method("set_Item", setItem)
        .Indexer(getItem, setItem, script::IndexKeys::Any)
        .Method("Add", [](D& d, int k, const std::string& v) {
            // Unlike set_Item, Add refuses a key that exists and leaves its old value untouched.
            if (d.Find(k) != d.entries.end())
                throw std::invalid_argument("an item with the key " + std::to_string(k) + " has already been added");
            d.entries.emplace_back(k, v);
        })
        .Method("Clear", [](D& d) { d.entries.clear(); })
        .Method("ContainsKey", [](const D& d, int k) { return d.Find(k) != d.entries.end(); })
        .Method("ContainsValue", [](const D& d, const std::string& v) {
            return std::any_of(d.entries.begin(), d.entries.end(), [&](const auto& e) { return e.second == v; });
        })
        .Method("Remove", [](D& d, int k) {
            auto it = d.Find(k);
            if (it == d.entries.end()) return false;
            // The later entries move up and keep their order; a removed key that is added again
            // goes to the end.
            d.entries.erase(it);
            return true;
        })
        .Method("TryGetValue", [](const D& d, int k) {
            auto it = d.Find(k);
            // Both branches of ?: must have the same tuple type, hence the explicit optional. An
            // empty string that is stored still comes back with true, so it differs from a missing
            // key.
            return it == d.entries.end() ? std::make_tuple(false, std::optional<std::string>())
                                         : std::make_tuple(true, std::optional<std::string>(it->second));
        });
}

}  // namespace host::bind
