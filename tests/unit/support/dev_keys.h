#pragma once
// The development node's first two funded accounts (anvil's defaults): the
// keys every test that needs a known account uses.
namespace mistrova::testing {

inline constexpr const char* kDevKey = "ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80";
inline constexpr const char* kDevAddress = "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266";
inline constexpr const char* kDevKey2 = "59c6995e998f97a5a0044966f0945389dc9e86dae88c7a8412f4603b6b78690d";
inline constexpr const char* kDevAddress2 = "0x70997970C51812dc3A010C7d01b50e0d17dc79C8";

}  // namespace mistrova::testing
