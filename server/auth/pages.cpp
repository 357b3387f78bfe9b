// The plain HTML pages of a browser sign-in.
#include "server/auth/pages.hpp"

#include "host/common/html.hpp"

namespace server::auth {

namespace {

using common::escape_html;

// The texts of both form pages in one language. The two constants below fill it by position and
// every field has the same type, so swapped lines would still compile and show the wrong text. A
// new field needs an entry at the same place in both, since one left out at the end becomes a null
// pointer.
struct Words {
  const char* title;
  const char* email;
  const char* password;
  const char* sign_in;
  const char* cancel;
  const char* code;
  const char* verify;
  const char* bad_credentials;
  const char* bad_code;
  const char* throttled;
  const char* expired;
};

constexpr Words kEnglish{"Sign in to Nivora",
                         "Email",
                         "Password",
                         "Sign in",
                         "Cancel",
                         "Verification code or recovery code",
                         "Verify",
                         "The email or password is wrong.",
                         "That code is not valid.",
                         "Too many attempts. Try again later.",
                         "That took too long. Sign in again."};
constexpr Words kArabic{"تسجيل الدخول إلى Nivora",
                        "البريد الإلكتروني",
                        "كلمة المرور",
                        "تسجيل الدخول",
                        "إلغاء",
                        "رمز التحقق أو رمز الاسترداد",
                        "تحقق",
                        "البريد الإلكتروني أو كلمة المرور غير صحيحة.",
                        "هذا الرمز غير صالح.",
                        "محاولات كثيرة. حاول لاحقًا.",
                        "استغرق الأمر وقتًا طويلًا. سجّل الدخول مجددًا."};

// Only the exact text "ar" selects Arabic; "ar-EG", "AR" and an empty string all get English. The
// reference is to a constant that lives as long as the program, so callers may keep it.
const Words& words_for(const std::string& lang) { return lang == "ar" ? kArabic : kEnglish; }

// Wraps the content in the shared document. The title is escaped here and the content is inserted
// as it stands, so callers pass a plain title but must escape every variable part of the content
// themselves. Escaping the title beforehand would show "&" as "&amp;".
std::string page(const std::string& lang, const std::string& theme, const std::string& title,
                 const std::string& content) {
  // The theme and language only choose between fixed strings and are never written into the
  // markup. Anything but "dark", even an empty theme, gives the light colours.
  const bool dark = theme == "dark";
  return "<!doctype html><html lang=\"" + std::string(lang == "ar" ? "ar" : "en") + "\" dir=\"" +
         (lang == "ar" ? "rtl" : "ltr") + "\"><head><meta charset=\"utf-8\"><title>" +
         escape_html(title) +
         "</title><style>body{font-family:sans-serif;max-width:24rem;margin:4rem auto;padding:0 "
         "1rem;background:" +
         (dark ? "#16181d;color:#e8e8ea" : "#ffffff;color:#1d1f24") +
         "}label{display:block;margin:.75rem 0 .25rem}input{width:100%;padding:.5rem;box-sizing:"
         "border-box}button{margin:1rem .5rem 0 0;padding:.5rem 1rem}.notice{color:#c0392b}"
         "</style></head><body><h1>" +
         escape_html(title) + "</h1>" + content + "</body></html>";
}

// Carries the authorize request through the form, so the POST to "/authorize" brings back the same
// parameters the GET came with. A parameter added to AuthorizeRequest needs a row here too, or it
// is lost when the form is sent.
std::string hidden_fields(const AuthorizeRequest& r) {
  std::string out;
  // The rows point at the request's own strings instead of copying them, which holds because the
  // table is gone before the caller's request is. Note that `lang` travels under the name
  // "ui_locales".
  const std::pair<const char*, const std::string*> fields[] = {
      {"client_id", &r.client_id}, {"redirect_uri", &r.redirect_uri},
      {"state", &r.state},         {"code_challenge", &r.code_challenge},
      {"scope", &r.scope},         {"ui_locales", &r.lang},
      {"theme", &r.theme}};
  for (const auto& [name, value] : fields) {
    out += "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
           escape_html(*value) + "\">";
  }
  // These two are constants, not copies: the request passed in is not asked for its own values.
  out += "<input type=\"hidden\" name=\"response_type\" value=\"code\">";
  out += "<input type=\"hidden\" name=\"code_challenge_method\" value=\"S256\">";
  return out;
}

std::string notice_html(const Words& w, Notice notice) {
  // Stays null until a case sets it. The switch has no default, so a new Notice value needs its
  // own case before it can reach escape_html.
  const char* text = nullptr;
  switch (notice) {
    case Notice::none:
      return "";
    case Notice::bad_credentials:
      text = w.bad_credentials;
      break;
    case Notice::bad_code:
      text = w.bad_code;
      break;
    case Notice::throttled:
      text = w.throttled;
      break;
    case Notice::expired:
      text = w.expired;
      break;
  }
  // The "alert" role lets a screen reader announce the notice.
  return "<p class=\"notice\" role=\"alert\">" + escape_html(text) + "</p>";
}

// Both buttons send the same form, and the value of "action" tells the server which one was
// pressed. The submit button stays first because browsers use the first one when Enter is pressed.
// `formnovalidate` lets Cancel through while the required fields are still empty.
std::string buttons(const Words& w, const char* submit) {
  return "<button type=\"submit\" name=\"action\" value=\"sign-in\">" + escape_html(submit) +
         "</button><button type=\"submit\" name=\"action\" value=\"cancel\" formnovalidate>" +
         escape_html(w.cancel) + "</button>";
}

}  // namespace

// A given email is filled back in, so a refused try need not be typed again. The password field
// starts empty every time.
std::string sign_in_page(const AuthorizeRequest& request, Notice notice, const std::string& email) {
  const Words& w = words_for(request.lang);
  const std::string form =
      notice_html(w, notice) + "<form method=\"post\" action=\"/authorize\">" +
      hidden_fields(request) + "<label for=\"email\">" + escape_html(w.email) +
      "</label><input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" "
      "required value=\"" +
      escape_html(email) + "\"><label for=\"password\">" + escape_html(w.password) +
      "</label><input id=\"password\" name=\"password\" type=\"password\" "
      "autocomplete=\"current-password\" required>" +
      buttons(w, w.sign_in) + "</form>";
  return page(request.lang, request.theme, w.title, form);
}

// Posts to the same "/authorize" as the first step, but with `mfa_token` and a code in place of
// email and password. The code input has no numeric type or pattern, because a recovery code may
// hold letters and a hyphen.
std::string code_page(const AuthorizeRequest& request, const std::string& mfa_token,
                      Notice notice) {
  const Words& w = words_for(request.lang);
  const std::string form =
      notice_html(w, notice) + "<form method=\"post\" action=\"/authorize\">" +
      hidden_fields(request) + "<input type=\"hidden\" name=\"mfa_token\" value=\"" +
      escape_html(mfa_token) + "\"><label for=\"code\">" + escape_html(w.code) +
      "</label><input id=\"code\" name=\"code\" autocomplete=\"one-time-code\" required>" +
      buttons(w, w.verify) + "</form>";
  return page(request.lang, request.theme, w.title, form);
}

// English and light whatever the link asked for, as only the reason is passed in. The reason lands
// mid-sentence, so it should be a bare name: "redirect_uri" gives "The request's redirect_uri is
// missing or not allowed."
std::string refusal_page(const std::string& reason) {
  return page("en", "light", "This sign-in link is not valid",
              "<p>The request's " + escape_html(reason) +
                  " is missing or not allowed. Start the sign-in again from the app.</p>");
}

// A word other than the first three tested falls through to the failure page, which is also the
// only one to use `error_code`.
std::string hand_back_page(const std::string& word, const std::string& lang,
                           const std::string& theme, const std::string& error_code) {
  const bool ar = lang == "ar";
  std::string title;
  std::string body;
  if (word == "signed-in") {
    title = ar ? "تم تسجيل الدخول" : "You are signed in";
    body = ar ? "يمكنك إغلاق هذه النافذة والعودة إلى التطبيق."
              : "You can close this tab and go back to the app.";
  } else if (word == "sign-in-canceled") {
    title = ar ? "أُلغي تسجيل الدخول" : "Sign-in canceled";
    body = ar ? "عُد إلى التطبيق لتبدأ من جديد." : "Go back to the app to start again.";
  } else if (word == "sign-in-timed-out") {
    title = ar ? "انتهت مهلة تسجيل الدخول" : "Sign-in timed out";
    body = ar ? "عُد إلى التطبيق لتبدأ من جديد." : "Go back to the app to start again.";
  } else {
    title = ar ? "تعذّر تسجيل الدخول" : "Sign-in failed";
    body = ar ? "عُد إلى التطبيق وحاول مجددًا." : "Go back to the app and try again.";
    // "access_denied" gives "Go back to the app and try again. (access_denied)". It is appended
    // before the body is escaped below, so the code is escaped along with it.
    if (!error_code.empty()) body += " (" + error_code + ")";
  }
  return page(ar ? "ar" : "en", theme, title, "<p>" + escape_html(body) + "</p>");
}

// Fixed text only: it takes no account and shows no account data, so it can be served without
// knowing who is asking.
std::string account_page(const std::string& lang, const std::string& theme) {
  const bool ar = lang == "ar";
  const std::string title = ar ? "حسابك على Nivora" : "Your Nivora account";
  const std::string manage =
      ar ? "غيّر ملفك الشخصي وكلمة المرور والتحقق بخطوتين وأجهزتك من الإعدادات في تطبيق Nivora."
         : "Change your profile, password, two-step verification and devices in Settings in the "
           "Nivora app.";
  const std::string passkeys = ar ? "مفاتيح المرور" : "Passkeys";
  const std::string none =
      ar ? "هذا الخادم لا يدعم مفاتيح المرور بعد. سجّل الدخول بكلمة المرور والتحقق بخطوتين."
         : "This server doesn’t offer passkeys yet. Sign in with your password and two-step "
           "verification.";
  // The id is the same in both languages because the link's fragment has to match it; only the
  // heading is translated.
  return page(ar ? "ar" : "en", theme, title,
              "<p>" + escape_html(manage) + "</p><h2 id=\"passkeys\">" + escape_html(passkeys) +
                  "</h2><p>" + escape_html(none) + "</p>");
}

}  // namespace server::auth
