// The host-facing exports through the real DLL: customer details, time stamps, sales-item
// prices, user buckets and flags, licence notes and the socket-library probe.
#include <windows.h>


#include <gtest/gtest.h>

#include "config_beside.h"
#include "kdw32_loader.h"
#include "sample_config.h"
#include "state_reading.h"

// Looks up an export by its own spelling and returns it with the type of the declared function, so
// a call whose arguments do not match the declaration fails to compile. It expands to a use of
// lib, so it works only where a member or variable of that name is in scope, as in the fixture's
// tests.
#define EXPORT(name) lib.Get(&name, #name)

namespace kdw {
namespace {

// Googletest builds a new fixture object for each test, so every test starts with its own library
// object, a newly written configuration and its own Initialize call.
class HostQueries : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigFile c = test::SampleConfig();
        c.SetText(ConfigField::ProductName, product_);
        c.SetNumber(ConfigField::HomeCountryId, 1);
        // The configuration has to be written before Initialize, which is given the same name,
        // QUERIES. A failed ASSERT in SetUp keeps the test body from running against a library
        // that did not start.
        test::WriteConfig(c, "QUERIES");
        ASSERT_EQ(lib.Initialize("QUERIES", "open-sesame"), 1) << lib.LastError();
    }
    // Members are built in declaration order and destroyed in reverse: stateFolder_ copies or
    // reads product_ in its initializer, so product_ must stay above it, and lib must stay last.
    const std::string product_ = test::OwnProductName("Host Queries");
    test::StateFolderRemoval stateFolder_{product_};  // after the library below has let go
    test::Kdw32Library lib;
};

// Country 1 is the configured home country, so its rows meet the strict province, postal code and
// phone rules, while country 7 passes with those address fields empty. Each rejected row breaks
// one rule, which ties the expected message to that rule.
TEST_F(HostQueries, CustomerRecordsAreCheckedRuleByRule) {
    auto set = EXPORT(KDW_RW_SetRegUserInfo);
    struct Case {
        const char *first, *last;
        long country;
        const char *address2, *address3, *city, *province, *postal, *email, *phone, *fax;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"Ada", "Lovelace", 1, "", "", "Albany", "NY", "12207", "ada@x.example", "(518) 555.0100", "", nullptr},
        {"", "Lovelace", 1, "", "", "Albany", "NY", "12207", "a@b", "5185550100", "", "A valid \"FirstName\" value is required"},
        {"A", "Lovelace", 1, "", "", "Albany", "NY", "12207", "a@b", "5185550100", "", "Please enter your FULL NAME, without abbreviations!"},
        {"Ada", "Lovelace", 2, "", "", "Albany", "NY", "12207", "a@b", "5185550100", "", "A valid \"CountryId\" value is required"},
        {"Ada", "Lovelace", 1, "", "", "Albany", "ny", "12207", "a@b", "5185550100", "", "A valid \"Province\" value is required"},
        {"Ada", "Lovelace", 1, "", "", "Albany", "NY", "1220", "a@b", "5185550100", "", "A valid \"PostalCode\" value is required"},
        {"Ada", "Lovelace", 1, "", "", "Albany", "NY", "12207", "@b", "5185550100", "", "A valid \"EMailAddress\" value is required"},
        {"Ada", "Lovelace", 1, "", "", "Albany", "NY", "12207", "a@b", "555-0100", "", "A valid \"PhoneNumber\" value is required"},
        {"Ada", "Lovelace", 1, "", "", "Albany", "NY", "12207", "a@b", "5185550100", "12", "A valid \"FaxeNumber\" value is required"},
        // Foreign: Address2 required (Address3 moves up), phone kept as typed.
        {"Lester", "Pearson", 7, "", "Unit 4", "", "", "", "l@p", "+1 613 555 0100", "", nullptr},
        {"Lester", "Pearson", 7, "", "", "", "", "", "l@p", "+1 613 555 0100", "", "A valid \"Address2\" value is required"},
    };
    for (const Case& c : cases) {
        int16_t r = set(c.first, "", c.last, "", c.country, "1 Main St", c.address2, c.address3, c.city, c.province,
                        c.postal, c.email, c.phone, "", c.fax);
        if (c.message) {
            // Rows carry no name, so the expected message doubles as the label that identifies a
            // failing row.
            EXPECT_EQ(r, -1) << c.message;
            EXPECT_EQ(lib.LastError(), c.message);
        } else {
            EXPECT_EQ(r, 1) << lib.LastError();
            // The accepted foreign row comes after eight rejected ones, so this also shows that a
            // success clears the message left by an earlier failure.
            EXPECT_EQ(lib.LastError(), "");
        }
    }
}

TEST_F(HostQueries, TimeStampsRoundTripAndMeasureBothWays) {
    auto encode = EXPORT(KDW_TS_Encode);
    auto decode = EXPORT(KDW_TS_Decode);
    auto days = EXPORT(KDW_TS_GetDaysBetween);
    auto between = EXPORT(KDW_TS_GetTimeBetween);
    auto now = EXPORT(KDW_TS_GetNow);

    long stamp = 0;
    ASSERT_EQ(encode(2000, 2, 29, 12, 0, 0, &stamp), 1);
    // The stamp counts seconds from 1970 in UTC: 11016 days * 86400 + 43200 for noon = 951825600.
    // The date is a leap day in a century year, which exists because 2000 is divisible by 400.
    EXPECT_EQ(stamp, 951825600L);
    short y, mo, d, h, mi, s;
    ASSERT_EQ(decode(stamp, &y, &mo, &d, &h, &mi, &s), 1);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2000, 2, 29, 12, 0, 0}));
    // 2001 has no 29 February, so the date part is refused; the next call has a valid date and
    // fails on hour 24, which gives the separate time message.
    EXPECT_EQ(encode(2001, 2, 29, 0, 0, 0, &stamp), -1);
    EXPECT_EQ(lib.LastError(), "Invalid argument to date encode");
    EXPECT_EQ(encode(2001, 2, 28, 24, 0, 0, &stamp), -1);
    EXPECT_EQ(lib.LastError(), "Invalid argument to time encode");

    long a = 0, b = 0, n = 0;
    ASSERT_EQ(encode(2026, 3, 1, 23, 0, 0, &a), 1);
    ASSERT_EQ(encode(2026, 3, 2, 1, 0, 0, &b), 1);
    // The stamps are two hours apart but on either side of midnight. With 1 the call counts the
    // change of calendar day and gives 1; with 0 it counts full 24-hour spans, and 7200 / 86400
    // gives 0.
    ASSERT_EQ(days(a, b, 1, &n), 1);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(days(a, b, 0, &n), 1);
    EXPECT_EQ(n, 0);

    long dd = 0;
    short hh = 0, mm = 0, ss = 0;
    ASSERT_EQ(between(0, 86400 + 3600 + 60 + 1, &dd, &hh, &mm, &ss), 1);
    EXPECT_EQ((std::vector<long>{dd, hh, mm, ss}), (std::vector<long>{1, 1, 1, 1}));
    ASSERT_EQ(between(86400 + 3600 + 60 + 1, 0, &dd, &hh, &mm, &ss), 1);
    // With the stamps swapped, every part turns negative, rather than the days being rounded down
    // and the remainder kept positive.
    EXPECT_EQ((std::vector<long>{dd, hh, mm, ss}), (std::vector<long>{-1, -1, -1, -1}));

    ASSERT_EQ(now(&stamp), 1);
    EXPECT_GT(stamp, 1700000000L);
}

TEST_F(HostQueries, PriceChecksRunInOrderAndStoreNothingOnFailure) {
    auto getPrices = EXPORT(KDW_SI_GetPrices);
    auto setPrices = EXPORT(KDW_SI_SetPrices);
    auto setPrice = EXPORT(KDW_SI_SetPrice);
    auto resetPrices = EXPORT(KDW_SI_ResetPrices);
    short cls = 0;
    float p[6];
    // Captures by reference, so each call refreshes cls and p for the expectations that follow it.
    auto read = [&] { return getPrices(0, &cls, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]); };

    ASSERT_EQ(read(), 1);
    EXPECT_EQ(cls, -1);
    EXPECT_FLOAT_EQ(p[0], 49.95f);

    // 36 for Price3 exceeds 35 for Price2, so the descending order is broken. The second call
    // keeps the order 40, 35, 30, 25 and so gets as far as the negative ReBuyPrice.
    EXPECT_EQ(setPrices(0, 3, 40, 35, 36, 30, 20, 25), -1);
    EXPECT_EQ(lib.LastError(), "The Price3 parameter must be <= to the Price2 parameter");
    EXPECT_EQ(setPrices(0, 3, 40, 35, 30, 25, -1, 25), -1);
    EXPECT_EQ(lib.LastError(), "The ReBuyPrice parameter must be >= 0");
    ASSERT_EQ(read(), 1);
    // Both refused calls passed 3 as the class, so a partial store would show here as 3 instead of
    // -1.
    EXPECT_EQ(cls, -1) << "a failed call stored something";
    EXPECT_FLOAT_EQ(p[0], 49.95f);

    EXPECT_EQ(setPrice(0, 2, 1, 45.0f), -1);  // above the current Price2 (44.95), below Price1
    EXPECT_EQ(lib.LastError(), "The Price parameter must be <= to 44.95");
    // Index 0 is Price1, which has no such ceiling: 99 is taken although the current value is
    // 49.95, and the class 2 is stored with it.
    EXPECT_EQ(setPrice(0, 2, 0, 99.0f), 1);
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(cls, 2);
    EXPECT_FLOAT_EQ(p[0], 99.0f);
    EXPECT_EQ(resetPrices(0), 1);
    ASSERT_EQ(read(), 1);
    EXPECT_EQ(cls, -1);

    // Num: 15 passes the frame and fails on the item list; 16 and -1 fail in the frame.
    EXPECT_EQ(getPrices(15, &cls, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]), -1);
    EXPECT_EQ(lib.LastError(), "15 is an invalid \"Num\" parameter");
    // The casts give both elements the type short; a braced list of mixed types would not deduce.
    for (short num : {short(16), short(-1)}) {
        EXPECT_EQ(getPrices(num, &cls, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]), -1);
        EXPECT_EQ(lib.LastError(), "An invalid \"Num\" value was used");
    }
}

TEST_F(HostQueries, BucketsFlagsAndLicenceNotes) {
    auto setBucket = EXPORT(KDW_APP_SetUDBucket);
    auto getBucket = EXPORT(KDW_APP_GetUDBucket);
    auto setFlag = EXPORT(KDW_APP_SetUDFlag);
    auto getFlag = EXPORT(KDW_APP_GetUDFlag);
    long value = 0;
    // 15 is the highest slot, as 16 is refused below, and the negative value shows that the sign
    // survives the round trip.
    EXPECT_EQ(setBucket(15, -123456, 1), 1);
    EXPECT_EQ(getBucket(15, &value), 1);
    EXPECT_EQ(value, -123456);
    EXPECT_EQ(setFlag(15, 1, 0), 1);
    EXPECT_EQ(getFlag(15), 1);
    // The neighbouring slot still reads 0, so setting flag 15 did not spill over.
    EXPECT_EQ(getFlag(14), 0);
    for (short num : {short(16), short(-1)}) {
        EXPECT_EQ(getFlag(num), -1);
        EXPECT_EQ(lib.LastError(), "An invalid \"Num\" value was used");
        // A marker value: a refused read must leave the caller's variable untouched, so 77 has to
        // survive.
        value = 77;
        EXPECT_EQ(getBucket(num, &value), -1);
        EXPECT_EQ(value, 77);
    }

    EXPECT_EQ(EXPORT(KDW_RW_GetLicenseWasShown)(), 0);
    // Resetting succeeds even though the line above found nothing to reset.
    EXPECT_EQ(EXPORT(KDW_RW_ResetLicenseWasShown)(), 1);
    EXPECT_EQ(EXPORT(KDW_RW_GetOrderInProgress)(), 0);
    EXPECT_EQ(EXPORT(KDW_RW_GetUploadPending)(), 0);
    EXPECT_EQ(EXPORT(KDW_RW_GetConfirmPending)(), 0);
    EXPECT_EQ(EXPORT(KDW_APP_GetWinSockExists)(), 1);
    // Starting from -1 proves that the zeros expected below were written by the call.
    long s1 = -1, s2 = -1;
    EXPECT_EQ(EXPORT(KDW_APP_GetNetStamp)(&s1, &s2), 1);
    EXPECT_EQ(s1, 0);
    EXPECT_EQ(s2, 0);
}

}  // namespace
}  // namespace kdw
