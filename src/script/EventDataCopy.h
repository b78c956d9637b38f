#pragma once
// Copies of UI event data that scripts can hold.
//
// The engine's BaseEventData / PointerEventData belong to the event system and live only for
// the call, so a script receives a copy taken when the event fires: a BaseEventDataCopy (or a
// PointerEventDataCopy for pointer events). A copy handed to scripts with ownership (the UI
// event adapters in src/bind) is deleted when the script runtime collects it; host code that
// passes one as a plain argument keeps it alive itself. Lua-free, so components outside
// src/script and src/bind can make them.
// Threading: main thread, like the event system.
#include <memory>

#include "engine/core/Object.h"
#include "engine/ui/PointerEventData.h"

namespace host {

class BaseEventDataCopy : public engine::Object {
public:
    // A copy of e (a PointerEventDataCopy when e is pointer event data); null for null.
    static std::unique_ptr<BaseEventDataCopy> Of(const engine::BaseEventData* e);

    explicit BaseEventDataCopy(std::unique_ptr<engine::BaseEventData> data) : _data(std::move(data)) {}
    const char* TypeName() const override { return "BaseEventData"; }
    engine::BaseEventData& Data() const { return *_data; }

private:
    std::unique_ptr<engine::BaseEventData> _data;
};

class PointerEventDataCopy final : public BaseEventDataCopy {
public:
    explicit PointerEventDataCopy(const engine::PointerEventData& e)
        : BaseEventDataCopy(std::make_unique<engine::PointerEventData>(e)) {}
    const char* TypeName() const override { return "PointerEventData"; }
    const engine::PointerEventData& Pointer() const { return static_cast<const engine::PointerEventData&>(Data()); }
};

}  // namespace host
