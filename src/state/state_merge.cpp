// The state's parts and the rule that merges one program's changes onto another's save.
//
// The state is split into parts whose fields only make sense together: the order with its
// server, its flag and its upload records; the confirmation flag with its retry counter; a
// version check's results; the published version seen and the upgrade it counted; and so on.
// User buckets and user flags (the host program's own values) are a part each, as is every
// state flag no part names.
//
// For each part: what this program changed since it loaded (or last saved) is put onto the
// other program's state, unless the other program changed that part too and to something else.
// Such a part keeps the other program's value and is reported, and the save is refused: the
// conflicting change is dropped openly, never silently, and never by halves (a part is taken
// whole from one side, so an order never gets the other order's server or flag).
#include "state/state_merge.h"

#include <cstdio>
#include <functional>

namespace kdw {

namespace {

struct Part {
    std::string name;
    std::function<bool(const WizardState&, const WizardState&)> same;
    std::function<void(WizardState&, const WizardState&)> take;
};

// A part made of whole fields and, optionally, some bits of StateFlags.
template <auto... Fields>
Part PartOf(std::string name, uint32_t stateFlags = 0) {
    return {std::move(name),
            [stateFlags](const WizardState& a, const WizardState& b) {
                return ((a.*Fields == b.*Fields) && ...) && ((a.StateFlags ^ b.StateFlags) & stateFlags) == 0;
            },
            [stateFlags](WizardState& to, const WizardState& from) {
                ((to.*Fields = from.*Fields), ...);
                to.StateFlags = (to.StateFlags & ~stateFlags) | (from.StateFlags & stateFlags);
            }};
}

std::vector<Part> MakeParts() {
    using S = WizardState;
    std::vector<Part> parts{
        PartOf<&S::Customer, &S::CustomerExtra>("the customer's details"),
        PartOf<&S::PendingOrder, &S::LastServer, &S::UploadRetries, &S::CompletedUploads, &S::LastUploadAttempt,
                &S::LastUploadSuccess, &S::ModulesOwned, &S::ModulesBoughtBefore>("the order", sfApprovalPending),
        PartOf<&S::ConfirmRetries>("the order confirmation", sfConfirmPending),
        PartOf<&S::ContactTexts, &S::NetStamp, &S::CheckCount, &S::LastCheckDate, &S::PostDownloadMessage>(
            "the version check", sfVersionInfoReceived),
        PartOf<&S::PublishedVersion, &S::VersionUpgradeCount, &S::LastVersionUpgrade>("the published version",
                                                                                          sfNewVersionNoted),
        PartOf<&S::Survey>("the survey", sfSurveySent),
        PartOf<>("the licence agreement", sfAgreementShown | sfAgreementDeclined),
    };
    uint32_t named = 0;
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        WizardState probe;
        probe.StateFlags = bit;
        for (const Part& p : parts)
            if (!p.same(probe, WizardState{})) named |= bit;
    }
    for (uint32_t bit = 1; bit != 0; bit <<= 1)
        if (!(named & bit)) {
            char name[32];
            std::snprintf(name, sizeof name, "state flag 0x%X", static_cast<unsigned>(bit));
            parts.push_back(PartOf<>(name, bit));
        }
    for (size_t i = 0; i < WizardState{}.UserBuckets.size(); ++i)
        parts.push_back({"user bucket " + std::to_string(i),
                         [i](const S& a, const S& b) { return a.UserBuckets[i] == b.UserBuckets[i]; },
                         [i](S& to, const S& from) { to.UserBuckets[i] = from.UserBuckets[i]; }});
    for (unsigned i = 0; i < 16; ++i) {
        const uint16_t bit = static_cast<uint16_t>(1u << i);
        parts.push_back({"user flag " + std::to_string(i),
                         [bit](const S& a, const S& b) { return ((a.UserFlags ^ b.UserFlags) & bit) == 0; },
                         [bit](S& to, const S& from) {
                             to.UserFlags = static_cast<uint16_t>((to.UserFlags & ~bit) | (from.UserFlags & bit));
                         }});
    }
    return parts;
}

}  // namespace

StateMerge MergeStates(const WizardState& base, const WizardState& ours, const WizardState& theirs) {
    static const std::vector<Part> parts = MakeParts();
    StateMerge result{theirs, {}};
    for (const Part& p : parts) {
        if (p.same(base, ours) || p.same(ours, theirs)) continue;
        if (p.same(base, theirs)) p.take(result.merged, ours);
        else result.conflicts.push_back(p.name);
    }
    return result;
}

}  // namespace kdw
