#pragma once
// AssetJson: reading and writing the value types that asset payloads carry in JSON.
// Vectors, rects and colours are arrays of numbers ([x, y], [x, y, w, h], [r, g, b, a] with
// alpha optional). Readers throw std::runtime_error naming the key when a value is malformed,
// which the bundle turns into one log line for the asset.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine::assetjson {

// obj[key] as a number, or fallback when the key is absent.
float Float(const nlohmann::json& obj, const char* key, float fallback);
int Int(const nlohmann::json& obj, const char* key, int fallback);
bool Bool(const nlohmann::json& obj, const char* key, bool fallback);
std::string String(const nlohmann::json& obj, const char* key, const std::string& fallback = {});

Vector2 ToVector2(const nlohmann::json& v, const char* what);
Vector4 ToVector4(const nlohmann::json& v, const char* what);
Rect ToRect(const nlohmann::json& v, const char* what);
Color ToColor(const nlohmann::json& v, const char* what);

nlohmann::json FromVector2(Vector2 v);
nlohmann::json FromVector4(Vector4 v);
nlohmann::json FromRect(const Rect& r);
nlohmann::json FromColor(Color c);

// The payload parsed as a JSON object; throws when it is not one.
nlohmann::json ParseObject(const void* data, std::size_t size);

}  // namespace engine::assetjson
