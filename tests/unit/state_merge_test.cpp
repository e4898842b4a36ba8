// Merging one program's changes onto the state another program saved: every field belongs to a
// part, a part changed on one side only is taken from that side, a part changed on both sides
// differently keeps the other program's value and is named, and a part is never taken by halves.
#include <gtest/gtest.h>

#include <functional>

#include "state/state_merge.h"
#include "state_test_support.h"

namespace kdw {
namespace {

using test::FilledState;

// The arguments are the common base, this program's state and the other program's state, in that
// order. Passing the base itself for one side means that side changed nothing, so the result must
// equal the other side in full. A field that the merge forgets to assign to a part would show up
// here as a difference.
TEST(StateMerge, EveryFieldGoesWithItsSide) {
    // Two seeds give states that differ in their parts, so a value taken from the wrong side is
    // visible.
    const WizardState base = FilledState(1), changed = FilledState(2);
    StateMerge ours = MergeStates(base, changed, base);
    EXPECT_EQ(ours.merged, changed) << "every field this program changed is put back";
    EXPECT_TRUE(ours.conflicts.empty());
    StateMerge theirs = MergeStates(base, base, changed);
    EXPECT_EQ(theirs.merged, changed) << "every field the other program changed is kept";
    EXPECT_TRUE(theirs.conflicts.empty());
    // Both sides differ from the base but agree with each other, so there is nothing to choose
    // between and no part is named.
    StateMerge same = MergeStates(base, changed, changed);
    EXPECT_EQ(same.merged, changed) << "the same change on both sides is no conflict";
    EXPECT_TRUE(same.conflicts.empty());
}

TEST(StateMerge, PartsChangedOnBothSides) {
    using Change = std::function<void(WizardState&)>;
    struct Case {
        const char* name;
        // Each change starts from its own copy of the base, so the two sides know nothing of each
        // other.
        Change ours, theirs;
        // These are the names the merge reports for parts changed differently on both sides. An
        // empty list means that both changes must survive.
        std::vector<std::string> conflicts;
        Change expected;  // applied to the base
    } cases[] = {
        {"different buckets",
         [](WizardState& s) { s.UserBuckets[0] = 10; }, [](WizardState& s) { s.UserBuckets[1] = 11; }, {},
         [](WizardState& s) { s.UserBuckets[0] = 10, s.UserBuckets[1] = 11; }},
        {"same bucket",
         [](WizardState& s) { s.UserBuckets[2] = 10; }, [](WizardState& s) { s.UserBuckets[2] = 11; },
         {"user bucket 2"}, [](WizardState& s) { s.UserBuckets[2] = 11; }},
        {"different user flags",
         [](WizardState& s) { s.UserFlags ^= 0x0001; }, [](WizardState& s) { s.UserFlags ^= 0x8000; }, {},
         [](WizardState& s) { s.UserFlags ^= 0x8001; }},
        {"confirmation and order flags",
         [](WizardState& s) { s.StateFlags |= sfConfirmPending, s.ConfirmRetries = 0; },
         [](WizardState& s) { s.StateFlags &= ~sfApprovalPending, s.PendingOrder.reset(), s.LastServer.clear(); }, {},
         [](WizardState& s) {
             s.StateFlags = (s.StateFlags | sfConfirmPending) & ~sfApprovalPending, s.ConfirmRetries = 0;
             s.PendingOrder.reset(), s.LastServer.clear();
         }},
        {"an order and another order's server",
         [](WizardState& s) { s.PendingOrder = test::FilledOrder(8); },
         [](WizardState& s) { s.LastServer = "other.example"; }, {"the order"},
         [](WizardState& s) { s.LastServer = "other.example"; }},
        {"a version check on each side",
         [](WizardState& s) { ++s.CheckCount, s.NetStamp = {1, 2}; },
         [](WizardState& s) { ++s.CheckCount, s.NetStamp = {3, 4}; }, {"the version check"},
         [](WizardState& s) { ++s.CheckCount, s.NetStamp = {3, 4}; }},
        {"a flag no part names",
         [](WizardState& s) { s.StateFlags |= 0x400; }, [](WizardState& s) { s.StateFlags |= 0x800; }, {},
         [](WizardState& s) { s.StateFlags |= 0xC00; }},
        {"the customer and the survey on one side, the customer on the other",
         [](WizardState& s) { s.Customer.City = "Ours", s.Survey.Answers[0] = 9; },
         [](WizardState& s) { s.Customer.City = "Theirs"; }, {"the customer's details"},
         [](WizardState& s) { s.Customer.City = "Theirs", s.Survey.Answers[0] = 9; }},
    };
    // User flags show a merge by single bits: the base for seed 3 holds 0xA5A6, ours becomes
    // 0xA5A7, theirs 0x25A6, and the result is 0x25A7. The version check shows a part kept whole:
    // both sides raise the count from 12 to 13 with different stamps, so the result is the other
    // side's 13 and stamp, not 14.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WizardState base = FilledState(3);
        WizardState ours = base, theirs = base, expected = base;
        c.ours(ours);
        c.theirs(theirs);
        c.expected(expected);
        const StateMerge m = MergeStates(base, ours, theirs);
        // In a conflict only the disputed part goes to the other side. The survey answer changed
        // by this program survives although its customer details are given up.
        EXPECT_EQ(m.merged, expected);
        EXPECT_EQ(m.conflicts, c.conflicts);
    }
}

}  // namespace
}  // namespace kdw
