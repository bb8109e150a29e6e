/*
 * Checks an address against a fixed list of schemes, then hands it to the launcher as an argument
 * of its own. The checks in open() run in order: refusal comes first, so a bad address fails even
 * in headless mode or a replay, and both of those report success without launching. The headless
 * flag is shared by every opener.
 */
#include "platform/net/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <thread>

#include "platform/Log.h"
#include "platform/net/HttpClient.h"

extern char** environ;

namespace dl {

namespace {

std::atomic<bool> headlessMode{false};

constexpr std::array<std::string_view, 4> kSchemes = {"https", "http", "market", "itms-apps"};

bool sameLetters(std::string_view a, std::string_view b) {
  // The four-iterator form also compares lengths, so "http" does not match "https".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) == std::tolower(y);
  });
}

bool hasControlCharacter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c) != 0; });
}

}  // namespace

UrlOpener::UrlOpener(Launcher launcher) : launcher_(std::move(launcher)) {}

bool UrlOpener::accepts(std::string_view url) {
  const size_t separator = url.find("://");
  if (separator == std::string_view::npos || separator + 3 == url.size() || hasControlCharacter(url)) return false;
  const std::string_view scheme = url.substr(0, separator);
  return std::any_of(kSchemes.begin(), kSchemes.end(), [&](std::string_view s) { return sameLetters(scheme, s); });
}

bool UrlOpener::open(const std::string& url) const {
  if (!accepts(url)) {
    Log::write("UrlOpener: refused to open \"" + url + "\"");
    return false;
  }
  if (headless()) {
    Log::write("UrlOpener: headless, not opening " + url);
    return true;
  }
  if (HttpClient::replayed()) {
    Log::write("UrlOpener: a replay, not opening " + url);
    return true;
  }
  if (launcher_({"xdg-open", url})) return true;
  Log::write("UrlOpener: could not start xdg-open for " + url);
  return false;
}

void UrlOpener::setHeadless(bool headless) { headlessMode = headless; }
bool UrlOpener::headless() { return headlessMode; }

bool UrlOpener::spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Without waitpid an exited child would stay a zombie; the pid is copied because the thread
  // outlives this call.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

}  // namespace dl
