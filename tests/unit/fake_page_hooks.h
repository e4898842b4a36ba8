// Page routines for driving the wizard's page flow in tests, with scripted outcomes; every check
// passes unless told otherwise.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "wizard/page_flow.h"

namespace kdw::test {

// Answers the page flow from values a test sets beforehand. The yes/no checks read plain flags,
// the module and payment checks take their outcomes from queues, and counters record how often the
// customer check, storing and recalculating were called.
struct FakeHooks : PageHooks {
    bool customerOk = true;
    bool survey1Ok = true;
    bool survey2Ok = true;
    std::deque<PageCheck> modules, payment;
    bool firstNameEmpty = true;
    int stored = 0, recalculated = 0, customerChecks = 0;
    std::vector<std::string> entered;

    bool CheckCustomer() override { ++customerChecks; return customerOk; }
    void StoreCustomer() override { ++stored; }
    void RecalculateOrder() override { ++recalculated; }
    bool CheckSurvey1() override { return survey1Ok; }
    bool CheckSurvey2() override { return survey2Ok; }
    // Uses up one scripted outcome per call, in order. An empty queue passes, so with one failure
    // queued the first check fails and a retry succeeds.
    static PageCheck Take(std::deque<PageCheck>& q) {
        if (q.empty()) return PageCheck::Passed;
        PageCheck c = q.front();
        q.pop_front();
        return c;
    }
    PageCheck CheckModules() override { return Take(modules); }
    PageCheck CheckPayment() override { return Take(payment); }
    bool FirstNameEmpty() const override { return firstNameEmpty; }
};

}  // namespace kdw::test
