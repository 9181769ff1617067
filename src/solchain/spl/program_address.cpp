/*
 * Derives Solana program addresses: SHA-256 hashes that are not points on the Ed25519 curve, so no
 * private key belongs to them. createProgramAddress hashes the seeds as given and fails on a curve
 * point, while findProgramAddress adds a bump byte and searches for one that works.
 * associatedTokenAddress runs that search over a fixed set of seeds.
 */
#include "solchain/spl/program_address.h"

#include <openssl/evp.h>

#include <memory>
#include <string_view>

#include "crypto/ed25519.h"
#include "solchain/spl/program_ids.h"

namespace mistrova::solchain::spl {
namespace {

constexpr std::size_t kMaxSeeds = 16;
constexpr std::size_t kMaxSeedLength = 32;
constexpr std::string_view kMarker = "ProgramDerivedAddress";

struct DigestFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// The parts are hashed back to back with no lengths or separators, so the seeds "ab", "c" and "a",
// "bc" give the same hash. The order of the parts matters, but their borders do not.
Result<tx::PublicKey> sha256(std::span<const Seed> parts) {
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return fail("SHA-256 is not available");
    for (const Seed& part : parts) {
        if (EVP_DigestUpdate(ctx.get(), part.data(), part.size()) != 1) return fail("SHA-256 failed");
    }
    tx::PublicKey out{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), out.data(), &length) != 1 || length != out.size()) {
        return fail("SHA-256 failed");
    }
    return out;
}

Status checkSeeds(std::span<const Seed> seeds) {
    if (seeds.size() > kMaxSeeds) return fail("program address: more than 16 seeds");
    for (const Seed& seed : seeds) {
        if (seed.size() > kMaxSeedLength) return fail("program address: a seed is longer than 32 bytes");
    }
    return {};
}

// The candidate address of checked seeds: it may still be a curve point.
Result<tx::PublicKey> candidate(std::span<const Seed> seeds, const tx::PublicKey& program) {
    std::vector<Seed> parts(seeds.begin(), seeds.end());
    parts.emplace_back(program);
    parts.emplace_back(reinterpret_cast<const std::uint8_t*>(kMarker.data()), kMarker.size());
    return sha256(parts);
}

}  // namespace

Result<tx::PublicKey> createProgramAddress(std::span<const Seed> seeds, const tx::PublicKey& program) {
    if (auto checked = checkSeeds(seeds); !checked) return fail(checked.error());
    auto hash = candidate(seeds, program);
    if (!hash) return fail(hash.error());
    if (crypto::isOnCurve(*hash)) return fail("program address: the hash is a curve point");
    return *hash;
}

Result<ProgramAddress> findProgramAddress(std::span<const Seed> seeds, const tx::PublicKey& program) {
    std::uint8_t bump = 255;
    std::vector<Seed> withBump(seeds.begin(), seeds.end());
    withBump.emplace_back(&bump, 1);  // the bump is one more seed: room must be left for it
    // The check counts the bump, so a caller may pass at most 15 seeds: 16 and the bump make 17,
    // which fails.
    if (auto checked = checkSeeds(withBump); !checked) return fail(checked.error());
    // The counter is an int because a std::uint8_t is always >= 0: it would wrap from 0 to 255 and
    // the loop could run forever.
    for (int tried = 255; tried >= 0; --tried) {
        // The last seed in withBump is a view of this variable, so writing it here changes what
        // the next hash covers.
        bump = static_cast<std::uint8_t>(tried);
        auto hash = candidate(withBump, program);
        if (!hash) return fail(hash.error());
        // The highest working bump wins: if 255 and 254 give curve points and 253 does not, the
        // answer carries bump 253. Searching in another order could give a different address from
        // the one the network's programs expect.
        if (!crypto::isOnCurve(*hash)) return ProgramAddress{*hash, bump};
    }
    return fail("program address: no bump gives an address off the curve");
}

Result<tx::PublicKey> associatedTokenAddress(const tx::PublicKey& wallet, const tx::PublicKey& mint,
                                             const tx::PublicKey& tokenProgram) {
    // The seed order is part of the address and must not change. As the token program is a seed,
    // one wallet and mint have a different address under each token program.
    const Seed seeds[] = {wallet, tokenProgram, mint};
    auto found = findProgramAddress(seeds, kAssociatedTokenProgramId);
    if (!found) return fail(found.error());
    return found->address;
}

}  // namespace mistrova::solchain::spl
