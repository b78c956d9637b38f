/*
 * Wraps a std::vector of ints in an engine object and binds list operations on it for Lua.
 * Position arguments go through Check or CheckRange before they are used, and the predicate
 * searches share FindIndexFrom; bad positions and missing functions are reported by exceptions.
 * ForEach, FindAll, RemoveAll and TrueForAll walk a copy of the items, because the script function
 * they call may change the same list. GetRange, FindAll and AsReadOnly return new lists with their
 * own storage.
 */
#include <algorithm>

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {
namespace {

// "ListInt": a list of integers with the usual list operations; positions count from 0.
class ScriptListInt final : public engine::Object {
public:
    using Pred = std::function<bool(int)>;
    std::vector<int> items;

    ScriptListInt() = default;
    explicit ScriptListInt(std::vector<int> v) : items(std::move(v)) {}
    const char* TypeName() const override { return "ListInt"; }

    // With end set, the position just past the last item passes too, which Insert and InsertRange
    // need for appending. With 3 items, 0 to 2 pass normally and 3 passes only with end.
    void Check(int i, bool end = false) const {
        // The size becomes an int before the subtraction; in size_t, 0 - 1 would wrap to a huge
        // limit and an empty list would accept positions.
        if (i < 0 || i > static_cast<int>(items.size()) - (end ? 0 : 1))
            throw std::out_of_range("index " + std::to_string(i) + " is out of range (Count " +
                                    std::to_string(items.size()) + ")");
    }
    // An empty range is valid even at the very end: with 5 items, (5, 0) and (3, 2) pass, while
    // (3, 3) throws because it would end at 6.
    void CheckRange(int i, int n) const {
        if (i < 0 || n < 0 || i + n > static_cast<int>(items.size()))
            throw std::out_of_range("range " + std::to_string(i) + ", " + std::to_string(n) + " is out of range");
    }
    static void NeedPred(const Pred& p) {
        if (!p) throw std::invalid_argument("a function is needed");
    }
    // Gives the position of the first match in walking order, or -1. Find and FindLast turn that
    // -1 into the value 0, so their callers cannot tell no match from a stored 0.
    int FindIndexFrom(const Pred& p, bool last) const {
        NeedPred(p);
        int n = static_cast<int>(items.size());
        for (int k = 0; k < n; ++k) {
            // Walks backwards when last is set: for n = 4, k = 0, 1, 2, 3 visits 3, 2, 1, 0.
            int i = last ? n - 1 - k : k;
            if (p(items[static_cast<std::size_t>(i)])) return i;
        }
        return -1;
    }
};


}  // namespace

void ListInt(lua_State* L) {
    using T = ScriptListInt;
    using Pred = T::Pred;
    using V = std::vector<int>;
    // Does no checking itself, so callers run Check or CheckRange first.
    auto at = [](T& l, int i) { return l.items.begin() + i; };
    auto getItem = [](const T& l, int i) { l.Check(i); return l.items[static_cast<std::size_t>(i)]; };
    auto setItem = [](T& l, int i, int v) { l.Check(i); l.items[static_cast<std::size_t>(i)] = v; };
    // AddRange copies the other list's items first because it may be this very list, and insert
    // must not be given iterators into the vector it is changing.
    script::ClassBuilder<T, engine::Object>(L, "ListInt")
        .Constructor([] { return std::make_unique<T>(); }, [](V v) { return std::make_unique<T>(std::move(v)); })
        .ReadOnly("Count", [](const T& l) { return static_cast<int>(l.items.size()); })
        .Property("Capacity", [](const T& l) { return static_cast<int>(l.items.capacity()); }, [](T& l, int c) {
            // This also refuses negative values, which would become huge in the cast to size_t.
            if (c < static_cast<int>(l.items.size())) throw std::out_of_range("Capacity is below Count");
            // reserve only grows: with Count 3 and capacity 10, setting 5 is accepted but leaves
            // 10.
            l.items.reserve(static_cast<std::size_t>(c));
        })
        .Method("get_Item", getItem)
        .Method("set_Item", setItem)
        .Indexer(getItem, setItem)
        .Method("Add", [](T& l, int v) { l.items.push_back(v); })
        .Method("AddRange", [](T& l, V v) { l.items.insert(l.items.end(), v.begin(), v.end()); },
                [](T& l, const T& o) { V copy = o.items; l.items.insert(l.items.end(), copy.begin(), copy.end()); })
        .Method("AsReadOnly", [](const T& l) { return std::make_unique<T>(l.items); })
        .Method("BinarySearch", [](const T& l, int v) {
            // Needs the list sorted in ascending order.
            auto it = std::lower_bound(l.items.begin(), l.items.end(), v);
            int pos = static_cast<int>(it - l.items.begin());
            // A miss returns the complement of the insertion position, which is negative even for
            // position 0. In {1, 3, 5}, 3 gives 1, while 4 gives ~2 = -3, and ~(-3) is 2 again.
            return it != l.items.end() && *it == v ? pos : ~pos;
        })
        .Method("Clear", [](T& l) { l.items.clear(); })
        .Method("Contains", [](const T& l, int v) { return std::find(l.items.begin(), l.items.end(), v) != l.items.end(); })
        .Method("Exists", [](const T& l, Pred p) { return l.FindIndexFrom(p, false) >= 0; })
        .Method("Find", [](const T& l, Pred p) { int i = l.FindIndexFrom(p, false); return i < 0 ? 0 : l.items[static_cast<std::size_t>(i)]; })
        .Method("FindLast", [](const T& l, Pred p) { int i = l.FindIndexFrom(p, true); return i < 0 ? 0 : l.items[static_cast<std::size_t>(i)]; })
        .Method("FindIndex", [](const T& l, Pred p) { return l.FindIndexFrom(p, false); })
        .Method("FindLastIndex", [](const T& l, Pred p) { return l.FindIndexFrom(p, true); })
        .Method("FindAll", [](const T& l, Pred p) {
            // Checked up front because on an empty list p is not called, and a missing function
            // would go unnoticed.
            T::NeedPred(p);
            auto out = std::make_unique<T>();
            for (int v : V(l.items)) if (p(v)) out->items.push_back(v);
            return out;
        })
        .Method("ForEach", [](const T& l, std::function<void(int)> f) {
            if (!f) throw std::invalid_argument("a function is needed");
            // Looping over the live vector would break if f added or removed items, since that
            // invalidates its iterators.
            for (int v : V(l.items)) f(v);
        })
        .Method("GetRange", [](const T& l, int i, int n) {
            l.CheckRange(i, n);
            return std::make_unique<T>(V(l.items.begin() + i, l.items.begin() + i + n));
        })
        .Method("IndexOf", [](const T& l, int v) {
            auto it = std::find(l.items.begin(), l.items.end(), v);
            return it == l.items.end() ? -1 : static_cast<int>(it - l.items.begin());
        })
        .Method("LastIndexOf", [](const T& l, int v) {
            auto it = std::find(l.items.rbegin(), l.items.rend(), v);
            // Converts a reverse iterator to a forward position: in {7, 8, 7}, searching 7 stops
            // at rbegin, so 3 - 1 = 2.
            return it == l.items.rend() ? -1 : static_cast<int>(l.items.rend() - it) - 1;
        })
        .Method("Insert", [at](T& l, int i, int v) { l.Check(i, true); l.items.insert(at(l, i), v); })
        .Method("InsertRange", [at](T& l, int i, V v) { l.Check(i, true); l.items.insert(at(l, i), v.begin(), v.end()); })
        .Method("Remove", [](T& l, int v) {
            // Removes just the first match; later duplicates stay.
            auto it = std::find(l.items.begin(), l.items.end(), v);
            if (it == l.items.end()) return false;
            l.items.erase(it);
            return true;
        })
        .Method("RemoveAll", [](T& l, Pred p) {
            T::NeedPred(p);
            V keep;
            int removed = 0;
            for (int v : V(l.items)) {
                if (p(v)) ++removed;
                else keep.push_back(v);
            }
            // The list is replaced after the last call to p, so an exception from p leaves it as
            // it was.
            l.items = std::move(keep);
            return removed;
        })
        .Method("RemoveAt", [at](T& l, int i) { l.Check(i); l.items.erase(at(l, i)); })
        .Method("RemoveRange", [at](T& l, int i, int n) { l.CheckRange(i, n); l.items.erase(at(l, i), at(l, i + n)); })
        .Method("Reverse", [](T& l) { std::reverse(l.items.begin(), l.items.end()); })
        .Method("Sort", [](T& l) { std::sort(l.items.begin(), l.items.end()); },
                [](T& l, std::function<int(int, int)> cmp) {
                    if (!cmp) throw std::invalid_argument("a comparison function is needed");
                    V sorted = l.items;
                    // The script returns a negative number when a goes before b. Items that
                    // compare equal keep their order, and sorting a copy leaves the list intact if
                    // cmp throws.
                    std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) { return cmp(a, b) < 0; });
                    l.items = std::move(sorted);
                })
        .Method("ToArray", [](const T& l) { return l.items; })
        .Method("TrimExcess", [](T& l) { l.items.shrink_to_fit(); })
        .Method("TrueForAll", [](const T& l, Pred p) {
            T::NeedPred(p);
            for (int v : V(l.items)) if (!p(v)) return false;
            // An empty list gives true.
            return true;
        });
}

}  // namespace host::bind
