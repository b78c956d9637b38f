#pragma once
// FuzzSupport: what the fuzz targets share.
//
// Targets run many inputs in one process, so process-wide state is made once here: a quiet
// log (the readers log every damaged input; GH_FUZZ_LOG=1 keeps the output), one engine on the
// virtual clock with every component type registered, and a scratch directory for readers
// that take a path. A target checks the properties a reader promises with FUZZ_EXPECT; a
// broken one aborts, so the fuzzer keeps the input as a crash.
//
// Host components start services (downloads, sockets, the launcher) from their callbacks;
// targets that bring hierarchies to life drop them first (StripHostComponents), since those
// services are not readers of the input and would reach the network and the disk.
// Threading: main thread only.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {
class AssetBundle;
class Engine;
class GameObject;
}  // namespace engine

namespace fuzz {

std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size);
std::string_view Text(const std::uint8_t* data, std::size_t size);

// Silences the engine log unless GH_FUZZ_LOG is set. Idempotent.
void QuietLog();
// The process's engine (virtual clock) with every engine and host component type registered.
engine::Engine& SharedEngine();
// Whether a registered component type is one of the engine's (as opposed to the host's).
bool IsEngineType(std::string_view typeName);
// Destroys every component of a host type in root's hierarchy, which must not have had its
// callbacks yet (a scene being filled, or a copy under an inactive parent).
void StripHostComponents(engine::GameObject* root);
// Destroys every object of the loaded scenes and runs a frame, so the next input starts clean.
void ClearScenes();
// A directory of this process for readers that take a path.
const std::string& ScratchDir();
// Writes bytes to a file in the scratch directory and returns its path.
std::string WriteScratch(const std::string& name, std::span<const std::uint8_t> bytes);

// Loads every asset of an open bundle and reads each back through its accessors (pixels,
// samples, curves, manifest dependencies), the way the resource layer uses them.
void ProbeBundle(engine::AssetBundle& bundle);

[[noreturn]] void Fail(const char* file, int line, const char* condition);

}  // namespace fuzz

#define FUZZ_EXPECT(cond) ((cond) ? (void)0 : ::fuzz::Fail(__FILE__, __LINE__, #cond))
