// The file commands against fake dialogs and a real temporary folder.
#include "host/files/file_calls.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Drives the save, open, write, stat, read and reveal calls with fakes that answer at once, a real
// FileScope and, where bytes matter, a real temporary folder. The helpers pass a lambda that
// stores the answer in a local Reply and then return it, which works because the fakes and kInline
// call back before returning. A write test first saves to gain the grant, then writes the same
// path, and a reveal succeeds only after both. Reading follows its own path: picked files are
// allowed to a window and stay readable there.
class ScriptedDialog : public framework::SaveDialog {
 public:
  // Starts as a cancelled dialog: an answer that succeeded but holds no path. A failed dialog is
  // the other state, made with framework::err.
  framework::SaveAnswer next = std::optional<std::string>();
  std::vector<std::string> suggested;
  void ask(const std::string&, const std::string& name,
           std::function<void(framework::SaveAnswer)> done) override {
    suggested.push_back(name);
    done(next);
  }
};

class RecordingRevealer : public framework::Revealer {
 public:
  bool fail = false;
  std::vector<std::string> shown;
  void reveal(const std::string& path,
              std::function<void(framework::Result<void, std::string>)> done) override {
    // A failed reveal records nothing, so shown lists only the paths that were answered with
    // success.
    if (fail) {
      done(framework::err(std::string("no file manager")));
      return;
    }
    shown.push_back(path);
    done({});
  }
};

// Starts as not ok with a null value, so a test that expects success or an error object also fails
// when the callback never ran.
struct Reply {
  bool ok = false;
  nlohmann::json value;
};

// A fresh directory for one test, removed with its contents when the test leaves scope, also when
// an ASSERT returns early.
struct Folder {
  fs::path dir;
  Folder() {
    // mkdtemp overwrites the six X characters in place, so it needs this writable string; dir then
    // copies the finished name.
    std::string tmpl = (fs::temp_directory_path() / "nivora-files-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
  }
  ~Folder() { fs::remove_all(dir); }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    return out;
  }
};

std::string read(const fs::path& p) {
  // Binary, so that a byte order mark and CRLF are compared exactly as they lie on disk.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the job on the calling thread, so the answer has arrived before the call under test
// returns.
const files::Spawn kInline = [](std::function<void()> job) { job(); };

// Scripts the dialog's answer, asks, and returns what the page would receive. A chosen path leaves
// a pending grant in scope, which is what later writes in a test rely on.
Reply save(files::FileScope& scope, ScriptedDialog& dialog, const std::string& label,
           framework::SaveAnswer answer, nlohmann::json args = nlohmann::json::object()) {
  dialog.next = std::move(answer);
  Reply r;
  files::answer_save(dialog, scope, label, args, [&](bool ok, nlohmann::json v) {
    r = {ok, std::move(v)};
  });
  return r;
}

// The dialog answering `path` (a plain string would read as the dialog's failure).
Reply save(files::FileScope& scope, ScriptedDialog& dialog, const std::string& label,
           const std::string& path) {
  return save(scope, dialog, label, framework::SaveAnswer(std::optional<std::string>(path)));
}

// Asks for a write without making a grant; the test must have called save for the same label and
// path first. The default data, 104 and 105, are the bytes of "hi".
Reply write(files::FileScope& scope, const std::string& label, const std::string& path,
            nlohmann::json data = nlohmann::json::array({104, 105})) {
  Reply r;
  files::answer_write(scope, label, {{"path", path}, {"data", std::move(data)}}, kInline,
                      [&](bool ok, nlohmann::json v) { r = {ok, std::move(v)}; });
  return r;
}

// Takes the whole argument object, not one path, so that a test can also pass a list of the wrong
// length.
Reply reveal(files::FileScope& scope, RecordingRevealer& revealer, const std::string& label,
             nlohmann::json args) {
  Reply r;
  files::answer_reveal(revealer, scope, label, args, [&](bool ok, nlohmann::json v) {
    r = {ok, std::move(v)};
  });
  return r;
}

// One value for all the refused cases: the page gets the same code and message whether the path
// was never chosen, already used or chosen in another window.
const nlohmann::json kOutsideWrite = {
    {"code", "outside_scope"},
    {"message", "write_file: the path was not chosen in this window's save dialog"}};

// A page may write only the path its own window's dialog answered last, once.
TEST(FileCalls, WritesOnlyThePathThisWindowsDialogJustReturned) {
  Folder f;
  const std::string a = (f.dir / "a.csv").string();
  const std::string b = (f.dir / "b.csv").string();
  struct Case {
    const char* label;
    // Builds the history of dialogs and writes on a fresh scope, before the one write that is
    // judged.
    std::function<void(files::FileScope&, ScriptedDialog&)> before;
    std::string window;
    std::string path;
    bool ok;
  } cases[] = {
      {"the path just chosen", [&](auto& s, auto& d) { save(s, d, "main", a); }, "main", a, true},
      {"a path never chosen", [](auto&, auto&) {}, "main", a, false},
      {"another window's choice", [&](auto& s, auto& d) { save(s, d, "main", a); }, "task-1", a, false},
      {"a second write of one choice",
       [&](auto& s, auto& d) {
         // The first write uses up the grant, so the second finds no pending path to match.
         save(s, d, "main", a);
         write(s, "main", a);
       },
       "main", a, false},
      {"an earlier choice replaced by a later one",
       [&](auto& s, auto& d) {
         // A window holds one pending path, so granting b overwrites a.
         save(s, d, "main", a);
         save(s, d, "main", b);
       },
       "main", a, false},
      {"a cancelled dialog after a choice",
       [&](auto& s, auto& d) {
         save(s, d, "main", a);
         // Cancelling brings no new path and does not withdraw the old one, so the write of a
         // still succeeds.
         save(s, d, "main", std::optional<std::string>());
       },
       "main", a, true},
      {"a sibling of the chosen path", [&](auto& s, auto& d) { save(s, d, "main", a); }, "main",
       a + ".bak", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one folder, so a file written by an earlier case goes first; removing an
    // absent file is no error.
    fs::remove(a);
    files::FileScope scope;
    ScriptedDialog dialog;
    c.before(scope, dialog);
    const auto r = write(scope, c.window, c.path);
    EXPECT_EQ(r.ok, c.ok);
    if (!c.ok) {
      EXPECT_EQ(r.value, kOutsideWrite);
    }
  }
}

// The rename itself is not watched. It is judged by what it leaves: exactly the new bytes, no
// other name in the folder and the expected mode.
TEST(FileCalls, WritesThroughATemporarySiblingRenamedIntoPlace) {
  Folder f;
  const auto target = f.dir / "nivora-dashboard-30d-2026-03-05.csv";
  // Longer than the eight new bytes, so writing over it without truncating would leave its tail
  // behind.
  std::ofstream(target) << "an older, longer file that must not show through";
  files::FileScope scope;
  ScriptedDialog dialog;
  ASSERT_TRUE(save(scope, dialog, "main", target.string()).ok);
  // The literal is split because "\xbf" directly followed by "a" would be read as one longer hex
  // escape.
  const std::string bytes = "\xef\xbb\xbf" "a,b\r\n";
  nlohmann::json data = nlohmann::json::array();
  // Unsigned, so 0xef becomes 239; as a signed char it would be -17, which the call refuses as a
  // byte.
  for (unsigned char c : bytes) data.push_back(c);
  const auto r = write(scope, "main", target.string(), data);
  ASSERT_TRUE(r.ok) << r.value;
  EXPECT_TRUE(r.value.is_null());
  EXPECT_EQ(read(target), bytes);
  EXPECT_EQ(f.names(), std::vector<std::string>{target.filename().string()});  // no temporary left
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits. A rename keeps the temporary's mode, so a temporary left at
  // 0600 would show here.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(FileCalls, AFailedWriteLeavesNothingRevealable) {
  Folder f;
  // The folder "gone" is never made, so the path is a valid dialog answer but the write fails on
  // disk.
  const auto target = (f.dir / "gone" / "x.csv").string();
  files::FileScope scope;
  ScriptedDialog dialog;
  RecordingRevealer revealer;
  ASSERT_TRUE(save(scope, dialog, "main", target).ok);
  const auto r = write(scope, "main", target);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value["code"], "io");
  EXPECT_FALSE(scope.may_reveal("main", target));
  EXPECT_FALSE(reveal(scope, revealer, "main", {{"paths", {target}}}).ok);
}

// Each case first gains a valid grant for a, so the refusal can only come from the shape of the
// arguments and not from the scope.
TEST(FileCalls, RefusesMalformedWrites) {
  Folder f;
  const std::string a = (f.dir / "a.csv").string();
  const nlohmann::json bad = {{"code", "invalidArgument"},
                              {"message", "write_file: expected a path and a list of bytes"}};
  // 256 and -1 lie just outside what one byte can hold, so they show that values are refused and
  // not wrapped.
  const nlohmann::json cases[] = {
      {{"data", {1}}},
      {{"path", 7}, {"data", {1}}},
      {{"path", a}},
      {{"path", a}, {"data", {256}}},
      {{"path", a}, {"data", {-1}}},
      {{"path", a}, {"data", "hi"}},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.dump());
    files::FileScope scope;
    ScriptedDialog dialog;
    save(scope, dialog, "main", a);
    Reply r;
    files::answer_write(scope, "main", args, kInline, [&](bool ok, nlohmann::json v) {
      r = {ok, std::move(v)};
    });
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, bad);
    EXPECT_FALSE(fs::exists(a));
  }
}

// What the dialog answers reaches the page only as an absolute UTF-8 path.
TEST(FileCalls, RefusesDialogPathsThatAreEmptyOrNotText) {
  const nlohmann::json invalid = {{"code", "internal"}, {"message", "invalid dialog path"}};
  struct Case {
    const char* label;
    // A std::string, because one case holds a NUL: its length of 12 is given explicitly, or the
    // text would end at "/tmp/a".
    std::string path;
  } cases[] = {
      {"empty", ""},
      {"relative", "report.csv"},
      {"not UTF-8", "/tmp/r\xff\xfe.csv"},
      {"an overlong slash", "/tmp/\xc0\xaf.csv"},
      {"a NUL inside", std::string("/tmp/a\0b.csv", 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    files::FileScope scope;
    ScriptedDialog dialog;
    const auto r = save(scope, dialog, "main", std::optional<std::string>(c.path));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, invalid);
    // Shows that the check comes before the grant: had a non-empty path been granted, take would
    // return true here.
    EXPECT_FALSE(scope.take("main", c.path));
  }
}

TEST(FileCalls, AnswersTheChoiceCancelOrFailureOfTheDialog) {
  files::FileScope scope;
  ScriptedDialog dialog;
  const auto chosen = save(scope, dialog, "main", std::optional<std::string>("/tmp/ü.csv"),
                           {{"options", {{"defaultPath", "../../etc/nivora-dashboard.csv"}}}});
  EXPECT_TRUE(chosen.ok);
  EXPECT_EQ(chosen.value, "/tmp/ü.csv");
  EXPECT_EQ(dialog.suggested.back(), "nivora-dashboard.csv");  // the name, never a folder
  // Cancelling is a success with a null value, which lets the page tell it from the failure below.
  const auto cancelled = save(scope, dialog, "main", std::optional<std::string>());
  EXPECT_TRUE(cancelled.ok);
  EXPECT_TRUE(cancelled.value.is_null());
  const auto failed = save(scope, dialog, "main", framework::err(std::string("no display")));
  EXPECT_FALSE(failed.ok);
  // The dialog's own message is passed on behind the prefix "save dialog: ".
  EXPECT_EQ(failed.value, (nlohmann::json{{"code", "internal"}, {"message", "save dialog: no display"}}));
}

TEST(FileCalls, RevealsOnlyFilesThisWindowSaved) {
  Folder f;
  const std::string a = (f.dir / "a.csv").string();
  files::FileScope scope;
  ScriptedDialog dialog;
  RecordingRevealer revealer;
  save(scope, dialog, "main", a);
  const nlohmann::json args = {{"paths", {a}}};
  EXPECT_EQ(reveal(scope, revealer, "main", args).value["code"], "outside_scope");  // chosen, not written
  // The finished write marks the path as saved, so the same reveal arguments that were refused
  // above are now accepted.
  ASSERT_TRUE(write(scope, "main", a).ok);
  EXPECT_TRUE(reveal(scope, revealer, "main", args).ok);
  EXPECT_EQ(revealer.shown, std::vector<std::string>{a});
  EXPECT_EQ(reveal(scope, revealer, "task-1", args).value["code"], "outside_scope");
  EXPECT_EQ(reveal(scope, revealer, "main", {{"paths", {"/etc/passwd"}}}).value["code"],
            "outside_scope");
  // Exactly one path is taken: two are refused for their number, though each alone would be
  // allowed.
  EXPECT_EQ(reveal(scope, revealer, "main", {{"paths", {a, a}}}).value["code"], "invalidArgument");
  // The path still passes the scope check, so the error that comes back is the revealer's own,
  // behind the command's name.
  revealer.fail = true;
  EXPECT_EQ(reveal(scope, revealer, "main", args).value,
            (nlohmann::json{{"code", "internal"},
                            {"message", "reveal_item_in_dir: no file manager"}}));
  // Forgetting a window drops its saved paths together with its other grants.
  scope.forget("main");
  EXPECT_FALSE(scope.may_reveal("main", a));
}

}  // namespace

namespace {

// Keeps each request, so a test can check what the page's options were turned into. Unless
// scripted otherwise it answers as cancelled.
class ScriptedOpenDialog : public framework::OpenDialog {
 public:
  framework::OpenAnswer next = std::optional<std::vector<std::string>>();
  std::vector<framework::OpenRequest> asked;
  void ask(const std::string&, const framework::OpenRequest& request,
           std::function<void(framework::OpenAnswer)> done) override {
    asked.push_back(request);
    done(next);
  }
};

// Does for the open dialog what save does for the save dialog; paths picked with success become
// readable to label in scope.
Reply open(files::FileScope& scope, ScriptedOpenDialog& dialog, const std::string& label,
           framework::OpenAnswer answer, const nlohmann::json& args) {
  dialog.next = std::move(answer);
  Reply r;
  files::answer_open(dialog, scope, label, args, [&](bool ok, nlohmann::json v) {
    r = {ok, std::move(v)};
  });
  return r;
}

using Paths = std::vector<std::string>;

// Wraps the paths as a choice; an optional without a value would mean cancelled.
framework::OpenAnswer picked(Paths paths) { return std::optional<Paths>(std::move(paths)); }

TEST(OpenDialog, AllowsThePickedPathsToTheWindowAndTellsTheListener) {
  files::FileScope scope;
  std::vector<std::string> heard;
  // Registered before the first pick, because a listener hears only of paths allowed after it was
  // added.
  scope.on_allowed([&](const std::string& p) { heard.push_back(p); });
  ScriptedOpenDialog dialog;
  const nlohmann::json several = {{"options", {{"multiple", true}}}};
  auto r = open(scope, dialog, "main", picked({"/tmp/a.txt", "/tmp/b.pdf"}), several);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.value, (nlohmann::json{"/tmp/a.txt", "/tmp/b.pdf"}));
  EXPECT_EQ(heard, (Paths{"/tmp/a.txt", "/tmp/b.pdf"}));
  EXPECT_TRUE(scope.may_read("main", "/tmp/a.txt"));
  EXPECT_FALSE(scope.may_read("task-1", "/tmp/a.txt"));

  // Without multiple the answer is one plain string, not a list of one.
  const nlohmann::json one = {
      {"options", {{"filters", {{{"name", "JSON"}, {"extensions", {"json"}}}}}}}};
  r = open(scope, dialog, "main", picked({"/tmp/backup.json"}), one);
  EXPECT_EQ(r.value, "/tmp/backup.json");
  EXPECT_FALSE(dialog.asked.back().multiple);
  EXPECT_EQ(dialog.asked.back().extension, "json");

  EXPECT_TRUE(open(scope, dialog, "main", std::optional<Paths>(), several).value.is_null());
  // The good path stands first, so allowing paths one by one while checking them would already
  // have let it through.
  r = open(scope, dialog, "main", picked({"/tmp/ok", "relative"}), several);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.value["message"], "invalid dialog path");
  EXPECT_FALSE(scope.may_read("main", "/tmp/ok"));  // nothing of a refused answer is allowed
  r = open(scope, dialog, "main", framework::err(std::string("no display")), several);
  EXPECT_FALSE(r.ok);
}

}  // namespace

namespace {

TEST(OpenDialog, ReadsOnlyWhatThisWindowPickedUpToTheLimit) {
  Folder folder;
  const fs::path good = folder.dir / "backup.json";
  // Seven bytes, the size against which the limits and the stat answer below are measured.
  std::ofstream(good) << "{\"a\":1}";
  const fs::path latin1 = folder.dir / "latin1.json";
  // 0xe9 opens a three-byte sequence in UTF-8 and nothing follows it, so the text is invalid.
  std::ofstream(latin1) << "caf\xe9";
  files::FileScope scope;
  // Allows the files directly in the scope, so this test needs no dialog.
  scope.allow_read("main", good.string());
  scope.allow_read("main", latin1.string());
  // Hides the free function read inside this test: this one goes through the scope check, the
  // limit and the UTF-8 check.
  const auto read = [&](const std::string& label, const fs::path& p, std::uint64_t max) {
    Reply r;
    files::answer_read_text(scope, label, {{"path", p.string()}}, max, kInline,
                            [&](bool ok, nlohmann::json v) { r = {ok, std::move(v)}; });
    return r;
  };
  EXPECT_EQ(read("main", good, 100).value, "{\"a\":1}");
  EXPECT_EQ(read("main", good, 7).value, "{\"a\":1}");  // exactly the limit
  EXPECT_EQ(read("main", good, 6).value["code"], "too_large");
  EXPECT_EQ(read("main", latin1, 100).value["code"], "invalid_data");
  EXPECT_EQ(read("task-1", good, 100).value["code"], "outside_scope");
  // This file does not exist, yet the answer is the scope's refusal and not a disk error, so the
  // page learns nothing about it.
  EXPECT_EQ(read("main", folder.dir / "other.json", 100).value["code"], "outside_scope");
  Reply size;
  files::answer_stat(scope, "main", {{"path", good.string()}}, kInline,
                     [&](bool ok, nlohmann::json v) { size = {ok, std::move(v)}; });
  EXPECT_EQ(size.value["size"], 7);
}

}  // namespace
