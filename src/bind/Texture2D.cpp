/*
 * Lets scripts create textures, edit pixels, and pass encoded images in and out as Lua strings,
 * which can hold any byte.
 */
#include "engine/asset/Texture2D.h"

#include "bind/BindSupport.h"
#include "bind/Bindings.h"

namespace host::bind {

void Texture2D(lua_State* L) {
    using T = engine::Texture2D;
    script::ClassBuilder<T, engine::Texture>(L, "Texture2D")
        .Constructor([](int w, int h) { return std::make_unique<T>(w, h); })
        .Method("GetPixel", &T::GetPixel)
        .Method("SetPixel", &T::SetPixel)
        .Method("Apply", &T::Apply)
        .Method("Resize", [](T& t, int w, int h) { t.Reinitialize(w, h, t.Format()); })
        .Method("LoadImage", [](T& t, const std::string& bytes) {
            // The span only views the script's bytes during this call. The error text ends here
            // too; scripts get just the return value.
            std::string error;
            return t.LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), error);
        })
        .Method("EncodeToPNG", [](const T& t) {
            std::vector<std::uint8_t> png = t.EncodeToPNG();
            return std::string(png.begin(), png.end());
        });
}

}  // namespace host::bind
