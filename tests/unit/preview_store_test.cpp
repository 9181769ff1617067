// The store of previewed transactions on a clock the test moves: a preview
// serves for two minutes, once, and only under its own id.
#include <gtest/gtest.h>

#include <set>

#include "ethchain/preview_store.h"

namespace mistrova::ethchain {
namespace {

using Clock = std::chrono::steady_clock;

class PreviewIds : public ::testing::Test {
protected:
    // The store's clock lambda reads this member through the captured fixture, so adding to it or
    // taking from it moves the store's time. It is declared before the store and so is set before
    // the store's constructor runs.
    Clock::time_point now = Clock::time_point() + std::chrono::hours(1);
    PreviewStore store{[this] { return now; }};

    static PendingSend sample(std::uint64_t nonce) {
        PendingSend send;
        send.name = "doTransfer";
        send.signer = "0xf39Fd6e51aad88F6F4ce6aB8827279cffFb92266";
        send.tx.nonce = nonce;
        send.tx.value = 5;
        return send;
    }
};

TEST_F(PreviewIds, APreviewServesForTwoMinutesThenIsGone) {
    const std::string id = store.add(sample(7));
    // The limit is inclusive: at exactly 120 s the preview still serves, and 1 ms more makes it
    // expire.
    now += std::chrono::seconds(120);
    auto found = store.find(id);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(found->tx.nonce, 7u);
    EXPECT_EQ(found->tx.value, 5);
    now += std::chrono::milliseconds(1);
    auto late = store.find(id);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().message, "expired: older than 120 s");
    now -= std::chrono::seconds(60);  // a clock read back does not revive it
    // The answer changes from expired to unknown because the late find already dropped the entry.
    EXPECT_EQ(store.find(id).error().message, "unknown preview");
}

TEST_F(PreviewIds, AnIdServesOnceAndOnlyItself) {
    const std::string first = store.add(sample(1));
    const std::string second = store.add(sample(2));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(store.find(second)->tx.nonce, 2u);
    // Finding an id does not use it up; marking it sent does. The second id is found both before
    // and after this call.
    store.markSent(first);
    EXPECT_EQ(store.find(first).error().message, "already sent");
    EXPECT_EQ(store.find(second)->tx.nonce, 2u);
    // Empty, 31 and 33 characters long: an id matches only whole, not by a part or a prefix.
    for (const std::string& other : {std::string(), first.substr(1), second + "0"}) {
        EXPECT_EQ(store.find(other).error().message, "unknown preview") << other;
    }
}

TEST_F(PreviewIds, IdsAreFreshRandomTexts) {
    std::set<std::string> ids;
    // Each sample is identical, so the ids cannot come from the content. The set would merge a
    // repeat and fall short of 200.
    for (int i = 0; i < 200; ++i) ids.insert(store.add(sample(0)));
    EXPECT_EQ(ids.size(), 200u);
}

}  // namespace
}  // namespace mistrova::ethchain
