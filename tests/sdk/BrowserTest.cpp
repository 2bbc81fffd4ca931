/*
 * Checks which addresses the URL filter accepts and what Browser does with an accepted one. The
 * first two tests stay inside the process: one calls the filter directly, the other opens
 * addresses in Record mode and reads back the list of kept ones. The fixture tests start a real
 * program from a temporary folder, and the script they use writes down its arguments so the test
 * can compare them. Logging to stderr is a global switch, so the tests that turn it off turn it on
 * again when they end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/WebUrl.h"

namespace arc {
namespace {
namespace fs = std::filesystem;

TEST(WebUrl, OnlyPlainHttpAndHttpsAddressesPass) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {
      {"https://arcblade.example/legal", true},
      {"http://arcblade.example", true},
      {"HTTPS://Arcblade.Example/Terms?lang=en#top", true},
      {"https://127.0.0.1:8080/x", true},
      {"https://[::1]/x", true},
      {"https://arcblade.example/a?x=1&y=$(id);z", true},  // harmless: no shell sees it
      {"https://arcblade.example/caf%C3%A9", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"ftp://arcblade.example", false},
      {"https:arcblade.example", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user@evil.example", false},
      {"https://arcblade.example/a b", false},
      {"https://arcblade.example/a\nb", false},
      {"https://arcblade.example/a\tb", false},
      {" https://arcblade.example", false},
      {"https://arcblade.example/\"quoted\"", false},
      {"https://arcblade.example/<tag>", false},
      {"https://arcblade.example/caf\xc3\xa9", false},
      {"-https://arcblade.example", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isWebUrl(c.url), c.ok) << c.url;
  // The explicit length 27 covers the 25 characters up to the slash, the NUL and the x. Without it
  // the string would end at the NUL and become a plain valid address, so the case would test
  // nothing.
  EXPECT_FALSE(isWebUrl(std::string("https://arcblade.example/\0x", 27)));
}

TEST(Browser, RecordModeKeepsAcceptedAddressesOnly) {
  log::setStderr(false);
  Browser browser(Browser::Mode::Record);
  EXPECT_TRUE(browser.open("https://arcblade.example/legal"));
  EXPECT_FALSE(browser.open("javascript:alert(1)"));
  EXPECT_FALSE(browser.open("https://arcblade.example/a b"));
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://arcblade.example/legal"});
  log::setStderr(true);
}

struct LaunchFixture : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // Process id and test name together keep parallel runs and the tests of one run in separate
    // folders.
    dir = fs::temp_directory_path() /
          ("arc-browser-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    log::setStderr(false);
  }
  void TearDown() override {
    fs::remove_all(dir);
    log::setStderr(true);
  }
  // A stand-in opener that writes how many arguments it got and each one on its own line.
  fs::path writeOpener() {
    const fs::path script = dir / "fake-open";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // it is made executable and started. The script writes to args.tmp and then renames it, so a
    // reader that waits for args does not find it half written.
    std::ofstream(script)
        << "#!/bin/sh\n"
           "out=\"$(dirname \"$0\")/args\"\n"
           "printf '%s\\n' \"$#\" \"$@\" > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    fs::permissions(script, fs::perms::owner_all);
    return script;
  }
  // Polls up to 500 times with 10 ms pauses, about five seconds. If the file never appears the
  // result is empty, so the caller's comparison fails instead of hanging.
  std::vector<std::string> waitForArgs() {
    const fs::path args = dir / "args";
    // The opener runs detached from us; give it a moment to write.
    for (int i = 0; i < 500 && !fs::exists(args); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(args);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
      out.push_back(l);
    return out;
  }
};

TEST_F(LaunchFixture, TheOpenerGetsTheAddressAsOneUntouchedArgument) {
  Browser browser;
  browser.setOpener(writeOpener().string());
  // Braces are not URL characters, so this payload is refused before anything starts.
  EXPECT_FALSE(browser.open("https://arcblade.example/a?y=$(touch${IFS}pwned)"));
  // This one is a valid address full of shell syntax: it must arrive as one plain argument.
  const std::string valid = "https://arcblade.example/a?x=1&y=$(touch%20pwned);touch'pwned'&z";
  ASSERT_TRUE(browser.open(valid));
  // The first line is the argument count, so an address split into pieces would show up as a
  // number above 1.
  EXPECT_EQ(waitForArgs(), (std::vector<std::string>{"1", valid}));
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(browser.opened(), std::vector<std::string>{valid});
}

TEST_F(LaunchFixture, AMissingOrUnstartableOpenerIsAFailure) {
  Browser browser;
  browser.setOpener((dir / "no-such-opener").string());
  EXPECT_FALSE(browser.open("https://arcblade.example/legal"));
  const fs::path broken = dir / "not-a-program";
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  std::ofstream(broken) << "\x7f"
                           "ELF nonsense";
  fs::permissions(broken, fs::perms::owner_all);
  browser.setOpener(broken.string());
  EXPECT_FALSE(browser.open("https://arcblade.example/legal"));
  browser.setOpener("arcblade-no-such-opener-on-path");
  EXPECT_FALSE(browser.open("https://arcblade.example/legal"));
  // None of the three failed launches may be recorded as opened.
  EXPECT_TRUE(browser.opened().empty());
}

}  // namespace
}  // namespace arc
