#pragma once
// A folder of the build where tests keep what they may reuse across runs
// (answers of the test peers' scripts that depend on their input alone).
// Written with the other paths into test_paths.cpp in the build folder;
// declared apart so that only the files that use it depend on it.
namespace mistrova::test_paths {
extern const char* const kTestCacheDir;
}  // namespace mistrova::test_paths
