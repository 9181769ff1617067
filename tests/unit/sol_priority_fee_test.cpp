// The priority fee of a Solana send: the median of the non-zero recent
// fees, the limit from what a simulation used, the fee rounded up to whole
// lamports, and the Compute Budget instructions' bytes.
#include <gtest/gtest.h>

#include <limits>

#include "solchain/priority_fee.h"
#include "solchain/tx/compute_budget.h"
#include "solchain/tx/system_program.h"

namespace mistrova::solchain {
namespace {

TEST(PriorityFee, TheMedianOfTheNonZeroFees) {
    struct Case {
        std::vector<std::uint64_t> fees;
        std::optional<std::uint64_t> median;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{0, 0, 0}, std::nullopt},
        {{7}, 7},
        {{0, 100, 300, 200, 0}, 200},
        {{400, 0, 100}, 250},  // an even count: the middles' mean
        {{1, 2}, 1},           // rounded down
        {{UINT64_MAX, UINT64_MAX - 2}, UINT64_MAX - 1},  // no overflow on the way
    };
    for (const Case& c : cases) EXPECT_EQ(medianNonZeroFee(c.fees), c.median) << ::testing::PrintToString(c.fees);
}

TEST(PriorityFee, LimitAndFee) {
    EXPECT_EQ(unitLimitFor(std::nullopt), 200000u);
    EXPECT_EQ(unitLimitFor(150), 150u + 30u + 300u);
    EXPECT_EQ(unitLimitFor(std::numeric_limits<std::uint64_t>::max()), 1400000u);
    struct Case {
        ComputeBudget budget;
        std::uint64_t lamports;
    };
    const Case cases[] = {
        {{480, 200}, 1},          // 96,000 micro-lamports: rounded up
        {{1000000, 1}, 1},        // exactly one lamport
        {{1000001, 1}, 2},
        {{200000, 0}, 0},
        {{UINT32_MAX, UINT64_MAX}, UINT64_MAX},  // capped, not wrapped
    };
    for (const Case& c : cases) EXPECT_EQ(priorityFeeLamports(c.budget), c.lamports) << c.budget.unitLimit;
}

// The published program id; instruction 2 with a u32, 3 with a u64, both
// little-endian and without accounts.
TEST(PriorityFee, ComputeBudgetInstructions) {
    EXPECT_EQ(tx::toBase58(tx::kComputeBudgetProgramId), "ComputeBudget111111111111111111111111111111");
    const tx::Instruction limit = tx::setComputeUnitLimit(0x01020304);
    EXPECT_EQ(limit.programId, tx::kComputeBudgetProgramId);
    EXPECT_EQ(limit.data, (std::vector<std::uint8_t>{2, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_TRUE(limit.accounts.empty());
    EXPECT_EQ(tx::setComputeUnitPrice(0x0102030405060708).data,
              (std::vector<std::uint8_t>{3, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
}

// The fee is asked for what the transaction writes: the payer and the
// receiver of a transfer, not the program.
TEST(PriorityFee, WritableAccountsOfATransfer) {
    tx::PublicKey payer{};
    payer[0] = 1;
    tx::PublicKey receiver{};
    receiver[0] = 2;
    const tx::Instruction transfer = tx::systemTransfer(payer, receiver, 5);
    auto message = tx::compileLegacyMessage(payer, std::span(&transfer, 1), tx::Hash{});
    ASSERT_TRUE(message);
    EXPECT_EQ(writableAccounts(*message), (std::vector<tx::PublicKey>{payer, receiver}));
}

}  // namespace
}  // namespace mistrova::solchain
