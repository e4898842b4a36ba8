// A small, complete configuration for engine tests, and a host environment over memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common/kdw_error.h"
#include "config/config_file.h"
#include "core/host_environment.h"

namespace kdw::test {

inline ConfigFile SampleConfig() {
    ConfigFile c;
    c.SetText(ConfigField::ProductName, "Quillex Ledger");
    c.SetText(ConfigField::VendorName, "Harrow Lane Software");
    c.SetText(ConfigField::VendorPhone, "555-0100");
    c.SetText(ConfigField::VendorFax, "555-0101");
    c.SetText(ConfigField::VendorEMail, "help@harrow.example");
    c.SetText(ConfigField::InitPassword, "open-sesame");
    c.SetText(ConfigField::ServiceEMail, "pay@service.example");
    c.SetText(ConfigField::RefundPage, "https://service.example/refund");
    c.SetNumber(ConfigField::OrderServerPort, 7001);
    c.SetSingle(ConfigField::PublishedVersion, 3.5f);
    c.SetNumber(ConfigField::PublishedRelease, 2);
    c.SetNumber(ConfigField::ProductNumber, 4711);
    c.SetTiers({{{1, 1}, {2, 9}, {10, 49}, {50, 99}}});
    c.Block(TextBlock::ServerList) = "orders1.example\r\norders2.example";
    c.Block(TextBlock::MailHosts) = "mail.example";
    c.Block(TextBlock::LicenseText) = "Line one\r\nLine two\r\n";
    c.Block(TextBlock::CountryList) = "1,United States\r\n7,Canada\r\n44,Korea, Republic of";
    c.Block(TextBlock::SurveyText) = "How did you hear of us?\r\nFriend\r\n----\r\nMagazine";
    c.modules.push_back({3, "Reports", 0x10, {}});
    c.modules.push_back({4, "Charts", 0x01, {}});
    TSalesItem item;
    item.ItemId = 100;
    item.ItemName = "Quillex Ledger";
    item.ItemDescription = "The full program";
    item.Price1 = 49.95f;
    item.Price2 = 44.95f;
    item.Price3 = 39.95f;
    item.Price4 = 34.95f;
    item.ReBuyPrice = 19.95f;
    item.DiscountPrice = 29.95f;
    item.ItemFlags = 0x01;
    item.ModuleSet = 0x18;
    c.salesItems.push_back(item);
    return c;
}

// The sample with the vendor's numbers, address and order contact data, as the printed order
// form shows them: vendor address line "1 Mill Road, Troy, NY 12180, United States".
inline ConfigFile OrderContactConfig() {
    ConfigFile c = SampleConfig();
    c.SetNumber(ConfigField::VendorNumber, 31);
    c.SetNumber(ConfigField::ProductCode, 7702);
    c.SetNumber(ConfigField::HomeCountryId, 1);
    c.SetNumber(ConfigField::VendorCountryId, 1);
    c.SetText(ConfigField::VendorAddress1, "1 Mill Road");
    c.SetText(ConfigField::VendorCity, "Troy");
    c.SetText(ConfigField::VendorProvince, "NY");
    c.SetText(ConfigField::VendorPostalCode, "12180");
    c.SetText(ConfigField::VendorEMailAddress, "orders@harrow.example");
    c.SetText(ConfigField::VendorPhoneNumber, "518-555-0199");
    c.SetText(ConfigField::VendorFaxNumber, "518-555-0198");
    return c;
}

// Files held in memory under full paths; the application directory is fixed.
class MemoryHost : public HostEnvironment {
public:
    std::string directory = "C:\\Programs\\Host\\";
    std::map<std::string, std::vector<uint8_t>> files;
    std::vector<std::string> looked;  // every path asked for, in order

    std::string ApplicationDirectory() override { return directory; }
    bool FileExists(const std::string& path) override {
        looked.push_back(path);
        return files.count(path) != 0;
    }
    CalendarTime now{2026, 12, 12, 9, 30, 0};
    CalendarTime LocalNow() override { return now; }
    // Bytes that differ from call to call and from run to run alike.
    uint8_t nextRandom = 1;
    void FillRandom(std::span<uint8_t> bytes) override {
        for (uint8_t& b : bytes) b = nextRandom++;
    }
    std::vector<uint8_t> ReadFile(const std::string& path) override {
        auto it = files.find(path);
        if (it == files.end()) throw EKDWError("cannot read " + path);
        return it->second;
    }
};

}  // namespace kdw::test
