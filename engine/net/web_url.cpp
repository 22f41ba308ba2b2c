// Which addresses are requested, and how they are logged: the same for libcurl and the browser.
#include <algorithm>
#include <cctype>

#include "engine/net/web_client.h"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// The length of "http://" or "https://" at the start of `url`, else 0.
size_t SchemeLength(std::string_view url) {
  const std::string head = Lower(url.substr(0, 8));
  if (head.starts_with("https://")) return 8;
  if (head.starts_with("http://")) return 7;
  return 0;
}

}  // namespace

bool IsWebUrl(std::string_view url) {
  const size_t scheme = SchemeLength(url);
  if (scheme == 0 || url.size() > 2048) return false;
  for (unsigned char c : url)
    if (c <= ' ' || c >= 0x7f) return false;
  const std::string_view rest = url.substr(scheme);
  const size_t end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, end);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  // A host, not just a port.
  return !authority.empty() && authority[0] != ':';
}

std::string LoggableUrl(std::string_view url) {
  const size_t scheme = SchemeLength(url);
  if (scheme == 0) return "(not a web address)";
  std::string_view rest = url.substr(scheme);
  rest = rest.substr(0, rest.find_first_of("?#"));
  const size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  const std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
  return Lower(url.substr(0, scheme)) + std::string(authority) + std::string(path);
}

}  // namespace engine
