// orderd's database of every order received: a SQLite file, or a PostgreSQL database that
// several orderd instances share. Card numbers are never kept whole: an order row holds the card
// type, the last four digits and the expiry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orderd {

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an order row holds.
struct StoredOrder {
    int64_t id = 0;  // the order's reference number 1
    std::string received;  // UTC, ISO 8601
    std::string peer;
    int32_t productCode = 0;
    int32_t productNumber = 0;
    int32_t netStamp1 = 0;
    int32_t netStamp2 = 0;
    int32_t reference2 = 0;
    std::string referenceText;
    std::string proofOfPurchase;
    std::string status;  // waiting, approved, declined, error
    // While waiting: the waiting notices before the script approves, or kUntilDecided.
    int waitsLeft = 0;
    std::string firstName, initial, lastName, company;
    int countryId = 0;
    std::string address1, address2, address3, city, province, postalCode;
    std::string email, phone, extension, fax;
    std::string itemIds;  // comma-separated
    int quantity = 0;
    double extPrice = 0, salesTax = 0, handling = 0, handlingSplit = 0;
    int payType = 0;
    std::string cardHolder, cardType, cardLast4, cardExpires;
    int surveyFlags = 0;
    // The client's order key in hexadecimal digits; empty when the order came without one.
    std::string orderKey;
    // The decision, once made: by whom ("script", "payment program", a person's name) and when,
    // with what the customer is sent. Rows stored before decisions were kept have no decider;
    // their replies come from the script.
    std::string decidedBy, decidedAt;
    std::string message;  // declined: the text the customer reads
    bool keep = false;    // declined: the customer's program keeps the order
    std::string problem, detail;  // error: the report's two lines
    std::string merchantText;     // approved: sent in the receipt's merchant number; empty for the server's
};

// An amount as the customer's program showed it: the order message carries single-precision
// values, which are kept as they came and rounded to the cent where they are shown or passed on.
double ToCents(double amount);
// What the customer pays: the price, the tax and the handling, each to the cent.
double OrderTotal(const StoredOrder& order);

// A waiting order that no count of waiting notices ends: it waits for a person or a program.
inline constexpr int kUntilDecided = -1;

// What decides a waiting order.
struct Decision {
    std::string status;  // approved, declined or error
    std::string message;
    bool keep = false;
    std::string problem, detail;
    std::string merchantText;
    std::string decidedBy, decidedAt;
};

// A step in an order's history that its row does not hold: a status request, when it came.
struct OrderEvent {
    std::string at;  // UTC, ISO 8601
    std::string what;
};

class OrderStore {
public:
    virtual ~OrderStore() = default;
    OrderStore(const OrderStore&) = delete;
    OrderStore& operator=(const OrderStore&) = delete;

    // What is stored between its start and Commit() is kept together or not at all: rolled back
    // when it ends without Commit(), as when a statement in it fails.
    class Transaction {
    public:
        explicit Transaction(OrderStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void Commit();

    private:
        OrderStore& store_;
        bool open_ = true;
    };

    // Stores a new order and returns its id. None when an order with the same key is stored
    // already: another server sharing the database stored it since this one looked for the key.
    virtual std::optional<int64_t> Insert(const StoredOrder& order) = 0;
    // Fills in the NetStamp assigned after the order got its id.
    virtual void SetNetStamp(int64_t id, int32_t netStamp1, int32_t netStamp2) = 0;
    // Counts down the waiting notices of a waiting order.
    virtual void SetWaitsLeft(int64_t id, int waitsLeft) = 0;
    // Decides an order still waiting. False when it was decided before (by another instance of
    // the server, a person or the payment program): an order is decided once.
    virtual bool Decide(int64_t id, const Decision& decision) = 0;
    virtual std::optional<StoredOrder> FindById(int64_t id) = 0;
    // The order a status request names by its reference numbers and text.
    virtual std::optional<StoredOrder> Find(int64_t id, int32_t reference2, const std::string& referenceText) = 0;
    // The order stored with this key (hexadecimal digits, not empty); keys are unique.
    virtual std::optional<StoredOrder> FindByKey(const std::string& orderKey) = 0;
    // The latest order of an installation (its NetStamp) for a product that still waits for its
    // decision: a decided one is never handed to a request that cannot say which order it means.
    virtual std::optional<StoredOrder> FindLatestWaiting(int32_t netStamp1, int32_t netStamp2,
                                                         int32_t productNumber) = 0;
    // Every order, oldest first; only those still waiting when asked.
    virtual std::vector<StoredOrder> All(bool waitingOnly = false) = 0;
    // Keeps a step of order `id`'s history; Events gives them back in the order they were kept.
    virtual void AddEvent(int64_t id, const std::string& at, const std::string& what) = 0;
    virtual std::vector<OrderEvent> Events(int64_t id) = 0;

    // The order desk's log-in: the stored hash of a user's password (none when not set), and
    // setting it anew.
    virtual std::optional<std::string> DeskPasswordHash(const std::string& user) = 0;
    virtual void SetDeskPassword(const std::string& user, const std::string& hash, const std::string& at) = 0;
    // Whether any user has a desk password.
    virtual bool HasDeskPasswords() = 0;

protected:
    OrderStore() = default;

private:
    // The steps of a Transaction.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
};

// True for a PostgreSQL connection URI (postgresql:// or postgres://); anything else names a
// SQLite file.
bool IsPostgresUri(const std::string& db);

// The database as messages name it: a URI without its password.
std::string DatabaseName(const std::string& db);

// What a store is opened for.
enum class StoreAccess {
    // The server: a missing database is made, an older one upgraded.
    Create,
    // The decisions: a database the server made (upgraded when older), never a new one; an order
    // cannot be decided in an empty database.
    Existing,
    // list, show, backup: a database the server made, opened read-only; nothing is written.
    ReadOnly,
};

// Opens the database `db` names, a PostgreSQL connection URI or a SQLite file, for `access`.
// Raises StoreError with what went wrong.
std::unique_ptr<OrderStore> OpenOrderStore(const std::string& db, StoreAccess access = StoreAccess::Create);

// The refusal of a database that holds no orders (`why`) where one was to be read or decided.
std::string NoOrdersDatabase(const std::string& db, const std::string& why);

}  // namespace orderd
