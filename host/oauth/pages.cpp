// Hand-back URLs, responses and the inline page.
#include "host/oauth/pages.hpp"

#include <cctype>
#include <string_view>
#include <vector>

#include "host/common/html.hpp"
#include "host/oauth/percent.hpp"

namespace oauth {
namespace {

using common::escape_html;

// Limits an id to 1 to 128 ASCII letters, digits, "-", "." and "_", so hand_back_url can append it
// without percent-encoding. The `c < 128` test keeps out bytes that std::isalnum may accept in
// other locales.
bool request_id_allowed(const std::string& id) {
  if (id.empty() || id.size() > 128) return false;
  for (const unsigned char c : id) {
    if (!(std::isalnum(c) && c < 128) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

const char* page_word(HandBackStatus::Kind k) {
  switch (k) {
    case HandBackStatus::Kind::SignedIn:
      return "signed-in";
    case HandBackStatus::Kind::Canceled:
      return "sign-in-canceled";
    case HandBackStatus::Kind::Failed:
      return "sign-in-failed";
    case HandBackStatus::Kind::TimedOut:
      return "sign-in-timed-out";
  }
  // Reached only by a value outside the enumerators, which then reads as a failure.
  return "sign-in-failed";
}

// Drops C0, DEL and C1 controls; the C1 ones are two bytes in UTF-8.
std::string without_controls(std::string_view url) {
  std::string out;
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (c < 0x20 || c == 0x7f) continue;
    // 0xC2 also leads printable characters, so the pair goes only when the second byte is 0x80 to
    // 0x9F: C2 85 is dropped, C2 A9 stays.
    if (c == 0xc2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        ++i;
        continue;
      }
    }
    out += url[i];
  }
  return out;
}

// Gives an empty string for a page that is not an object, a missing key or a value of another
// type, so inline_page_html needs no error path.
std::string text_of(const nlohmann::json& page, const char* key) {
  if (!page.is_object()) return {};
  const auto v = page.find(key);
  return v != page.end() && v->is_string() ? v->get<std::string>() : std::string();
}

// The strict form matters because inline_page_html puts colours into the style attribute
// unescaped; a quote or semicolon can never pass.
bool is_colour(const std::string& v) {
  if (v.size() != 7 || v[0] != '#') return false;
  for (std::size_t i = 1; i < 7; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  }
  return true;
}

// Adds the SVG namespace when the root element declares no default one, so
// the data: image renders.
std::string with_svg_namespace(std::string svg) {
  // A plain text search, not a parse: without "<svg" and a later ">" the text comes back
  // unchanged.
  const auto open = svg.find("<svg");
  if (open == std::string::npos) return svg;
  const auto close = svg.find('>', open);
  if (close == std::string::npos) return svg;
  // The text between "<svg" and ">", split at whitespace below. For `<svg xmlns:x="y">` the parts
  // are an empty one and `xmlns:x="y"`.
  const std::string head = svg.substr(open + 4, close - open - 4);
  std::size_t pos = 0;
  while (pos < head.size()) {
    const auto end = head.find_first_of(" \t\n\f\r", pos);
    const std::string part =
        head.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // Matching from the start of a part, "=" included, keeps `xmlns:x=` from counting as a default
    // namespace.
    if (part == "xmlns" || part.rfind("xmlns=", 0) == 0) return svg;
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  svg.insert(open + 4, " xmlns=\"http://www.w3.org/2000/svg\"");
  return svg;
}

}  // namespace

// The result goes into a query string unencoded. Digits and capitals are refused too, so "e1"
// becomes "server_error".
std::string safe_error_code(const std::string& error) {
  if (error.empty() || error.size() > 64) return "server_error";
  for (const char c : error) {
    if (!(c >= 'a' && c <= 'z') && c != '_') return "server_error";
  }
  return error;
}

std::string hand_back_url(const std::string& issuer, const HandBackStatus& status,
                          const std::string& lang, const std::string& theme) {
  std::string base = issuer;
  while (!base.empty() && base.back() == '/') base.pop_back();
  std::string extra;
  if (status.kind == HandBackStatus::Kind::Failed) {
    extra = "error=" + safe_error_code(status.error);
    if (status.request_id && request_id_allowed(*status.request_id)) {
      extra += "&request_id=" + *status.request_id;
    }
    extra += "&";
  }
  // Exact, case-sensitive matches: "AR" falls back to "en" and "Dark" to "light".
  return base + "/desktop/" + page_word(status.kind) + "?" + extra +
         "lang=" + (lang == "ar" ? "ar" : "en") + "&theme=" + (theme == "dark" ? "dark" : "light");
}

// A CR or LF left in `url` would end the Location line and let the rest be read as further
// headers.
std::string redirect_response(const std::string& url) {
  return "HTTP/1.1 302 Found\r\nLocation: " + without_controls(url) +
         "\r\nContent-Length: 0\r\nConnection: close\r\nCache-Control: no-store\r\n"
         "Referrer-Policy: no-referrer\r\n\r\n";
}

std::string status_redirect(const OAuthFlowRequest& request, const HandBackStatus& status) {
  return redirect_response(hand_back_url(request.issuer, status, request.lang, request.theme));
}

// The length counts bytes, not characters. The policy leaves open just what inline_page_html uses:
// inline styles and data: images.
std::string page_response(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(body.size()) +
         "\r\nConnection: close\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
         "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
         "img-src data:\r\n\r\n" +
         body;
}

const std::string& no_content_response() {
  static const std::string kResponse =
      "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n"
      "Cache-Control: no-store\r\n\r\n";
  return kResponse;
}

// Language and direction come from `lang` alone; keys of those names in `inline_page` are not
// read.
std::string inline_page_html(const nlohmann::json& inline_page, const std::string& lang) {
  const bool ar = lang == "ar";
  const std::string title = escape_html(text_of(inline_page, "title"));
  const std::string body = escape_html(text_of(inline_page, "body"));
  const std::string bg = text_of(inline_page, "bg");
  const std::string fg = text_of(inline_page, "fg");
  // Both colours or neither, since one alone could leave text unreadable on the browser's default.
  const std::string style =
      is_colour(bg) && is_colour(fg) ? " style=\"background:" + bg + ";color:" + fg + "\"" : "";
  const std::string svg = text_of(inline_page, "markSvg");
  // Percent-encoding turns quotes and angle brackets into %22, %3C and %3E, so the SVG text cannot
  // close the src attribute or add tags.
  const std::string mark = svg.empty() ? ""
                                       : "<img alt=\"\" src=\"data:image/svg+xml," +
                                             percent_encode(with_svg_namespace(svg)) + "\">";
  return std::string("<!doctype html><html lang=\"") + (ar ? "ar" : "en") + "\" dir=\"" +
         (ar ? "rtl" : "ltr") + "\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head><body" + style + ">" + mark + "<h1>" + title + "</h1><p>" + body +
         "</p></body></html>";
}

}  // namespace oauth
