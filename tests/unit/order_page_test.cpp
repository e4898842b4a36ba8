// The order page model: card checks, pay types, the "Modules" and "Payment" checks with their
// routes and messages, and the records the finished order is handed over in.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "wizard/card_checks.h"
#include "wizard/order_page.h"
#include "wizard/wizard_options.h"

namespace kdw {
namespace {

constexpr CalendarTime kToday{2026, 12, 12, 9, 30, 0};
constexpr uint32_t kAllPayTypes = kPayCash | kPayCheck | kPayMoneyOrder | kPayCardByFax | kPayPurchaseOrder;
constexpr uint8_t kAllCards = acAmex | acDiscover | acMasterCard | acVisa;

struct CardCase {
    const char* number;
    int cardClass;
};

// Numbers that pass the check give their leading digit as the class, and 0 stands for a failed
// one. Worked through for 4111 1111 1111 1111: doubling every second digit from the right gives 8
// and seven 2s, 22 in all, and the eight untouched 1s make it 30, a multiple of 10. With a last
// digit of 2 the sum is 31 and the class 0.
TEST(CardNumber, ClassByLuhnCheckAndTestCard) {
    // In the entry with trailing 9s the first 20 characters are 16 digits, the three blanks
    // between the groups and the one after them, so the 9s never reach the check.
    const CardCase cases[] = {
        {"4111 1111 1111 1111", 4},       // typed with blanks
        {"4111 1111 1111 1112", 0},       // one digit changed
        {"4111111111111111", 4},
        {"5500 0000 0000 0004", 5},
        {"3400 0000 0000 009", 3},
        {"3782 8224 6310 005", 3},
        {"6011 1111 1111 1117", 6},       // Luhn-valid, but class 6 is never accepted
        {"4111 1111 1111 1111 99999", 4}, // only the first 20 characters count
        {"12129999", 9},                  // today's mmdd: the test card
        {"11309999", 0},                  // another date
        {"1212999x", 0},                  // eight characters, not a whole number
        {"", 0},
        {"    ", 0},
        {"0", 0},
    };
    for (const CardCase& c : cases) EXPECT_EQ(CheckCardNumber(c.number, kToday), c.cardClass) << c.number;
}

TEST(CardNumber, AcceptedClassesAreThreeFourFiveAndTheTestCard) {
    // Class 6 is refused here although its number passes the Luhn check, so callers need both
    // steps: the class first, then whether it is accepted.
    for (int cardClass = 0; cardClass <= 9; ++cardClass)
        EXPECT_EQ(CardClassAccepted(cardClass), cardClass == 3 || cardClass == 4 || cardClass == 5 || cardClass == 9)
            << cardClass;
}

TEST(CardNumber, MessageListsTheConfiguredCardsInFixedOrder) {
    EXPECT_EQ(BadCardNumberMessage(kAllCards), "A valid CREDIT CARD NUMBER is required|(Amex/Discover/MasterCard/Visa only)!");
    // The flags are given in the other order than the names appear, and the names of cards not
    // configured drop out together with their slash.
    EXPECT_EQ(BadCardNumberMessage(acVisa | acMasterCard), "A valid CREDIT CARD NUMBER is required|(MasterCard/Visa only)!");
    EXPECT_EQ(BadCardNumberMessage(acAmex), "A valid CREDIT CARD NUMBER is required|(Amex only)!");
}

TEST(CardNumber, RecordedDigitsAndTestNumber) {
    EXPECT_EQ(CardNumberDigits("4111 1111-1111 1111"), "4111111111111111");
    EXPECT_EQ(TestCardNumber(kToday), "12129999");
    // March 5 shows what the 12th of December cannot: the month comes before the day, and both are
    // padded to two digits.
    EXPECT_EQ(TestCardNumber(CalendarTime{2027, 3, 5}), "03059999");
}

struct ExpiryCase {
    const char* text;
    const char* message;  // nullptr: accepted
};

TEST(CardExpiry, ValidAndActiveMonths) {
    const char* invalid = "A valid EXPIRATION DATE (in MMYY format) is required!";
    const char* inactive = "An active EXPIRATION DATE (in MMYY format) is required!";
    // The current month still counts as active, so 1226 passes on 12 December 2026 while 1126 does
    // not. For 1399 the month is wrong, and the message says so although the year lies ahead.
    const ExpiryCase cases[] = {
        {"1226", nullptr},   // the current month
        {"1126", inactive},  // last month
        {"0127", nullptr},
        {"1299", nullptr},
        {"1399", invalid},   // month 13
        {"0027", invalid},
        {"127", invalid},
        {"", invalid},
        {"12a7", invalid},
        {"1205", inactive},  // 2005, not 2105
    };
    for (const ExpiryCase& c : cases) {
        const auto result = CheckCardExpiry(c.text, kToday);
        if (c.message)
            EXPECT_EQ(result, std::optional<std::string>(c.message)) << c.text;
        else
            EXPECT_EQ(result, std::nullopt) << c.text;
    }
}

// The cases agree with one rule: two digits belong to the current century, unless the next century
// puts them at most 11 years ahead. In 1999, 10 becomes 2010, but 11 would be 2011, 12 years
// ahead, so it stays 1911. In 2026, 05 stays 2005, since 2105 is 79 years away.
TEST(CardExpiry, TwoDigitYearsNearTheCenturyTurn) {
    struct Case { int yy, current, year; };
    const Case cases[] = {
        {0, 1999, 2000}, {10, 1999, 2010}, {11, 1999, 1911}, {99, 1999, 1999},  // as read in 1999
        {5, 2026, 2005}, {36, 2026, 2036}, {37, 2026, 2037}, {99, 2026, 2099},
        {5, 2095, 2105}, {6, 2095, 2106}, {7, 2095, 2007},
    };
    for (const Case& c : cases) EXPECT_EQ(ExpiryYear(c.yy, c.current), c.year) << c.yy << " in " << c.current;
    EXPECT_EQ(CheckCardExpiry("0105", CalendarTime{1999, 12, 1}), std::nullopt);
}

// Card by Internet is offered without an option. Cash, check and money order share one entry whose
// flag is the sum of its parts, 1 + 2 + 16 = 19, or 17 without checks.
TEST(PayTypes, ListFollowsThePayOptions) {
    using E = PayTypeEntry;
    EXPECT_EQ(BuildPayTypes(0), (std::vector<E>{{PayKind::CardByInternet, "Credit Card (by Internet: BEST!!)", 4}}));
    EXPECT_EQ(BuildPayTypes(kPayMoneyOrder | kPayCash),
              (std::vector<E>{{PayKind::CardByInternet, "Credit Card (by Internet: BEST!!)", 4},
                              {PayKind::ByMail, "Cash/Money Order (by Mail)", 17}}));
    EXPECT_EQ(BuildPayTypes(kAllPayTypes),
              (std::vector<E>{{PayKind::CardByInternet, "Credit Card (by Internet: BEST!!)", 4},
                              {PayKind::ByMail, "Cash/Check/Money Order (by Mail)", 19},
                              {PayKind::CardByFax, "Credit Card (by Fax/E-Mail/Mail)", 8},
                              {PayKind::PurchaseOrder, "Purchase Order (by Fax/E-Mail/Mail)", 32}}));
    // The mail entry comes second here and the purchase order third, not fourth as in the full
    // list. An index into the list therefore has meaning only for the options it was built from.
    EXPECT_EQ(BuildPayTypes(kPayCheck | kPayPurchaseOrder)[1].text, "Check (by Mail)");
}

TCustomerInfo Customer(const char* first, char initial, const char* last) {
    TCustomerInfo c;
    c.FirstName = first;
    c.Initial = initial;
    c.LastName = last;
    return c;
}

// The order of the rules matters: a pay type other than card empties the holder even if one was
// typed, then a typed holder wins, and after that the name is put together from the stored
// customer.
TEST(PayTypes, CardHolderDefault) {
    const TCustomerInfo withInitial = Customer("Alice", 'Q', "Walker");
    const TCustomerInfo noInitial = Customer("Alice", 0, "Walker");
    EXPECT_EQ(CardHolderDefault(4, "", withInitial), "Alice Q. Walker");
    EXPECT_EQ(CardHolderDefault(8, "", noInitial), "Alice Walker");
    EXPECT_EQ(CardHolderDefault(4, "Bob Smith", withInitial), "Bob Smith");  // typed holder kept
    EXPECT_EQ(CardHolderDefault(4, "", Customer("", 'Q', "Walker")), "");   // no first name stored
    EXPECT_EQ(CardHolderDefault(2, "Bob Smith", withInitial), "");          // not a card: emptied
    // The full name "Maximilianusxx J. Hohenzollernstein" has 35 characters and is cut to 32.
    EXPECT_EQ(CardHolderDefault(4, "", Customer("Maximilianusxx", 'J', "Hohenzollernstein")).size(), 32u);
}

// PayTypeChange takes the position in the list of offered pay types; with all options on, 0 is
// card by Internet, 1 mail, 2 card by fax and 3 purchase order. It remembers the choice in the
// page and returns what the form should show.
TEST(PayTypeChange, MailAndPurchaseOrderDisableAndEmptyTheCardFields) {
    OrderPage page(kAllPayTypes | kWizardPurchaseOrderNotice, kAllCards);
    EXPECT_EQ(page.PayTypeFlags(), 4);
    const CardFieldTexts typed{"Alice Walker", "4111 1111 1111 1111", "1227"};
    PayTypeEffect mail = page.PayTypeChange(1, typed, Customer("Alice", 0, "Walker"));
    EXPECT_EQ(mail.PayTypeFlags, 19);
    EXPECT_EQ(page.PayTypeFlags(), 19);
    EXPECT_FALSE(mail.CardFieldsEnabled);
    EXPECT_EQ(mail.Texts, CardFieldTexts{});
    EXPECT_EQ(mail.Notice, std::nullopt);

    PayTypeEffect po = page.PayTypeChange(3, typed, {});
    EXPECT_EQ(po.PayTypeFlags, 32);
    EXPECT_FALSE(po.CardFieldsEnabled);
    EXPECT_EQ(po.Notice, "Purchase orders (net 30 days) are only accepted from government, accredited educational "
                         "institutions, and major corporations, provided that they are submitted on purchase order "
                         "forms with a purchase order number.  ");
    // Leaves the purchase order and comes back to it: the page has to remember that the notice was
    // already given.
    page.PayTypeChange(0, {}, {});
    EXPECT_EQ(page.PayTypeChange(3, {}, {}).Notice, std::nullopt);  // once per form

    OrderPage quiet(kAllPayTypes, kAllCards);
    EXPECT_EQ(quiet.PayTypeChange(3, {}, {}).Notice, std::nullopt);  // not configured
}

TEST(PayTypeChange, CardTypesEnableTheFieldsAndTestModeFillsThem) {
    OrderPage page(kAllPayTypes, kAllCards);
    // An empty holder is filled in from the customer, while the half-typed number and date come
    // back unchanged: nothing is validated on a change of pay type.
    PayTypeEffect fax = page.PayTypeChange(2, {"", "4111", "12"}, Customer("Alice", 'Q', "Walker"));
    EXPECT_EQ(fax.PayTypeFlags, 8);
    EXPECT_TRUE(fax.CardFieldsEnabled);
    EXPECT_FALSE(fax.CardDataReadOnly);
    EXPECT_EQ(fax.Texts, (CardFieldTexts{"Alice Q. Walker", "4111", "12"}));

    OrderPage test(kAllPayTypes | kWizardTestMode, kAllCards);
    EXPECT_TRUE(test.TestMode());
    PayTypeEffect internet = test.PayTypeChange(0, {"Bob", "", ""}, Customer("Alice", 0, "Walker"));
    EXPECT_EQ(internet.PayTypeFlags, 4);
    EXPECT_TRUE(internet.CardDataReadOnly);
    // Number and date are replaced by fixed texts and the typed holder stays. The number shown is
    // not the one recorded; BuildPaymentInfo puts in the day's test number.
    EXPECT_EQ(internet.Texts, (CardFieldTexts{"Bob", "9999 9999 9999 9999", "1299"}));
}

TickedItem Item(int32_t id, const char* name, float price, bool bought = false) { return {id, name, price, bought}; }

TEST(CheckItems, MessagesAndFocus) {
    struct Case {
        const char* name;
        const char* quantity;
        std::vector<TickedItem> ticked;
        std::optional<PageFailure> failure;
    };
    const PageFailure badQuantity{"A valid QUANTITY is required!", "Quantity"};
    const PageFailure bought{"One or more of the selected items were already purchased!", "PriceBox"};
    const PageFailure none{"Please select one or more items!", "PriceBox"};
    // An item bought before is refused at quantity 1 but passes at 2. Both cases tick the same two
    // items, so the quantity alone decides.
    const Case cases[] = {
        {"EmptyQuantity", "", {Item(1, "A", 1)}, badQuantity},
        {"LettersInQuantity", "2x", {Item(1, "A", 1)}, badQuantity},
        {"ZeroQuantity", "0", {Item(1, "A", 1)}, badQuantity},  // would be an order of $0.00
        {"NegativeQuantity", "-1", {Item(1, "A", 1)}, badQuantity},
        {"NothingTicked", "1", {}, none},
        {"BoughtAtQuantityOne", "1", {Item(1, "A", 1), Item(2, "B", 2, true)}, bought},
        {"BoughtAtQuantityTwo", "2", {Item(1, "A", 1), Item(2, "B", 2, true)}, std::nullopt},
        {"Plain", "1", {Item(1, "A", 1)}, std::nullopt},
    };
    for (const Case& c : cases) {
        OrderPage page(0, kAllCards);
        EXPECT_EQ(page.CheckItems(c.quantity, c.ticked), c.failure) << c.name;
        if (c.failure) {
            EXPECT_EQ(page.ItemIds()[0], 0) << c.name;
        }
    }
}

TEST(CheckItems, RecordsItemsAndLinesInListOrder) {
    OrderPage page(0, kAllCards);
    // The ids and the lines are filled side by side in list order, and a 0 id or an empty line
    // follows the last item. The price recorded is that of one unit: quantity 3 does not turn
    // 19.95 into 59.85.
    ASSERT_EQ(page.CheckItems("3", {Item(100, "Ledger", 19.95f), Item(205, "Charts", 5.5f)}), std::nullopt);
    EXPECT_EQ(page.ItemIds()[0], 100);
    EXPECT_EQ(page.ItemIds()[1], 205);
    EXPECT_EQ(page.ItemIds()[2], 0);
    EXPECT_EQ(page.Lines()[0], (TOrderLine{"Ledger", 19.95f}));
    EXPECT_EQ(page.Lines()[1], (TOrderLine{"Charts", 5.5f}));
    EXPECT_EQ(page.Lines()[2], TOrderLine{});
    // A later failing check leaves nothing of the earlier items behind.
    ASSERT_NE(page.CheckItems("1", {}), std::nullopt);
    EXPECT_EQ(page.ItemIds()[0], 0);
    EXPECT_EQ(page.Lines()[0], TOrderLine{});
}

TEST(OrderLines, MoreThanEightItemsFoldIntoTheEighthLine) {
    std::vector<TickedItem> ticked;
    for (int i = 0; i < 11; ++i) ticked.push_back(Item(10 + i, ("Item " + std::to_string(i)).c_str(), 1.0f + i));
    OrderPage page(0, kAllCards);
    ASSERT_EQ(page.CheckItems("2", ticked), std::nullopt);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(page.ItemIds()[i], 10 + i);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(page.Lines()[i], (TOrderLine{"Item " + std::to_string(i), 1.0f + i}));
    // Items 7..10 cost 8 + 9 + 10 + 11.
    EXPECT_EQ(page.Lines()[7], (TOrderLine{"Other items (4)", 38.0f}));
    double lineTotal = 0, itemTotal = 0;
    for (const TOrderLine& l : page.Lines()) lineTotal += l.UnitPrice;
    for (const TickedItem& t : ticked) itemTotal += t.UnitPrice;
    // Both sums are 66. Whole dollar prices are exact in binary floating point, so comparing for
    // equality works here.
    EXPECT_EQ(lineTotal, itemTotal);

    ticked.resize(8);
    ASSERT_EQ(page.CheckItems("2", ticked), std::nullopt);
    EXPECT_EQ(page.Lines()[7], (TOrderLine{"Item 7", 8.0f}));  // exactly eight keep their own lines

    ticked.resize(9);
    ticked[8] = Item(99, "Item 8", 9.0f);
    ASSERT_EQ(page.CheckItems("2", ticked), std::nullopt);
    EXPECT_EQ(page.Lines()[7], (TOrderLine{"Other items (2)", 17.0f}));
}

// A payment that passes as it stands when paid by Internet card, so each case edits just what it
// tests. E-mail and fax are empty, and the quantity keeps its default, which has to act as 1 for
// the bought-item case to be refused.
struct PaymentSetup {
    OrderPage page{kAllPayTypes, acVisa | acMasterCard};
    PaymentInput in;
    PaymentSetup() {
        in.Card = {"Alice Walker", "4111 1111 1111 1111", "1227"};
        in.Ticked = {Item(1, "Ledger", 19.95f)};
        in.TotalDue = 1234.5f;
        in.Today = kToday;
    }
};

// Card types have number and expiry checked. Mail orders skip that but need an e-mail address or a
// fax number, and lead to the customer page without one.
TEST(CheckPayment, Routes) {
    using A = PaymentAction;
    const std::string confirmCard =
        "Your credit card is about to be charged $1,234.50, with an|UNCONDITIONAL 30-DAY MONEY-BACK GUARANTEE.|"
        "This amount will appear on your credit card statement as|a charge by Ferngate Ltd., Elmcrest NY.||"
        "Is it OK to complete this order?";
    const std::string printForm = "Is it OK to print an Order Form?";
    struct Case {
        const char* name;
        size_t payType;
        std::function<void(PaymentInput&)> edit;
        PaymentCheckResult expected;
    };
    const Case cases[] = {
        {"CardByInternetNeedsNeitherEMailNorFax", 0, [](PaymentInput&) {}, {A::Confirm, confirmCard, ""}},
        {"CheckWithoutEMailOrFaxGoesToTheCustomerPage", 1, [](PaymentInput&) {},
         {A::ToCustomerPage, "A valid E-MAIL ADDRESS and/or FAX NUMBER is required!", "EMailAddress"}},
        {"CheckWithFaxOnly", 1, [](PaymentInput& in) { in.FaxNumber = "518-555-0101"; }, {A::Confirm, printForm, ""}},
        {"CardByFaxWithEMail", 2, [](PaymentInput& in) { in.EMailAddress = "a@b.example"; },
         {A::Confirm, printForm, ""}},
        {"LuhnFailure", 0, [](PaymentInput& in) { in.Card.CardNumber = "4111 1111 1111 1112"; },
         {A::Fail, "A valid CREDIT CARD NUMBER is required|(MasterCard/Visa only)!", "CardNumber"}},
        {"ClassSixRejected", 0, [](PaymentInput& in) { in.Card.CardNumber = "6011 1111 1111 1117"; },
         {A::Fail, "A valid CREDIT CARD NUMBER is required|(MasterCard/Visa only)!", "CardNumber"}},
        {"TestCardPasses", 0, [](PaymentInput& in) { in.Card.CardNumber = "12129999"; }, {A::Confirm, confirmCard, ""}},
        {"BadExpiry", 0, [](PaymentInput& in) { in.Card.CardExpires = "1399"; },
         {A::Fail, "A valid EXPIRATION DATE (in MMYY format) is required!", "CardExpires"}},
        {"ExpiredCard", 0, [](PaymentInput& in) { in.Card.CardExpires = "1126"; },
         {A::Fail, "An active EXPIRATION DATE (in MMYY format) is required!", "CardExpires"}},
        {"ByMailSkipsTheCardChecks", 1,
         [](PaymentInput& in) {
             // Empties the card data by hand, since the result of PayTypeChange is not copied back
             // into the input. An empty card would fail the checks if they ran.
             in.EMailAddress = "a@b.example";
             in.Card = {};
         },
         {A::Confirm, printForm, ""}},
        {"BoughtItemAtQuantityOneGoesToModules", 0, [](PaymentInput& in) { in.Ticked[0].AlreadyBought = true; },
         {A::ToModules, "One or more of the selected items were already purchased!", "PriceBox"}},
        {"BoughtItemAtQuantityTwoPasses", 0,
         [](PaymentInput& in) {
             in.Ticked[0].AlreadyBought = true;
             in.Quantity = 2;
         },
         {A::Confirm, confirmCard, ""}},
    };
    for (const Case& c : cases) {
        PaymentSetup s;
        // Has to come before CheckPayment, which takes the pay type from the page and not from the
        // input. The returned texts are ignored, so the edit that follows starts from the setup's
        // card.
        s.page.PayTypeChange(c.payType, s.in.Card, {});
        c.edit(s.in);
        EXPECT_EQ(s.page.CheckPayment(s.in), c.expected) << c.name;
    }
}

TEST(CheckPayment, TestModeRunsNoCardCheck) {
    OrderPage page(kAllPayTypes | kWizardTestMode, acVisa);
    PaymentInput in;
    in.Card = {"", "garbage", "99"};
    in.Today = kToday;
    in.Ticked = {Item(1, "Ledger", 1)};
    page.PayTypeChange(2, in.Card, {});
    in.EMailAddress = "a@b.example";
    EXPECT_EQ(page.CheckPayment(in).action, PaymentAction::Confirm);
}

// The flag decides the outcome of Confirm: true lets the page pass, false does not. A failure
// stays a failure even with true.
TEST(CheckPayment, PageCheckForTheFlow) {
    EXPECT_EQ(PageCheckOf(PaymentAction::Confirm, true), PageCheck::Passed);
    EXPECT_EQ(PageCheckOf(PaymentAction::Confirm, false), PageCheck::Failed);
    EXPECT_EQ(PageCheckOf(PaymentAction::Fail, true), PageCheck::Failed);
    EXPECT_EQ(PageCheckOf(PaymentAction::ToCustomerPage, false), PageCheck::ToCustomerPage);
    EXPECT_EQ(PageCheckOf(PaymentAction::ToModules, false), PageCheck::ToModules);
}

TEST(PaymentRecord, TestModeRecordsTodaysTestNumber) {
    OrderPage page(kWizardTestMode, kAllCards);
    ASSERT_EQ(page.CheckItems("1", {Item(1, "Ledger", 1)}), std::nullopt);
    page.PayTypeChange(0, {}, {});
    const TPaymentInfo info = page.BuildPaymentInfo(1, {}, {"", "9999 9999 9999 9999", "1299"}, kToday);
    // The 9999 number on the form is swapped for today's test number, the one CheckCardNumber
    // accepts as class 9 on the same date.
    EXPECT_EQ(info.Card.CardNumber, "12129999");
    EXPECT_EQ(info.PayTypeFlags, 4);
}

}  // namespace
}  // namespace kdw
