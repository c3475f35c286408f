#include "archive/archive_address.h"
#include "archive/archive_search.h"
#include "archive/archive_settings.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::string keyword(const archive_keywords& keywords, const std::string& name)
{
    for (const auto& [k, v] : keywords)
        if (k == name)
            return v;
    return "(none)";
}

TEST(ArchiveAddress, TlsIsRequiredOffLoopbackUnlessTheAddressSaysOtherwise)
{
    const struct {
        const char* address;
        const char* sslmode;
    } cases[] = {
        {"postgresql://lab@127.0.0.1:5432/archive", "(none)"},
        {"postgresql://lab@localhost/archive", "(none)"},
        {"host=/run/postgresql dbname=archive", "(none)"},
        {"dbname=archive", "(none)"},
        {"postgresql://lab@[::1]/archive", "(none)"},
        {"postgresql://lab@archive.lab.example/archive", "require"},
        {"host=10.1.2.3 dbname=archive", "require"},
        {"host=127.lab.example dbname=archive", "require"},
        {"host=127.0.0.1.lab.example dbname=archive", "require"},
        {"host=127.0.3.9 dbname=archive", "(none)"},
        {"host=127.0.0.1,archive.lab.example dbname=archive", "require"},
        {"host=localhost hostaddr=192.0.2.7 dbname=archive", "require"},
        {"postgresql://lab@archive.lab.example/archive?sslmode=verify-full", "verify-full"},
        {"host=archive.lab.example sslmode=disable", "disable"},
    };
    for (const auto& c : cases) {
        std::string error;
        const archive_keywords k = archive_address_keywords(c.address, "", error);
        ASSERT_FALSE(k.empty()) << c.address << ": " << error;
        EXPECT_EQ(keyword(k, "sslmode"), c.sslmode) << c.address;
        EXPECT_EQ(keyword(k, "client_encoding"), "UTF8") << c.address;
        EXPECT_EQ(keyword(k, "password"), "(none)") << c.address;
    }
    std::string error;
    EXPECT_EQ(keyword(archive_address_keywords("dbname=a", "s3cret", error), "password"), "s3cret");
    EXPECT_TRUE(archive_address_keywords("postgresql://[broken", "", error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(archive_address_keywords("nokeyword", "", error).empty());
}

TEST(ArchiveAddress, DatesAreCalendarDates)
{
    for (const char* good : {"2026-12-09", "2024-02-29", "0001-01-01"})
        EXPECT_TRUE(archive_date_text_valid(good)) << good;
    for (const char* bad : {"", "2026-13-01", "2025-02-29", "2026-1-09", "09/12/2026", "2026-12-32",
                            "2026-12-0x", "2026-12-09 00:00"})
        EXPECT_FALSE(archive_date_text_valid(bad)) << bad;
}

TEST(ArchiveAddress, TheSettingsFileNeverKeepsAPassword)
{
    char pattern[] = "/tmp/tarvelo-archive-settings-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const s_app_paths paths = app_paths(pattern);
    std::filesystem::create_directories(paths.data_folder);
    EXPECT_TRUE(archive_settings_set_address(paths, "postgresql://lab@127.0.0.1/archive"));
    EXPECT_FALSE(archive_settings_set_address(paths, "postgresql://lab:s3cret@127.0.0.1/archive"));
    EXPECT_FALSE(archive_settings_set_address(paths, "host=127.0.0.1 password=s3cret"));
    EXPECT_FALSE(archive_settings_set_address(paths, "postgresql://[broken"));
    EXPECT_FALSE(archive_settings_set_address(
        paths, "postgresql://lab@127.0.0.1/archive?sslkey=k.pem&sslpassword=s3cret"));
    EXPECT_EQ(archive_settings_address(paths), "postgresql://lab@127.0.0.1/archive");
    EXPECT_EQ(std::filesystem::status(paths.settings_file).permissions() &
                  std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::remove_all(pattern);
}

// No message of the archive repeats a password an address carried.
TEST(ArchiveAddress, MessagesNeverShowAPassword)
{
    const std::pair<const char*, const char*> cases[] = {
        {"bad: \"postgresql://lab:S3cretPW@[::1/archive\"",
         "bad: \"postgresql://lab:*****@[::1/archive\""},
        {"host=h password=S3cret sslpassword='a b' user=u",
         "host=h password=***** sslpassword=***** user=u"},
        {"postgresql://lab@h/db?sslpassword=S3cret&sslmode=require",
         "postgresql://lab@h/db?sslpassword=*****&sslmode=require"},
        {"no secret here: postgresql://lab@h/db", "no secret here: postgresql://lab@h/db"},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(archive_outcome::fail(archive_status::failed, text).message, shown);
    std::string error;
    EXPECT_TRUE(
        archive_address_keywords("postgresql://lab:S3cretPW@[::1/archive", "", error).empty());
    EXPECT_EQ(error.find("S3cretPW"), std::string::npos) << error;
}

} // namespace
