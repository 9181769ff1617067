#pragma once
// Where the tests find the built bridge host, the fixtures and the source
// tree. The values live in one file the build writes (test_paths.cpp in the
// build folder), not in the compile commands: no other compiled test file
// carries a path of this checkout, so a fresh clone elsewhere reuses them
// from the compiler cache.
namespace mistrova::test_paths {
extern const char* const kBridgeProgram;
extern const char* const kFixturesDir;
extern const char* const kSourceDir;
}  // namespace mistrova::test_paths

#define MISTROVA_BRIDGE_PATH (::mistrova::test_paths::kBridgeProgram)
#define MISTROVA_FIXTURES_DIR (::mistrova::test_paths::kFixturesDir)
#define MISTROVA_SOURCE_DIR (::mistrova::test_paths::kSourceDir)
