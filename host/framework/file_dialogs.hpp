// The system's save dialog and the file manager's "show this file", as
// platform services behind small interfaces so that tests can fake them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/framework/result.hpp"

namespace framework {

class App;

/// What the save dialog answered: a path as the system gave it (bytes, not
/// checked), none when the user cancelled, or the toolkit's failure text.
using SaveAnswer = Result<std::optional<std::string>, std::string>;

/// Platform service: asks the user where to save a file.
class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  /// Shows the dialog over the window `parent_label` (or alone when it is
  /// gone) with `suggested_name` in its name field; the system asks before
  /// a chosen file is overwritten. `done` runs once, on the main thread.
  /// Main thread only.
  virtual void ask(const std::string& parent_label, const std::string& suggested_name,
                   std::function<void(SaveAnswer)> done) = 0;
};

/// The real dialog: GtkFileChooserNative (the desktop portal when one runs).
std::unique_ptr<SaveDialog> make_native_save_dialog(App& app);

/// What the open dialog answered: the chosen paths (bytes, not checked),
/// none when the user cancelled, or the toolkit's failure text.
using OpenAnswer = Result<std::optional<std::vector<std::string>>, std::string>;

struct OpenRequest {
  bool multiple = false;
  /// Only files with this extension are offered (under the filter's name
  /// `filter_name`); empty: every file.
  std::string filter_name;
  std::string extension;
};

/// Platform service: asks the user for files to read.
class OpenDialog {
 public:
  virtual ~OpenDialog() = default;
  /// Shows the dialog over `parent_label`; files only, never folders.
  /// `done` runs once, on the main thread. Main thread only.
  virtual void ask(const std::string& parent_label, const OpenRequest& request,
                   std::function<void(OpenAnswer)> done) = 0;
};

std::unique_ptr<OpenDialog> make_native_open_dialog(App& app);

/// Platform service: shows a file selected in its folder.
class Revealer {
 public:
  virtual ~Revealer() = default;
  /// Reveals the file at the absolute `path`; `done` runs once on the main
  /// thread with the failure text when nothing could show it. Main thread only.
  virtual void reveal(const std::string& path, std::function<void(Result<void, std::string>)> done) = 0;
};

/// The real revealer: the file manager's ShowItems over the session bus,
/// else the folder handed to its default handler.
std::unique_ptr<Revealer> make_system_revealer();

}  // namespace framework
